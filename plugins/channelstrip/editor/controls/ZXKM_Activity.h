// The activity codes the strip's controls send with broadcastInt (code, the control itself), and
// the colour columns of their bitmaps (0 normal, 1 highlighted, 2 disabled or, for the Morph
// knob, edited), which a control picks through the source x of its frame-strip or font style.
#pragma once

#include <cstdint>

namespace ChStripActivity {

inline constexpr int32_t kTouchEnded = 0;
inline constexpr int32_t kTouched = 1;
inline constexpr int32_t kFieldBegan = 2;
inline constexpr int32_t kFieldContinues = 3;
inline constexpr int32_t kFieldEnded = 4;

// The framework's value keys.
inline bool isValueKey(int keyCode)
{
    return keyCode == 10 || keyCode == 11 || keyCode == 16 || keyCode == 18;
}

} // namespace ChStripActivity
