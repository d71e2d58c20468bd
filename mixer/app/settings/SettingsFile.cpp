#include "mixer/app/settings/SettingsFile.h"

#include "mixer/app/settings/AppFolders.h"
#include "mixer/app/settings/XmlFragment.h"
#include "mixer/scenes/BoundedFile.h"
#include "platform/file/ReplacingFile.h"

#include <QFile>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QString kRootElement = QStringLiteral("LX62SettingFile");
const QString kVersionElement = QStringLiteral("Version");
const QString kDevElement = QStringLiteral("Dev");

SettingsFile::ReadResult refused(const QString& error)
{
    return {SettingsFile::ReadStatus::Refused, error, {}};
}

// Well-formed to the end, with the settings root; otherwise the reason.
QString checkDocument(const QByteArray& bytes)
{
    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    bool rootSeen = false;
    while (!reader.atEnd()) {
        reader.readNext();
        if (reader.isStartElement() && !rootSeen) {
            rootSeen = true;
            if (reader.qualifiedName() != kRootElement) {
                return QStringLiteral("not a settings file (root element \"%1\")")
                    .arg(reader.qualifiedName().toString());
            }
        }
    }
    if (reader.hasError()) {
        return QStringLiteral("line %1, column %2: %3")
            .arg(reader.lineNumber())
            .arg(reader.columnNumber())
            .arg(reader.errorString());
    }
    return rootSeen ? QString() : QStringLiteral("no settings in the file");
}

QByteArray settingsDocument(const SettingsFile::SectionWriter& writeDev, const QStringList& preserved,
                            bool withUnknown)
{
    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartDocument();
    writer.writeStartElement(kRootElement);
    writer.writeTextElement(kVersionElement, QStringLiteral("1.0.0"));
    writer.writeStartElement(kDevElement);
    writer.writeAttribute(QStringLiteral("ID"), QStringLiteral("0"));
    if (writeDev) {
        writeDev(writer, withUnknown);
    }
    writer.writeEndElement();
    if (withUnknown) {
        for (const QString& fragment : preserved) {
            XmlFragment::write(writer, fragment);
        }
    }
    writer.writeEndElement();
    writer.writeEndDocument();
    return document;
}

} // namespace

QString SettingsFile::defaultPath()
{
    return dataFolderPath() + QStringLiteral("/lx62_setting.xml");
}

bool SettingsFile::write(const QString& path, const SectionWriter& writeDev, QString* error,
                         const QStringList& preserved, bool* unknownLeftOut)
{
    if (unknownLeftOut != nullptr) {
        *unknownLeftOut = false;
    }
    // A file the next start would refuse costs it every setting, the scene memories too. What was
    // carried may have grown on the way back (a ">" is written "&gt;").
    QByteArray document = settingsDocument(writeDev, preserved, true);
    if (document.size() > kMaxSize) {
        document = settingsDocument(writeDev, preserved, false);
        if (unknownLeftOut != nullptr) {
            *unknownLeftOut = true;
        }
    }
    if (document.size() > kMaxSize) {
        if (error != nullptr) {
            *error = QStringLiteral("the settings would be larger than %1 bytes").arg(kMaxSize);
        }
        return false;
    }

    // The scene memories of the last run must never be lost to a failed write: the old file stays
    // until the new one is whole on disk.
    const lx62::file::WriteError failed = lx62::file::replaceFile(QFile::encodeName(path).toStdString(), document);
    if (failed && error != nullptr) {
        *error = QString::fromLocal8Bit(failed.text);
    }
    return !failed;
}

SettingsFile::ReadResult SettingsFile::read(const QString& path,
                                            const std::function<void(QXmlStreamReader&)>& readDev)
{
    // Not a regular file (a FIFO would hang the start), unreadable or too large: refused whole.
    const lx62::scenes::BoundedFileRead file = lx62::scenes::readBoundedFile(path, kMaxSize);
    if (file.missing) {
        return {};
    }
    if (!file.bytes) {
        return refused(file.error);
    }
    return readDocument(*file.bytes, readDev);
}

SettingsFile::ReadResult SettingsFile::readDocument(const QByteArray& bytes,
                                                    const std::function<void(QXmlStreamReader&)>& readDev)
{
    if (bytes.size() > kMaxSize) {
        return refused(QStringLiteral("larger than %1 bytes").arg(kMaxSize));
    }
    if (const QString problem = checkDocument(bytes); !problem.isEmpty()) {
        return refused(problem);
    }

    ReadResult result{ReadStatus::Read, {}, {}};
    // The root's other elements are kept aside first, so that the section's reader may stop
    // wherever it likes.
    QXmlStreamReader others(bytes);
    others.setNamespaceProcessing(false);
    others.readNextStartElement(); // the root, checked above
    bool devSeen = false;
    while (others.readNextStartElement()) {
        const auto name = others.qualifiedName();
        if ((name == kDevElement && !devSeen) || name == kVersionElement) {
            devSeen = devSeen || name == kDevElement;
            others.skipCurrentElement();
        } else {
            result.preserved.append(XmlFragment::capture(others));
        }
    }

    QXmlStreamReader reader(bytes);
    reader.setNamespaceProcessing(false);
    reader.readNextStartElement();
    while (reader.readNextStartElement()) {
        if (reader.qualifiedName() == kDevElement) {
            if (readDev) {
                readDev(reader);
            }
            break;
        }
        reader.skipCurrentElement();
    }
    return result;
}

QString SettingsFile::keepAside(const QString& path)
{
    QString aside = path + QStringLiteral(".damaged");
    for (int n = 2; QFile::exists(aside); ++n) {
        aside = path + QStringLiteral(".damaged-%1").arg(n);
    }
    return QFile::rename(path, aside) ? aside : QString();
}
