// The controller's 8-bit storage texts as host texts and back, through the fixed "ANSI" code page
// (Windows-1252) like every other 8-bit text of the plug-ins. Used on the UI thread only.
#pragma once

#include "platform/text/Text.h"
#include "sdk/base/Types.h"

#include <algorithm>
#include <string>

namespace Korvat::Vst {

// At most capacity - 1 units and a terminator; nothing for a null target or capacity below 1.
inline void widenText(const char* text, char16* target, int32 capacity)
{
    if (target == nullptr || capacity < 1) {
        return;
    }
    const std::u16string wide = lx62::text::ansiToUtf16(text != nullptr ? text : "");
    const size_t n = std::min<size_t>(wide.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(wide.data(), n, target);
    target[n] = 0;
}

// At most capacity - 1 characters and a terminator; characters the code page lacks become '?'.
inline void narrowText(const char16* text, char* target, int32 capacity)
{
    if (target == nullptr || capacity < 1) {
        return;
    }
    const std::string narrow = lx62::text::utf16ToAnsi(text != nullptr ? std::u16string_view(text) : u"");
    const size_t n = std::min<size_t>(narrow.size(), static_cast<size_t>(capacity - 1));
    std::copy_n(narrow.data(), n, target);
    target[n] = 0;
}

} // namespace Korvat::Vst
