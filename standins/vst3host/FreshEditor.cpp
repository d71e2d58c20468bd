#include "standins/vst3host/FreshEditor.h"

#include "interfaces/IZelvanePlugin.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/PluginInstance.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace lx62::vst3host {

namespace {

// The editor's idle (30 ms) polls the values and the meters: a few turns show them.
constexpr int kShowMs = 150;
constexpr double kRate = 44100.0;
constexpr Korvat::int32 kBlock = 512;

} // namespace

bool paintNewEditor(EditorHost& editor, std::optional<std::pair<int, int>> pointer, const std::string& path,
                    std::string& error)
{
    if (pointer) {
        editor.mouseMove(pointer->first, pointer->second);
    }
    editor.run(kShowMs);
    return editor.savePng(path, error);
}

bool paintFreshEditor(PluginInstance& plugin, std::optional<bool> deviceFlag, const std::string& path,
                      std::string& error, std::optional<std::pair<int, int>> pointer)
{
    std::vector<uint8_t> state;
    if (!plugin.saveState(state, error)) {
        return false;
    }
    std::unique_ptr<PluginInstance> fresh =
        PluginInstance::create(plugin.getModule(), error, &plugin.getProcessorClass(),
                               Korvat::IPtr<HostApplication>(&plugin.getHost()));
    if (!fresh || !fresh->loadState(state, error)) {
        return false;
    }
    if (deviceFlag) {
        Korvat::IPtr<IZelvanePlugin> linked = Korvat::queryInterfaceAs<IZelvanePlugin>(fresh->getComponent());
        if (!linked) {
            error = "the new instance is not device-linked";
            return false;
        }
        linked->setDeviceFlag(*deviceFlag);
    }
    // An editor may look otherwise while its plug-in does not process.
    if (plugin.isProcessing() && !fresh->startProcessing(kRate, kBlock, 2, error)) {
        return false;
    }
    std::unique_ptr<EditorHost> editor = EditorHost::open(*fresh, EditorHost::Parent::kHeadless, error);
    if (!editor) {
        return false;
    }
    const bool written = paintNewEditor(*editor, pointer, path, error);
    editor.reset();
    return written;
}

} // namespace lx62::vst3host
