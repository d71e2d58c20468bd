// The mixer application's settings file "lx62_setting.xml" as the reader meets it: any bytes.
#include "mixer/app/neighbours/SceneMemory.h"
#include "mixer/app/settings/SettingsFile.h"

#include <QBuffer>
#include <QByteArray>
#include <QXmlStreamReader>

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    SceneMemory scenes(nullptr, nullptr);
    SettingsFile::read(buffer, [&scenes](QXmlStreamReader& reader) { scenes.readSceneData(reader); });
    return 0;
}
