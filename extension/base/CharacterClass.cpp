#include "extension/base/CharacterClass.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <iterator>

namespace Korvat::CharacterClass {

namespace {

#include "extension/base/UnicodeTables.inc"

} // namespace

bool isSpace8(char8 c)
{
    return c == ' ' || (c >= '\t' && c <= '\r');
}

bool isAlpha8(char8 c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit8(char8 c)
{
    return c >= '0' && c <= '9';
}

bool isAlphaNum8(char8 c)
{
    return isAlpha8(c) || isDigit8(c);
}

char8 toUpperAscii(char8 c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char8>(c - 32) : c;
}

char8 toLowerAscii(char8 c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char8>(c + 32) : c;
}

char16 toLowerAscii(char16 c)
{
    return c >= u'A' && c <= u'Z' ? static_cast<char16>(c + 32) : c;
}

bool isSpace16(char16 c)
{
    return (c >= 0x09 && c <= 0x0D) || c == 0x20 || c == 0x85 || c == 0xA0 || c == 0x1680 ||
           (c >= 0x2000 && c <= 0x200A) || c == 0x2028 || c == 0x2029 || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool isAlpha16(char16 c)
{
    // The last range that starts at or before c.
    auto after = std::upper_bound(std::begin(kLetterRanges), std::end(kLetterRanges), c,
                                  [](char16 unit, const char16_t(&range)[2]) { return unit < range[0]; });
    return after != std::begin(kLetterRanges) && c <= (*std::prev(after))[1];
}

bool isDigit16(char16 c)
{
    return c >= u'0' && c <= u'9';
}

bool isAlphaNum16(char16 c)
{
    return isAlpha16(c) || isDigit16(c);
}

namespace {

char16 compose(char16 first, char16 second)
{
    auto found =
        std::lower_bound(std::begin(kCompositions), std::end(kCompositions), std::pair{first, second},
                         [](const char16_t(&entry)[3], std::pair<char16, char16> key) {
                             return entry[0] != key.first ? entry[0] < key.first : entry[1] < key.second;
                         });
    if (found != std::end(kCompositions) && (*found)[0] == first && (*found)[1] == second) {
        return (*found)[2];
    }
    return 0;
}

} // namespace

std::u16string precompose(std::u16string_view text)
{
    std::u16string out;
    out.reserve(text.size());
    for (size_t i = 0; i < text.size();) {
        char16 current = text[i++];
        while (i < text.size()) {
            char16 composed = compose(current, text[i]);
            if (composed == 0) {
                break;
            }
            current = composed;
            ++i;
        }
        out.push_back(current);
    }
    return out;
}

std::optional<char8> narrowAlone(char16 c)
{
    if (c == 0) {
        return char8(0);
    }
    std::string narrow = lx62::text::utf16ToAnsi(std::u16string_view(&c, 1), '\0');
    if (narrow.size() != 1 || narrow[0] == 0) {
        return std::nullopt;
    }
    return narrow[0];
}

} // namespace Korvat::CharacterClass
