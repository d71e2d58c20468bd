#include "mixer/scenes/SceneFile.h"

#include "mixer/scenes/BoundedFile.h"

#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace lx62::scenes {

namespace {

const QString kRoot = QStringLiteral("LX62File");
const QString kScene = QStringLiteral("Scene");

void writeStatus(QXmlStreamWriter& writer, const QString& element, const std::optional<QByteArray>& bytes,
                 int columns, std::optional<int> rows)
{
    writer.writeStartElement(element);
    writer.writeAttribute(QStringLiteral("ChSz"), QString::number(columns));
    if (rows)
        writer.writeAttribute(QStringLiteral("OutChSz"), QString::number(*rows));
    writer.writeCharacters(bytes ? QString::fromLatin1(bytes->toBase64()) : QString());
    writer.writeEndElement();
}

// The block's base64 must be the first token after the start tag, so it is written before any child.
void writeRecordBody(QXmlStreamWriter& writer, const SceneRecord& record)
{
    writer.writeCharacters(QString::fromLatin1(record.block.toBase64()));
    writeStatus(writer, QStringLiteral("MuteStatus"), record.muteStatus, record.muteColumns, record.muteRows);
    writeStatus(writer, QStringLiteral("FxInsPosStatus"), record.fxInsPosStatus, record.fxInsPosCount,
                std::nullopt);
    writeStatus(writer, QStringLiteral("ChFxTypeStatus"), record.chFxTypeStatus, record.chFxTypeCount,
                std::nullopt);
}

void writePassThrough(QXmlStreamWriter& writer, const QString& name, int value, bool always)
{
    if (always || value != SceneRecord::kAbsent)
        writer.writeAttribute(name, QString::number(value));
}

bool fail(QXmlStreamReader& reader, const QString& what)
{
    if (!reader.hasError())
        reader.raiseError(what);
    return false;
}

// A decimal attribute as the format reads it: a missing one gives `absent`, text that is not a
// number gives 0.
int numberAttribute(const QXmlStreamReader& reader, const QString& name, int absent)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.hasAttribute(name))
        return absent;
    bool ok = false;
    const int value = attributes.value(name).toInt(&ok);
    return ok ? value : 0;
}

// A size no scene file holds: it could only make the reader allocate what the file says.
bool sizeAttribute(QXmlStreamReader& reader, const QString& name, int high, int& out)
{
    out = numberAttribute(reader, name, 0);
    if (out < 0 || out > high)
        return fail(reader, QStringLiteral("%1 out of range").arg(name));
    return true;
}

// The scene block's size ("sz"): a decimal number up to kMaxBlockSize, 0 when missing. Text that is
// no such number tells nothing of the block, so the scene cannot be read.
bool blockSizeAttribute(QXmlStreamReader& reader, int& out)
{
    out = 0;
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.hasAttribute(QStringLiteral("sz")))
        return true;
    bool ok = false;
    out = attributes.value(QStringLiteral("sz")).toInt(&ok);
    if (!ok || out < 0 || out > kMaxBlockSize)
        return fail(reader, QStringLiteral("scene size out of range or not a number"));
    return true;
}

// The character data right after the start tag: the block's base64 text. The reader is left on
// the first child or on the element's end.
QString readLeadingText(QXmlStreamReader& reader)
{
    QString text;
    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Characters)
            text += reader.text();
        else if (token != QXmlStreamReader::Comment && token != QXmlStreamReader::ProcessingInstruction)
            return text;
    }
}

// The child elements of the element being read, the first of which may be where the reader stands.
class Children
{
public:
    explicit Children(QXmlStreamReader& reader)
        : m_reader(reader), m_pending(reader.isStartElement()), m_ended(!reader.isStartElement())
    {
    }
    // Stands on the next child's start; false once the element (or the document) has ended.
    bool next()
    {
        if (m_ended)
            return false;
        if (m_pending) {
            m_pending = false;
            return true;
        }
        m_ended = !m_reader.readNextStartElement();
        return !m_ended;
    }

private:
    QXmlStreamReader& m_reader;
    bool m_pending;
    bool m_ended;
};

