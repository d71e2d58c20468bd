// strtol/strtod-style number reading without the C library's locale, for 8- and 16-bit text.
#include "platform/text/Text.h"

#include <algorithm>
#include <charconv>
#include <climits>
#include <cmath>
#include <limits>
#include <string>

namespace lx62::text {

namespace {

// Units above 0x7F are never part of a number; they map to a character that ends it.
template <typename Char> char ascii(Char c)
{
    return static_cast<unsigned>(c) < 0x80 ? static_cast<char>(c) : '\x7F';
}

bool isSpace(char c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

int digitValue(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'z')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'Z')
        return c - 'A' + 10;
    return 99;
}

char lower(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c + 32) : c;
}

// A view of the text as ASCII characters, '\x7F' beyond the end.
template <typename Char> struct Cursor
{
    std::basic_string_view<Char> text;
    size_t pos = 0;

    char at(size_t i) const { return i < text.size() ? ascii(text[i]) : '\x7F'; }
    char peek(size_t ahead = 0) const { return at(pos + ahead); }

    void skipSpace()
    {
        while (pos < text.size() && isSpace(peek()))
            ++pos;
    }

    // Case-insensitive match of a lower-case ASCII word at the cursor.
    bool matches(std::string_view word) const
    {
        for (size_t i = 0; i < word.size(); ++i) {
            if (lower(peek(i)) != word[i])
                return false;
        }
        return true;
    }
};

struct IntegerResult
{
    unsigned long long magnitude = 0;
    bool negative = false;
    bool overflow = false;
    size_t consumed = 0;
};

// Reads sign and digits; `limit` is the largest magnitude the caller can hold.
template <typename Char>
IntegerResult readInteger(std::basic_string_view<Char> text, int base, unsigned long long limit)
{
    IntegerResult result;
    if (base != 0 && (base < 2 || base > 36))
        return result;
    Cursor<Char> cur{text};
    cur.skipSpace();
    if (cur.peek() == '+' || cur.peek() == '-') {
        result.negative = cur.peek() == '-';
        ++cur.pos;
    }
    // "0x" counts only when a hexadecimal digit follows; otherwise the "0" alone is the number.
    const bool hexPrefix = cur.peek() == '0' && lower(cur.peek(1)) == 'x' && digitValue(cur.peek(2)) < 16;
    if ((base == 0 || base == 16) && hexPrefix) {
        base = 16;
        cur.pos += 2;
    } else if (base == 0) {
        base = cur.peek() == '0' ? 8 : 10;
    }
    const size_t digitsStart = cur.pos;
    while (digitValue(cur.peek()) < base) {
        const unsigned digit = static_cast<unsigned>(digitValue(cur.peek()));
        if (result.magnitude > (limit - digit) / static_cast<unsigned>(base))
            result.overflow = true;
        else
            result.magnitude = result.magnitude * static_cast<unsigned>(base) + digit;
        ++cur.pos;
    }
    if (cur.pos == digitsStart)
        return IntegerResult{};
    result.consumed = cur.pos;
    return result;
}

template <typename Char> long parseSigned(std::basic_string_view<Char> text, size_t* consumed, int base)
{
    // The negative limit is one larger than the positive one.
    const IntegerResult r = readInteger(text, base, static_cast<unsigned long long>(LONG_MAX) + 1);
    if (consumed)
        *consumed = r.consumed;
    if (r.negative) {
        if (r.overflow)
            return LONG_MIN;
        return r.magnitude == static_cast<unsigned long long>(LONG_MAX) + 1 ? LONG_MIN
                                                                            : -static_cast<long>(r.magnitude);
    }
    if (r.overflow || r.magnitude > static_cast<unsigned long long>(LONG_MAX))
        return LONG_MAX;
    return static_cast<long>(r.magnitude);
}

template <typename Char>
unsigned long parseUnsigned(std::basic_string_view<Char> text, size_t* consumed, int base)
{
    const IntegerResult r = readInteger(text, base, ULONG_MAX);
    if (consumed)
        *consumed = r.consumed;
    if (r.overflow)
        return ULONG_MAX;
    // As strtoul: a minus sign negates in the unsigned type.
    return r.negative ? 0UL - static_cast<unsigned long>(r.magnitude)
                      : static_cast<unsigned long>(r.magnitude);
}

