// What the extension keeps in a host project: the attribute list "LX62" with the device's scene
// ("Parmlink") and the window states.
#pragma once

#include "platform/com/TaskMemory.h"

#include <cstdint>

class HostAttributeList;

namespace lx62::extension {

inline constexpr const char* kProjectAttributeName = "LX62";
inline constexpr const char* kSceneAttributeName = "Parmlink";
// A project file's scene is taken at most this large: the device takes a scene in one bulk dump
// of fewer bytes, so a larger one could never be restored, and a hostile size allocates nothing.
inline constexpr uint32_t kMaxStoredSceneSize = 16 * 1024;

// The binary "Parmlink" of `list` into `scene` (task memory) and `size`: true. False, with
// `scene` null and `size` 0, when it is missing, empty, larger than kMaxStoredSceneSize or cannot
// be read. Host main thread.
bool readParmlinkAttribute(HostAttributeList* list, lx62::com::TaskMemory<uint8_t>& scene, uint32_t& size);

} // namespace lx62::extension
