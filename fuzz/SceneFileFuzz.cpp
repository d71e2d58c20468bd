// The scene file ".LX62" as the reader meets it: any bytes. What it accepts must write back to a
// document that reads to the same content.
#include "mixer/scenes/SceneFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const lx62::scenes::SceneReadResult read = lx62::scenes::readSceneFile(bytes);
    if (!read.ok)
        return 0;
    const lx62::scenes::SceneReadResult again =
        lx62::scenes::readSceneFile(lx62::scenes::writeSceneFile(read.content));
    // The current data always carries 0 in its three pass-through values, whatever was read.
    auto expectedCurrent = read.content.currentData;
    if (expectedCurrent) {
        expectedCurrent->io = 0;
        expectedCurrent->chStripPatch = 0;
        expectedCurrent->extFx = 0;
    }
    if (!again.ok || again.content.currentData != expectedCurrent ||
        again.content.currentScene != read.content.currentScene)
        std::abort();
    for (std::size_t i = 0; i < read.content.scenes.size(); ++i)
        if (again.content.scenes[i] != read.content.scenes[i])
            std::abort();
    return 0;
}
