#include "mixer/app/settings/XmlFragment.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace XmlFragment {

namespace {

// Copies the reader's current token; namespaces are not processed, so their declarations travel
// as the attributes they are.
void copyToken(const QXmlStreamReader& reader, QXmlStreamWriter& writer)
{
    switch (reader.tokenType()) {
    case QXmlStreamReader::StartElement:
        writer.writeStartElement(reader.qualifiedName().toString());
        writer.writeAttributes(reader.attributes());
        break;
    case QXmlStreamReader::EndElement:
        writer.writeEndElement();
        break;
    case QXmlStreamReader::Characters:
        if (reader.isCDATA()) {
            writer.writeCDATA(reader.text().toString());
        } else {
            writer.writeCharacters(reader.text().toString());
        }
        break;
    case QXmlStreamReader::Comment:
        writer.writeComment(reader.text().toString());
        break;
    case QXmlStreamReader::ProcessingInstruction:
        writer.writeProcessingInstruction(reader.processingInstructionTarget().toString(),
                                          reader.processingInstructionData().toString());
        break;
    case QXmlStreamReader::EntityReference:
        writer.writeEntityReference(reader.name().toString());
        break;
    default:
        break;
    }
}

// Copies from the start element the reader stands on to its end.
void copyElement(QXmlStreamReader& reader, QXmlStreamWriter& writer, bool formatContent)
{
    const bool formatting = writer.autoFormatting();
    copyToken(reader, writer);
    // The content keeps its own layout: formatting it again would change it with every run.
    writer.setAutoFormatting(formatContent && formatting);
    int depth = 1;
    while (depth > 0 && !reader.atEnd() && reader.readNext() != QXmlStreamReader::Invalid) {
        if (reader.isStartElement()) {
            ++depth;
        } else if (reader.isEndElement()) {
            --depth;
        }
        copyToken(reader, writer);
    }
    writer.setAutoFormatting(formatting);
}

} // namespace

QString capture(QXmlStreamReader& reader)
{
    QString text;
    if (!reader.isStartElement()) {
        return text;
    }
    QXmlStreamWriter writer(&text);
    copyElement(reader, writer, false);
    return text;
}

void write(QXmlStreamWriter& writer, const QString& fragment)
{
    QXmlStreamReader reader(fragment);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::Invalid) {
        if (reader.isStartElement()) {
            copyElement(reader, writer, false);
            return;
        }
    }
}

QString name(const QString& fragment)
{
    QXmlStreamReader reader(fragment);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::Invalid) {
        if (reader.isStartElement()) {
            return reader.qualifiedName().toString();
        }
    }
    return {};
}

} // namespace XmlFragment
