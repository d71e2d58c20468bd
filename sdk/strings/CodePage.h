// Code-page conversions of the Korvat strings over the project's fixed "ANSI" code page.
#pragma once

#include "sdk/base/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace Korvat::CodePage {

// The system's "ANSI" code page (Windows-1252 on every installation of this system).
inline constexpr uint32 kAnsi = 0;
inline constexpr uint32 kWindows1252 = 1252;
inline constexpr uint32 kUtf8 = 65001;

// Empty for a code page these strings do not know, and for ill-formed UTF-8.
std::optional<std::u16string> toWide(std::string_view text, uint32 codePage = kAnsi);
std::optional<std::string> toMultiByte(std::u16string_view text, uint32 codePage = kAnsi);

// One character each way in the ANSI code page; a character it cannot hold becomes '?'.
char16 widen(char8 c);
char8 narrow(char16 c);

} // namespace Korvat::CodePage
