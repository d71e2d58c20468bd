// The controller's 8-bit storage texts as host texts: widened code unit by code unit.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat::Vst {

// At most capacity - 1 units and a terminator; nothing for a null target or capacity below 1.
inline void widenText(const char* text, char16* target, int32 capacity)
{
    if (target == nullptr || capacity < 1) {
        return;
    }
    int32 n = 0;
    for (; text != nullptr && text[n] != 0 && n < capacity - 1; ++n) {
        target[n] = static_cast<char16>(static_cast<unsigned char>(text[n]));
    }
    target[n] = 0;
}

// The low 8 bits of each unit; at most capacity - 1 characters and a terminator.
inline void narrowText(const char16* text, char* target, int32 capacity)
{
    if (target == nullptr || capacity < 1) {
        return;
    }
    int32 n = 0;
    for (; text != nullptr && text[n] != 0 && n < capacity - 1; ++n) {
        target[n] = static_cast<char>(text[n] & 0xFF);
    }
    target[n] = 0;
}

} // namespace Korvat::Vst
