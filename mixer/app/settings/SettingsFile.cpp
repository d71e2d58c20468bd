#include "mixer/app/settings/SettingsFile.h"

#include "mixer/app/settings/AppFolders.h"

#include <QFile>
#include <QSaveFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kRootElement = QStringLiteral("LX62SettingFile");
const QString kDevElement = QStringLiteral("Dev");

} // namespace

QString SettingsFile::defaultPath()
{
    return dataFolderPath() + QStringLiteral("/lx62_setting.xml");
}

bool SettingsFile::write(const QString& path, const std::function<void(QXmlStreamWriter&)>& writeDev,
                         QString* error)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(kRootElement);
    writer.writeTextElement(QStringLiteral("Version"), QStringLiteral("1.0.0"));
    writer.writeStartElement(kDevElement);
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("0"));
    if (writeDev) {
        writeDev(writer);
    }
    writer.writeEndElement();
    writer.writeEndElement();
    writer.writeEndDocument();

    // Written beside the target and renamed over it only when complete: the scene memories of the
    // last run must never be lost to a failed write. Unbuffered, because a buffered flush that
    // stops short (a full disk) is not reported as an error.
    QSaveFile file(path);
    const auto fail = [&file, error](const QString& reason) {
        if (error != nullptr) {
            *error = reason;
        }
        file.cancelWriting();
        return false;
    };
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered)) {
        return fail(file.errorString());
    }
    const qint64 written = file.write(document);
    if (written != document.size()) {
        return fail(
            written < 0
                ? file.errorString()
                : QStringLiteral("only %1 of %2 bytes could be written").arg(written).arg(document.size()));
    }
    if (!file.commit()) {
        if (error != nullptr) {
            *error = file.errorString();
        }
        return false;
    }
    return true;
}

void SettingsFile::read(const QString& path, const std::function<void(QXmlStreamReader&)>& readDev)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly | QIODevice::Text)) {
        read(file, readDev);
    }
}

void SettingsFile::read(QIODevice& device, const std::function<void(QXmlStreamReader&)>& readDev)
{
    QXmlStreamReader reader(&device);
    bool inRoot = false;
    while (!reader.atEnd() && reader.readNext() != QXmlStreamReader::Invalid) {
        if (!reader.isStartElement()) {
            continue;
        }
        if (!inRoot) {
            inRoot = reader.name() == kRootElement;
        } else if (reader.name() == kDevElement) {
            if (readDev) {
                readDev(reader);
            }
            return;
        }
    }
}
