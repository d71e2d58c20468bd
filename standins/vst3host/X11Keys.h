// X11 keys as a Linux VST3 host forwards them to a view (onKeyDown / onKeyUp).
#pragma once

#include <cstdint>

namespace lx62::vst3host {

// The character and VST3 virtual key of an X key symbol; false for a key hosts do not forward.
bool vst3KeyFromX(unsigned long keySym, char16_t& character, int16_t& virtualKey);
// The VST3 modifier bits (shift 1, alternate 2, command 4, control 8) of an X key state.
int16_t vst3ModifiersFromX(unsigned int state);

} // namespace lx62::vst3host
