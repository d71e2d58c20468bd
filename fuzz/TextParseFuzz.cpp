// Arbitrary bytes through the text conversions and number readers. Checks the invariants that
// hold for every input and, for numbers, agreement with glibc's strtol/strtod in the "C" locale.
#include "platform/text/Text.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

using namespace lx62::text;

namespace {

void check(bool condition, const char* what)
{
    if (!condition) {
        std::fprintf(stderr, "text_parse_fuzz: %s\n", what);
        std::abort();
    }
}

// Independent well-formedness check (Unicode table 3-7).
bool isValidUtf8(std::string_view s)
{
    size_t i = 0;
    while (i < s.size()) {
        const auto b = static_cast<unsigned char>(s[i]);
        int n = 0;
        unsigned char lo = 0x80, hi = 0xBF;
        if (b < 0x80)
            n = 0;
        else if (b >= 0xC2 && b <= 0xDF)
            n = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            n = 2, lo = b == 0xE0 ? 0xA0 : 0x80, hi = b == 0xED ? 0x9F : 0xBF;
        else if (b >= 0xF0 && b <= 0xF4)
            n = 3, lo = b == 0xF0 ? 0x90 : 0x80, hi = b == 0xF4 ? 0x8F : 0xBF;
        else
            return false;
        ++i;
        for (int k = 0; k < n; ++k, ++i) {
            if (i >= s.size())
                return false;
            const auto c = static_cast<unsigned char>(s[i]);
            if (c < lo || c > hi)
                return false;
            lo = 0x80;
            hi = 0xBF;
        }
    }
    return true;
}

bool sameDouble(double a, double b)
{
    if (std::isnan(a) || std::isnan(b))
        return std::isnan(a) && std::isnan(b);
    return std::memcmp(&a, &b, sizeof a) == 0;
}

void checkNumbers(std::string_view text)
{
    const std::u16string wide = ansiToUtf16(text); // same length, ASCII unchanged
    // The C library stops at a terminator; so must the comparison.
    const std::string terminated(text.substr(0, std::min(text.size(), text.find('\0'))));
    auto endOf = [&](const char* end) {
        return end == terminated.c_str() ? 0 : static_cast<size_t>(end - terminated.c_str());
    };
    for (int base : {0, 2, 8, 10, 16, 36, 37}) {
        size_t consumed = 0, wideConsumed = 0, unsignedConsumed = 0;
        const long value = parseLong(text, &consumed, base);
        const unsigned long uvalue = parseUnsignedLong(text, &unsignedConsumed, base);
        check(consumed <= text.size() && unsignedConsumed <= text.size(), "parseLong consumed too much");
        check(consumed > 0 || value == 0, "parseLong value without digits");
        check(parseLong(wide, &wideConsumed, base) == value && wideConsumed == consumed,
              "parseLong 8/16-bit disagree");
        check(parseUnsignedLong(wide, &wideConsumed, base) == uvalue && wideConsumed == unsignedConsumed,
              "parseUnsignedLong 8/16-bit disagree");
        if (base > 36) {
            check(consumed == 0 && unsignedConsumed == 0, "parseLong read with a bad base");
            continue; // strtol's end pointer is unspecified then
        }
        char* end = nullptr;
        check(std::strtol(terminated.c_str(), &end, base) == value && endOf(end) == consumed,
              "parseLong differs from strtol");
        check(std::strtoul(terminated.c_str(), &end, base) == uvalue && endOf(end) == unsignedConsumed,
              "parseUnsignedLong differs from strtoul");
    }
    size_t consumed = 0, wideConsumed = 0;
    const double value = parseDouble(text, &consumed);
    check(consumed <= text.size(), "parseDouble consumed too much");
    check(consumed > 0 || value == 0, "parseDouble value without a number");
    check(sameDouble(parseDouble(wide, &wideConsumed), value) && wideConsumed == consumed,
          "parseDouble 8/16-bit disagree");
    char* end = nullptr;
    const double expected = std::strtod(terminated.c_str(), &end);
    check(sameDouble(value, expected), "parseDouble value differs from strtod");
    check(consumed == endOf(end), "parseDouble length differs from strtod");
    if (std::isfinite(value))
        check(sameDouble(parseDouble(format("%.17g", value)), value), "%.17g does not read back");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);

    // UTF-8 in: the result is always well-formed UTF-16 and survives a round trip.
    const std::u16string utf16 = utf8ToUtf16(bytes);
    const std::string utf8 = utf16ToUtf8(utf16);
    check(utf8ToUtf16(utf8) == utf16, "UTF-16 from bytes does not round-trip");
    check(isValidUtf8(utf8), "utf16ToUtf8 wrote ill-formed UTF-8");
    if (isValidUtf8(bytes))
        check(utf8 == bytes, "valid UTF-8 does not round-trip");

    // The same bytes as 16-bit units: only lone surrogates change, each into U+FFFD.
    std::u16string units(size / 2, u'\0');
    std::memcpy(units.data(), data, units.size() * 2);
    const std::u16string again = utf8ToUtf16(utf16ToUtf8(units));
    check(again.size() == units.size(), "16-bit round trip changed the length");
    for (size_t i = 0; i < units.size(); ++i)
        check(again[i] == units[i] || (again[i] == 0xFFFD && units[i] >= 0xD800 && units[i] <= 0xDFFF),
              "16-bit round trip changed a unit");
    check(utf16ToAnsi(units).size() <= units.size(), "utf16ToAnsi grew");

    // Windows-1252 maps every byte, one to one.
    check(utf16ToAnsi(ansiToUtf16(bytes)) == bytes, "ANSI does not round-trip");

    checkNumbers(bytes);
    size_t consumed = 0;
    parseLong(units, &consumed, 0);
    check(consumed <= units.size(), "16-bit parseLong consumed too much");
    parseDouble(units, &consumed);
    check(consumed <= units.size(), "16-bit parseDouble consumed too much");
    return 0;
}
