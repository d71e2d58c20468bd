// The key record the VSTGUI frame takes (the published VST 2 layout).
#pragma once

#include "sdk/base/Types.h"

namespace VSTGUI {

// Modifier bits of VstKeyCode::modifier.
enum VstKeyModifier : Korvat::uint8
{
    kVstModifierShift = 1,
    kVstModifierAlternate = 2,
    // Control on Windows and Linux, command on the Mac.
    kVstModifierCommand = 4,
    // The Mac's control key.
    kVstModifierControl = 8,
};

struct VstKeyCode
{
    Korvat::int32 character; // the ASCII character, 0 for none
    Korvat::uint8 virt;      // the virtual key code
    Korvat::uint8 modifier;  // VstKeyModifier bits
};

} // namespace VSTGUI