// Whether a mantissa/exponent text that from_chars found out of range is too large rather than
// too small. Both limits are hundreds of decades away, so the leading digit's position suffices.
bool isOverflow(std::string_view number, bool hex)
{
    const size_t mark = std::min(number.size(), number.find_first_of(hex ? "pP" : "eE"));
    long long exponent = 0;
    if (mark < number.size()) {
        size_t i = mark + 1;
        const bool negative = number[i] == '-';
        if (number[i] == '+' || number[i] == '-')
            ++i;
        for (; i < number.size(); ++i)
            exponent = std::min<long long>(exponent * 10 + (number[i] - '0'), 1LL << 40);
        if (negative)
            exponent = -exponent;
    }
    const std::string_view mantissa = number.substr(0, mark);
    const size_t point = std::min(mantissa.size(), mantissa.find('.'));
    const size_t first = mantissa.find_first_not_of("0.");
    // Leading digit's power of the radix, plus one.
    long long lead = static_cast<long long>(point) - static_cast<long long>(first);
    if (first > point)
        ++lead;
    return (hex ? lead * 4 : lead) + exponent > 0;
}

template <typename Char> double parseFloating(std::basic_string_view<Char> text, size_t* consumed)
{
    if (consumed)
        *consumed = 0;
    Cursor<Char> cur{text};
    cur.skipSpace();
    bool negative = false;
    if (cur.peek() == '+' || cur.peek() == '-') {
        negative = cur.peek() == '-';
        ++cur.pos;
    }
    auto finish = [&](double value) {
        if (consumed)
            *consumed = cur.pos;
        return negative ? -value : value;
    };

    if (cur.matches("inf")) {
        cur.pos += cur.matches("infinity") ? 8 : 3;
        return finish(std::numeric_limits<double>::infinity());
    }
    if (cur.matches("nan")) {
        cur.pos += 3;
        // "nan(chars)" takes the parenthesised part only when it is closed.
        if (cur.peek() == '(') {
            size_t i = 1;
            while (digitValue(cur.peek(i)) < 36 || cur.peek(i) == '_')
                ++i;
            if (cur.peek(i) == ')')
                cur.pos += i + 1;
        }
        return finish(std::numeric_limits<double>::quiet_NaN());
    }

    const bool hex = cur.peek() == '0' && lower(cur.peek(1)) == 'x' &&
                     (digitValue(cur.peek(2)) < 16 || (cur.peek(2) == '.' && digitValue(cur.peek(3)) < 16));
    const int radix = hex ? 16 : 10;
    const size_t numberStart = hex ? cur.pos + 2 : cur.pos;

    // Find the extent: digits, an optional point and digits, an optional complete exponent.
    size_t end = numberStart;
    size_t mantissaDigits = 0;
    while (digitValue(cur.at(end)) < radix) {
        ++end;
        ++mantissaDigits;
    }
    if (cur.at(end) == '.') {
        ++end;
        while (digitValue(cur.at(end)) < radix) {
            ++end;
            ++mantissaDigits;
        }
    }
    if (mantissaDigits == 0)
        return 0.0;
    const char exponentMark = hex ? 'p' : 'e';
    if (lower(cur.at(end)) == exponentMark) {
        size_t e = end + 1;
        if (cur.at(e) == '+' || cur.at(e) == '-')
            ++e;
        if (cur.at(e) >= '0' && cur.at(e) <= '9') {
            while (cur.at(e) >= '0' && cur.at(e) <= '9')
                ++e;
            end = e;
        }
    }

    std::string number;
    number.reserve(end - numberStart);
    for (size_t i = numberStart; i < end; ++i)
        number.push_back(cur.at(i));
    double value = 0.0;
    const auto result = std::from_chars(number.data(), number.data() + number.size(), value,
                                        hex ? std::chars_format::hex : std::chars_format::general);
    cur.pos = end;
    if (result.ec == std::errc::result_out_of_range) {
        // from_chars leaves the value alone; strtod gives HUGE_VAL on overflow and 0 on underflow.
        value = isOverflow(number, hex) ? HUGE_VAL : 0.0;
    }
    return finish(value);
}

} // namespace

long parseLong(std::string_view text, size_t* consumed, int base)
{
    return parseSigned(text, consumed, base);
}

long parseLong(std::u16string_view text, size_t* consumed, int base)
{
    return parseSigned(text, consumed, base);
}

unsigned long parseUnsignedLong(std::string_view text, size_t* consumed, int base)
{
    return parseUnsigned(text, consumed, base);
}

unsigned long parseUnsignedLong(std::u16string_view text, size_t* consumed, int base)
{
    return parseUnsigned(text, consumed, base);
}

double parseDouble(std::string_view text, size_t* consumed)
{
    return parseFloating(text, consumed);
}

double parseDouble(std::u16string_view text, size_t* consumed)
{
    return parseFloating(text, consumed);
}

} // namespace lx62::text
