// X11 keys as a Linux VST3 host forwards them to a view (onKeyDown / onKeyUp), and back.
#pragma once

#include <cstdint>

union _XEvent;

namespace lx62::vst3host {

// The character (as the event's modifiers make it) and the VST3 virtual key of an X key event;
// false for a key hosts do not forward.
bool vst3KeyFromX(::_XEvent& keyEvent, char16_t& character, int16_t& virtualKey);
// The VST3 modifier bits (shift 1, alternate 2, command 4, control 8) of an X key state.
int16_t vst3ModifiersFromX(unsigned int state);
// The X key symbol a keyboard sends for a VST3 key; 0 when it has none.
unsigned long keySymFromVst3(char16_t character, int16_t virtualKey);

} // namespace lx62::vst3host