QString statusText(QXmlStreamReader& reader)
{
    return reader.readElementText(QXmlStreamReader::SkipChildElements);
}

bool readMuteStatus(QXmlStreamReader& reader, SceneRecord& record)
{
    int columns = 0;
    int rows = 0;
    if (!sizeAttribute(reader, QStringLiteral("ChSz"), kMaxStatusDimension, columns) ||
        !sizeAttribute(reader, QStringLiteral("OutChSz"), kMaxStatusDimension, rows))
        return false;
    const QString text = statusText(reader);
    if (text.isEmpty())
        return true;
    const AdaptedStatus adapted = adaptMuteStatus(decodeBlock(text, columns * rows), columns, rows);
    record.muteStatus = adapted.bytes;
    record.muteColumns = adapted.columns;
    record.muteRows = adapted.rows;
    return true;
}

bool readChannelStatus(QXmlStreamReader& reader, std::optional<QByteArray>& status, int& count)
{
    int declared = 0;
    if (!sizeAttribute(reader, QStringLiteral("ChSz"), kMaxStatusDimension, declared))
        return false;
    const QString text = statusText(reader);
    if (text.isEmpty())
        return true;
    const AdaptedStatus adapted = adaptChannelStatus(decodeBlock(text, declared), declared);
    status = adapted.bytes;
    count = adapted.columns;
    return true;
}

// The block, then the statuses: the first child is taken as the mute status and the second as the
// insert points only when they carry those names (a child of another name is passed over, and the
// scene goes without that status); of the children after them, each effect-type status is read
// and the last one counts.
bool readRecordBody(QXmlStreamReader& reader, SceneRecord& record, int size)
{
    const QString text = readLeadingText(reader);
    if (reader.hasError())
        return false;
    // Data cut short is a damaged scene, not one to fill up with zero bytes: the device would take
    // the zeros as settings. Data beyond the size would be cut to a block no device takes, which the
    // person would learn only when recalling it.
    record.block = QByteArray::fromBase64(text.toUtf8());
    if (record.block.size() < size)
        return fail(reader, QStringLiteral("scene data shorter than its size"));
    if (record.block.size() > size)
        return fail(reader, QStringLiteral("scene data longer than its size"));

    Children children(reader);
    const auto readNamed = [&](const QString& name, const auto& read) {
        if (!children.next())
            return true;
        if (reader.name() != name) {
            reader.skipCurrentElement();
            return true;
        }
        return read();
    };
    if (!readNamed(QStringLiteral("MuteStatus"), [&] { return readMuteStatus(reader, record); }) ||
        !readNamed(QStringLiteral("FxInsPosStatus"),
                   [&] { return readChannelStatus(reader, record.fxInsPosStatus, record.fxInsPosCount); }))
        return false;
    while (children.next()) {
        if (reader.name() != QLatin1String("ChFxTypeStatus")) {
            reader.skipCurrentElement();
            continue;
        }
        record.chFxTypeStatus.reset();
        record.chFxTypeCount = 0;
        if (!readChannelStatus(reader, record.chFxTypeStatus, record.chFxTypeCount))
            return false;
    }
    return !reader.hasError();
}

void readPassThrough(const QXmlStreamReader& reader, SceneRecord& record)
{
    record.io = numberAttribute(reader, QStringLiteral("IO"), SceneRecord::kAbsent);
    record.chStripPatch = numberAttribute(reader, QStringLiteral("ChStripPatch"), SceneRecord::kAbsent);
    record.extFx = numberAttribute(reader, QStringLiteral("ExtFX"), SceneRecord::kAbsent);
}

} // namespace

int base64Length(int bytes)
{
    return (bytes + 2) / 3 * 4;
}

