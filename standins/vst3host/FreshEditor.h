// What a freshly opened editor shows at the values a plug-in holds now: a new instance of the same
// plug-in class, in the same host context, given the plug-in's state and device flag, its editor
// opened on a headless parent and painted there. An editor that keeps a stale picture of its own, or
// leaves part of its window undrawn, differs from it; a repaint of the same editor would not.
#pragma once

#include <optional>
#include <string>
#include <utility>

namespace lx62::vst3host {

class PluginInstance;

// Writes the new instance's editor as a PNG at `path` once it has shown the values (after a few
// of its idle turns). `deviceFlag`: the plug-in's device flag, for a device-linked one. The new
// instance reaches nothing of the device: it keeps the device memory of its own that the host
// extension gave it. False with the reason in `error`. Host main thread.
// `pointer`: where a person's pointer is over the editor (x, y), moved there in the new one before
// it paints (what shows under the pointer).
class EditorHost;

// A newly opened editor on a headless parent painted into a PNG at `path` once it has shown the
// values (after a few of its idle turns), the pointer first moved to `pointer` over it. False with
// the reason in `error`. Host main thread.
bool paintNewEditor(EditorHost& editor, std::optional<std::pair<int, int>> pointer, const std::string& path,
                    std::string& error);

bool paintFreshEditor(PluginInstance& plugin, std::optional<bool> deviceFlag, const std::string& path,
                      std::string& error, std::optional<std::pair<int, int>> pointer = std::nullopt);

} // namespace lx62::vst3host
