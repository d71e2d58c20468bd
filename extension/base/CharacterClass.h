// Fixed character classes and canonical composition for the string classes.
//
// The Windows originals answer from the C library's locale (isalpha, iswspace) and the system's
// tables (FoldStringW); here nothing reads the process locale, so results are the same on every
// machine and under every LANG. 8-bit characters are classified as the "C" locale does: ASCII
// only, and bytes 0x80-0xFF (negative as signed characters) belong to no class, where passing
// them to isalpha would be undefined. 16-bit units use a checked-in Unicode table.
#pragma once

#include "sdk/base/Types.h"

#include <optional>
#include <string>
#include <string_view>

namespace Korvat::CharacterClass {

// " \t\n\v\f\r".
bool isSpace8(char8 c);
bool isAlpha8(char8 c);
bool isDigit8(char8 c);
bool isAlphaNum8(char8 c);
// 'a'-'z' to 'A'-'Z'; every other character unchanged (toupper in the "C" locale).
char8 toUpperAscii(char8 c);
// 'A'-'Z' to 'a'-'z'.
char8 toLowerAscii(char8 c);
char16 toLowerAscii(char16 c);

// Unicode white space: tab to carriage return, U+0020, U+0085, U+00A0, U+1680, U+2000-U+200A,
// U+2028, U+2029, U+202F, U+205F, U+3000.
bool isSpace16(char16 c);
// Letters of the Unicode table (general categories L*).
bool isAlpha16(char16 c);
// '0'-'9' only, as the C standard defines decimal digits.
bool isDigit16(char16 c);
bool isAlphaNum16(char16 c);

// Each character combined with the marks that follow it, wherever Unicode gives a precomposed
// character for the pair (so "e" U+0301 becomes U+00E9). Marks without a composition stay.
std::u16string precompose(std::u16string_view text);

// One 16-bit character in the "ANSI" code page; none when the code page cannot hold it (it does not
// become '?', which would then match a real '?'). 0 stays 0.
std::optional<char8> narrowAlone(char16 c);

} // namespace Korvat::CharacterClass