QByteArray decodeBlock(const QString& text, int size)
{
    // Qt's default decoding passes over every character outside the alphabet.
    QByteArray bytes = QByteArray::fromBase64(text.toUtf8());
    if (bytes.size() > size)
        bytes.truncate(size);
    else
        bytes.append(QByteArray(size - bytes.size(), '\0'));
    return bytes;
}

void writeSceneElements(QXmlStreamWriter& writer, const SceneFileContent& content)
{
    writer.writeStartElement(QStringLiteral("SceneData"));
    for (int number = kFirstScene; number <= kLastScene; ++number) {
        const auto& record = content.scenes[static_cast<std::size_t>(number)];
        if (!record || record->isEmpty())
            continue;
        writer.writeStartElement(kScene);
        writer.writeAttribute(QStringLiteral("No"), QString::number(number));
        writer.writeAttribute(QStringLiteral("name"), record->name);
        writer.writeAttribute(QStringLiteral("sz"), QString::number(record->blockSize()));
        writer.writeAttribute(QStringLiteral("cvtSz"), QString::number(base64Length(record->blockSize())));
        writePassThrough(writer, QStringLiteral("IO"), record->io, false);
        writePassThrough(writer, QStringLiteral("ChStripPatch"), record->chStripPatch, false);
        writePassThrough(writer, QStringLiteral("ExtFX"), record->extFx, false);
        writeRecordBody(writer, *record);
        writer.writeEndElement();
    }
    writer.writeEndElement();
    if (content.currentScene)
        writer.writeTextElement(QStringLiteral("CurrentScene"), QString::number(*content.currentScene));
    if (content.currentData && !content.currentData->isEmpty()) {
        const SceneRecord& record = *content.currentData;
        writer.writeStartElement(QStringLiteral("CurrentData"));
        writer.writeAttribute(QStringLiteral("sz"), QString::number(record.blockSize()));
        writer.writeAttribute(QStringLiteral("cvtSz"), QString::number(base64Length(record.blockSize())));
        writePassThrough(writer, QStringLiteral("IO"), 0, true);
        writePassThrough(writer, QStringLiteral("ChStripPatch"), 0, true);
        writePassThrough(writer, QStringLiteral("ExtFX"), 0, true);
        writeRecordBody(writer, record);
        writer.writeEndElement();
    }
}

QByteArray writeSceneFile(const SceneFileContent& content)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeDTD(QStringLiteral("<!DOCTYPE LX62>"));
    writer.writeStartElement(kRoot);
    writer.writeTextElement(QStringLiteral("Header"), QStringLiteral("LX62 File"));
    writer.writeTextElement(QStringLiteral("Version"), QStringLiteral("1.0.0"));
    writeSceneElements(writer, content);
    writer.writeEndElement();
    writer.writeEndDocument();
    return document;
}

std::optional<int> parseCurrentScene(const QString& text)
{
    bool ok = false;
    const int number = text.trimmed().toInt(&ok);
    if (!ok || number < kFirstScene || number > kLastScene)
        return std::nullopt;
    return number;
}

bool readSceneElement(QXmlStreamReader& reader, SceneRecord& record)
{
    record = SceneRecord{};
    record.number = numberAttribute(reader, QStringLiteral("No"), 0);
    if (record.number < 0 || record.number > kCurrentSceneEntry)
        return fail(reader, QStringLiteral("scene number out of range"));
    int size = 0;
    if (!blockSizeAttribute(reader, size))
        return false;
    record.name = reader.attributes().value(QStringLiteral("name")).toString();
    readPassThrough(reader, record);
    return readRecordBody(reader, record, size);
}

bool readCurrentDataElement(QXmlStreamReader& reader, SceneRecord& record)
{
    record = SceneRecord{};
    record.number = kCurrentSceneEntry;
    record.name = QStringLiteral("Current Scene");
    int size = 0;
    if (!blockSizeAttribute(reader, size))
        return false;
    readPassThrough(reader, record);
    return readRecordBody(reader, record, size);
}

