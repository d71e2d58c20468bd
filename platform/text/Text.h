// 16-bit texts, the fixed "ANSI" code page and locale-free number formatting and parsing.
//
// Linux wchar_t is 32 bits, so every 16-bit text of the system is char16_t. The "ANSI" code page
// is Windows-1252, fixed. Nothing here looks at the process locale: Qt sets the C library locale
// from the environment, and "%4.2f" must still give "2.51" under de_DE.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace lx62::text {

// --- Encodings -------------------------------------------------------------------------------
// Invalid input never fails: ill-formed UTF-8 or lone surrogates become U+FFFD.
std::u16string utf8ToUtf16(std::string_view utf8);
std::string utf16ToUtf8(std::u16string_view utf16);
// The same into `out`, replacing its text and keeping its storage (no allocation once it is
// large enough).
void utf8ToUtf16(std::string_view utf8, std::u16string& out);
void utf16ToUtf8(std::u16string_view utf16, std::string& out);

// Windows-1252 ("ANSI"). Characters it cannot hold become `replacement`.
std::u16string ansiToUtf16(std::string_view ansi);
std::string utf16ToAnsi(std::u16string_view utf16, char replacement = '?');

// Length of a terminated 16-bit text (0 for null).
size_t length(const char16_t* text);

// --- Case ------------------------------------------------------------------------------------
// Simple one-to-one case mapping (as CharLowerW/CharUpperW do for one unit): ASCII, Latin-1,
// Latin Extended-A, Greek, Cyrillic and the full-width Latin letters; other units are unchanged.
char16_t toLower(char16_t c);
char16_t toUpper(char16_t c);
// The same for one Windows-1252 character (CharLowerA/CharUpperA); stays in the code page.
char toLower(char c);
char toUpper(char c);
// Case-insensitive comparison (both sides lower-cased); negative, 0 or positive.
int compareNoCase(std::u16string_view a, std::u16string_view b);
int compareNoCase(std::string_view ansiA, std::string_view ansiB);

// --- Formatting ------------------------------------------------------------------------------
// printf forms: flags "-+ 0#", width and precision (also "*"), length modifiers hh h l ll z j t;
// conversions d i u x X o c s f F e E g G p %. Always '.' as decimal point; the output is
// exactly what glibc printf gives in the "C" locale. Widths and precisions of texts count the
// units of the output (bytes in format(), 16-bit units in formatWide()).
// In format(): %s takes const char*, %ls and %S take const char16_t* (written as UTF-8; the
// compiler's format check takes them for wchar_t*, so prefer %s with utf16ToUtf8()).
// In formatWide(): %s and %ls take const char16_t*, %hs and %S take const char* (read as UTF-8).
// A null text prints "(null)".
std::string format(const char* fmt, ...) __attribute__((format(printf, 1, 2)));
std::string vformat(const char* fmt, va_list args);
std::u16string formatWide(const char16_t* fmt, ...);
std::u16string vformatWide(const char16_t* fmt, va_list args);

// --- Parsing ---------------------------------------------------------------------------------
// strtol/strtod semantics without the locale: leading white space, optional sign, digits
// ('.' decimal point, exponent, "inf"/"infinity"/"nan", hexadecimal "0x1.8p3" for floating
// point; base 0 detects 0x and 0). In 16-bit text any unit above 0x7F ends the number.
// `consumed` receives the number of characters read, 0 when no number was found (value 0).
// Integers saturate at the limits of their type, as strtol does; doubles give +-HUGE_VAL on
// overflow and 0 on underflow. An unsupported base (not 0 or 2..36) reads nothing.
long parseLong(std::string_view text, size_t* consumed = nullptr, int base = 10);
long parseLong(std::u16string_view text, size_t* consumed = nullptr, int base = 10);
unsigned long parseUnsignedLong(std::string_view text, size_t* consumed = nullptr, int base = 10);
unsigned long parseUnsignedLong(std::u16string_view text, size_t* consumed = nullptr, int base = 10);
double parseDouble(std::string_view text, size_t* consumed = nullptr);
double parseDouble(std::u16string_view text, size_t* consumed = nullptr);

} // namespace lx62::text
