#include "mixer/scenes/SceneFile.h"

#include <QFile>
#include <QFileInfo>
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

// Strict base64: foreign characters or a wrong length refuse the element.
std::optional<QByteArray> decodeExact(const QString& text, qint64 expected)
{
    const auto result =
        QByteArray::fromBase64Encoding(text.toLatin1(), QByteArray::AbortOnBase64DecodingErrors);
    if (!result || result.decoded.size() != expected ||
        text.size() != base64Length(static_cast<int>(expected)))
        return std::nullopt;
    return result.decoded;
}

bool fail(QXmlStreamReader& reader, const QString& what)
{
    if (!reader.hasError())
        reader.raiseError(what);
    return false;
}

// A decimal attribute in [low, high]; a missing one gives fallback (or fails when there is none).
bool readNumber(QXmlStreamReader& reader, const QString& name, int low, int high, std::optional<int> fallback,
                int& out)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    if (!attributes.hasAttribute(name)) {
        if (!fallback)
            return fail(reader, QStringLiteral("missing attribute %1").arg(name));
        out = *fallback;
        return true;
    }
    bool ok = false;
    const int value = attributes.value(name).toInt(&ok);
    if (!ok || value < low || value > high)
        return fail(reader, QStringLiteral("attribute %1 out of range").arg(name));
    out = value;
    return true;
}

bool expectChild(QXmlStreamReader& reader, const QString& name)
{
    if (!reader.readNextStartElement() || reader.name() != name)
        return fail(reader, QStringLiteral("expected %1").arg(name));
    return true;
}

bool readStatusText(QXmlStreamReader& reader, QString& text)
{
    text = reader.readElementText(QXmlStreamReader::ErrorOnUnexpectedElement);
    return !reader.hasError();
}

// Block text, then exactly the three status children.
bool readRecordBody(QXmlStreamReader& reader, SceneRecord& record, int size)
{
    reader.readNext();
    if (!reader.isCharacters() || reader.isWhitespace())
        return fail(reader, QStringLiteral("scene block missing"));
    const auto block = decodeExact(reader.text().toString(), size);
    if (!block)
        return fail(reader, QStringLiteral("scene block does not match its size"));
    record.block = *block;

    QString text;
    int columns = 0;
    int rows = 0;
    if (!expectChild(reader, QStringLiteral("MuteStatus")) ||
        !readNumber(reader, QStringLiteral("ChSz"), 0, kMaxStatusDimension, 0, columns) ||
        !readNumber(reader, QStringLiteral("OutChSz"), 0, kMaxStatusDimension, 0, rows) ||
        !readStatusText(reader, text))
        return fail(reader, QStringLiteral("bad MuteStatus"));
    if (!text.isEmpty()) {
        const auto bytes = decodeExact(text, qint64{columns} * rows);
        if (!bytes)
            return fail(reader, QStringLiteral("MuteStatus does not match its size"));
        const AdaptedStatus adapted = adaptMuteStatus(*bytes, columns, rows);
        record.muteStatus = adapted.bytes;
        record.muteColumns = adapted.columns;
        record.muteRows = adapted.rows;
    }

    const auto readChannel = [&](const QString& name, std::optional<QByteArray>& status, int& count) {
        int declared = 0;
        if (!expectChild(reader, name) ||
            !readNumber(reader, QStringLiteral("ChSz"), 0, kMaxStatusDimension, 0, declared) ||
            !readStatusText(reader, text))
            return fail(reader, QStringLiteral("bad %1").arg(name));
        if (text.isEmpty())
            return true;
        const auto bytes = decodeExact(text, declared);
        if (!bytes)
            return fail(reader, QStringLiteral("%1 does not match its size").arg(name));
        const AdaptedStatus adapted = adaptChannelStatus(*bytes, declared);
        status = adapted.bytes;
        count = adapted.columns;
        return true;
    };
    if (!readChannel(QStringLiteral("FxInsPosStatus"), record.fxInsPosStatus, record.fxInsPosCount) ||
        !readChannel(QStringLiteral("ChFxTypeStatus"), record.chFxTypeStatus, record.chFxTypeCount))
        return false;
    if (reader.readNextStartElement())
        return fail(reader, QStringLiteral("unexpected element in scene"));
    return !reader.hasError();
}

bool readPassThrough(QXmlStreamReader& reader, SceneRecord& record, std::optional<int> fallback)
{
    constexpr int low = std::numeric_limits<int>::min();
    constexpr int high = std::numeric_limits<int>::max();
    return readNumber(reader, QStringLiteral("IO"), low, high, fallback, record.io) &&
           readNumber(reader, QStringLiteral("ChStripPatch"), low, high, fallback, record.chStripPatch) &&
           readNumber(reader, QStringLiteral("ExtFX"), low, high, fallback, record.extFx);
}

} // namespace

int base64Length(int bytes)
{
    return (bytes + 2) / 3 * 4;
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
    int size = 0;
    if (!readNumber(reader, QStringLiteral("No"), kFirstScene, kLastScene, std::nullopt, record.number) ||
        !readNumber(reader, QStringLiteral("sz"), 1, kMaxBlockSize, std::nullopt, size) ||
        !readPassThrough(reader, record, SceneRecord::kAbsent))
        return false;
    record.name = reader.attributes().value(QStringLiteral("name")).toString();
    return readRecordBody(reader, record, size);
}

bool readCurrentDataElement(QXmlStreamReader& reader, SceneRecord& record)
{
    record = SceneRecord{};
    record.number = kCurrentSceneEntry;
    record.name = QStringLiteral("Current Scene");
    int size = 0;
    return readNumber(reader, QStringLiteral("sz"), 1, kMaxBlockSize, std::nullopt, size) &&
           readPassThrough(reader, record, SceneRecord::kAbsent) && readRecordBody(reader, record, size);
}

bool readSceneDataElement(QXmlStreamReader& reader, SceneFileContent& content)
{
    while (reader.readNextStartElement()) {
        if (reader.name() != kScene) {
            reader.skipCurrentElement();
            continue;
        }
        SceneRecord record;
        if (!readSceneElement(reader, record))
            return false;
        content.scenes[static_cast<std::size_t>(record.number)] = std::move(record);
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

std::optional<QByteArray> readBoundedFile(const QString& path, QString* error)
{
    const auto failWith = [error](const QString& why) -> std::optional<QByteArray> {
        if (error)
            *error = why;
        return std::nullopt;
    };
    const QFileInfo info(path);
    // isFile() follows links to their target: a FIFO or a device is refused before it is opened.
    if (!info.isFile())
        return failWith(QStringLiteral("not a regular file"));
    if (info.size() > kMaxFileSize)
        return failWith(QStringLiteral("file too large"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return failWith(file.errorString());
    QByteArray bytes = file.read(kMaxFileSize + 1);
    if (bytes.size() > kMaxFileSize)
        return failWith(QStringLiteral("file too large"));
    return bytes;
}

SceneReadResult readSceneFileAt(const QString& path)
{
    SceneReadResult result;
    const auto bytes = readBoundedFile(path, &result.error);
    if (!bytes)
        return result;
    return readSceneFile(*bytes);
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
