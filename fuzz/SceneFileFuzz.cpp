// The scene file ".LX62" as the reader meets it: any bytes. What it accepts must write back to a
// document that reads to the same content (empty scenes are not written, so they read back as none).
#include "mixer/scenes/SceneFile.h"

#include <QByteArray>

#include <cstddef>
#include <cstdint>
#include <cstdlib>

using namespace lx62::scenes;

namespace {

// What a written file holds of what was read.
SceneFileContent asWritten(SceneFileContent content)
{
    for (auto& scene : content.scenes)
        if (scene && scene->isEmpty())
            scene.reset();
    auto& current = content.currentData;
    if (current && current->isEmpty())
        current.reset();
    // The current data always carries 0 in its three pass-through values, whatever was read.
    if (current)
        current->io = current->chStripPatch = current->extFx = 0;
    return content;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
    const SceneReadResult read = readSceneFile(bytes);
    if (!read.ok)
        return 0;
    const SceneReadResult again = readSceneFile(writeSceneFile(read.content));
    const SceneFileContent expected = asWritten(read.content);
    if (!again.ok || again.content.currentData != expected.currentData ||
        again.content.currentScene != expected.currentScene)
        std::abort();
    for (std::size_t i = 0; i < expected.scenes.size(); ++i)
        if (again.content.scenes[i] != expected.scenes[i])
            std::abort();
    return 0;
}
