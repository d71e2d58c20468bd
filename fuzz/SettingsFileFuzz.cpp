// The mixer application's settings file "lx62_setting.xml" as the reader meets it: any bytes. What
// it keeps of a file it does not understand is written back, as the program does when it closes;
// only that: the rest of what the program writes is its own values, whatever the file held.
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/SettingsFile.h"
#include "mixer/app/settings/XmlFragment.h"

#include <QByteArray>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    SceneMemory scenes(nullptr, nullptr);
    const SettingsFile::ReadResult result = SettingsFile::readDocument(
        bytes, [&scenes](QXmlStreamReader& reader) { scenes.readSceneData(reader); });

    QByteArray document;
    QXmlStreamWriter writer(&document);
    writer.setAutoFormatting(true);
    writer.writeStartElement(QStringLiteral("Dev"));
    for (const QString& fragment : scenes.preservedSceneData()) {
        XmlFragment::write(writer, fragment);
    }
    writer.writeEndElement();
    for (const QString& fragment : result.preserved) {
        XmlFragment::write(writer, fragment);
    }
    return 0;
}