bool readSceneDataElement(QXmlStreamReader& reader, SceneFileContent& content)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != kScene) {
            reader.skipCurrentElement();
            continue;
        }
        // What the scene calls its number, as the person would find it in the file.
        const QString found = reader.attributes().value(QStringLiteral("No")).toString();
        SceneRecord record;
        if (!readSceneElement(reader, record))
            return false;
        // "Initial Data" and the current scene are not a file's to fill, nor is a scene without a
        // number: such a scene is passed over (and named, so that the person learns of it).
        if (record.number >= kFirstScene && record.number <= kLastScene)
            content.scenes[static_cast<std::size_t>(record.number)] = std::move(record);
        else
            content.passedOver.push_back(found);
    }
    return !reader.hasError();
}

namespace {

// Advances to the first element; a document that declares entities is refused.
bool readToFirstElement(QXmlStreamReader& reader)
{
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isDTD() && !reader.entityDeclarations().isEmpty())
            return fail(reader, QStringLiteral("entity declarations are not accepted"));
        if (reader.isStartElement())
            return true;
    }
    return false;
}

} // namespace

bool isSceneDocument(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    return readToFirstElement(reader) && reader.name() == kRoot;
}

SceneReadResult readSceneFile(const QByteArray& bytes)
{
    SceneReadResult result;
    QXmlStreamReader reader(bytes);
    if (!readToFirstElement(reader) || reader.name() != kRoot) {
        result.error =
            reader.hasError() ? reader.errorString() : QStringLiteral("The file is not LX62 file.");
        return result;
    }
    SceneFileContent& content = result.content;
    while (reader.readNextStartElement()) {
        const auto name = reader.name();
        if (name == QLatin1String("SceneData")) {
            if (!readSceneDataElement(reader, content))
                break;
        } else if (name == QLatin1String("CurrentScene")) {
            const QString text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
            content.currentScene = parseCurrentScene(text); // out of range: the number is not taken
        } else if (name == QLatin1String("CurrentData")) {
            SceneRecord record;
            if (!readCurrentDataElement(reader, record))
                break;
            content.currentData = std::move(record);
        } else {
            reader.skipCurrentElement();
        }
    }
    while (!reader.hasError() && !reader.atEnd())
        reader.readNext();
    if (reader.hasError() && reader.error() != QXmlStreamReader::PrematureEndOfDocumentError) {
        result.error = reader.errorString();
        return result;
    }
    if (reader.hasError()) {
        result.error = QStringLiteral("truncated document");
        return result;
    }
    result.ok = true;
    return result;
}

SceneReadResult readSceneFileAt(const QString& path)
{
    const BoundedFileRead file = readBoundedFile(path, kMaxFileSize);
    if (!file.bytes)
        return {false, file.error, {}};
    return readSceneFile(*file.bytes);
}

AdaptedStatus adaptMuteStatus(const QByteArray& decoded, int columns, int rows)
{
    AdaptedStatus out;
    if (columns <= 0 || rows <= 0 || decoded.size() != qint64{columns} * rows)
        return out;
    out.columns = kMuteColumns;
    out.rows = kMuteRows;
    if (columns * rows == kMuteColumns * kMuteRows) {
        out.columns = columns;
        out.rows = rows;
        out.bytes = decoded;
        return out;
    }
    QByteArray status(kMuteColumns * kMuteRows, char{1});
    for (int row = 0; row < std::min(rows, kMuteRows); ++row)
        for (int column = 0; column < std::min(columns, kMuteColumns); ++column)
            status[row * kMuteColumns + column] = decoded[row * columns + column];
    out.bytes = status;
    return out;
}

AdaptedStatus adaptChannelStatus(const QByteArray& decoded, int count)
{
    AdaptedStatus out;
    if (count <= 0 || decoded.size() != count)
        return out;
    out.columns = kChannelCount;
    QByteArray status(kChannelCount, char{1});
    for (int i = 0; i < std::min(count, kChannelCount); ++i)
        status[i] = decoded[i];
    out.bytes = status;
    return out;
}

} // namespace lx62::scenes
