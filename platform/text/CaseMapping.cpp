// Simple case mapping of single 16-bit units and Windows-1252 characters.
#include "platform/text/Text.h"

namespace lx62::text {

namespace {

// Blocks where upper and lower case alternate: the upper-case letter sits at an even (or odd)
// offset and its lower-case partner directly after it.
struct PairedBlock
{
    char16_t first;
    char16_t last;
    bool upperIsEven;
};

constexpr PairedBlock kPairedBlocks[] = {
    {0x0100, 0x012F, true},  {0x0132, 0x0137, true}, {0x0139, 0x0148, false}, {0x014A, 0x0177, true},
    {0x0179, 0x017E, false}, {0x03D8, 0x03EF, true}, {0x0460, 0x0481, true},  {0x048A, 0x04BF, true},
    {0x04C1, 0x04CE, false}, {0x04D0, 0x052F, true}, {0x1E00, 0x1E95, true},  {0x1EA0, 0x1EFF, true},
};

// Blocks where a run of upper-case letters maps to a run of lower-case letters at a fixed distance.
struct ShiftedBlock
{
    char16_t upperFirst;
    char16_t upperLast;
    char16_t lowerFirst;
};

constexpr ShiftedBlock kShiftedBlocks[] = {
    {0x0041, 0x005A, 0x0061}, {0x00C0, 0x00D6, 0x00E0}, {0x00D8, 0x00DE, 0x00F8}, {0x0388, 0x038A, 0x03AD},
    {0x038E, 0x038F, 0x03CD}, {0x0391, 0x03A1, 0x03B1}, {0x03A3, 0x03AB, 0x03C3}, {0x0400, 0x040F, 0x0450},
    {0x0410, 0x042F, 0x0430}, {0xFF21, 0xFF3A, 0xFF41},
};

// Single pairs outside the regular blocks.
constexpr char16_t kSinglePairs[][2] = {
    {0x0178, 0x00FF},
    {0x0386, 0x03AC},
    {0x038C, 0x03CC},
    {0x04C0, 0x04CF},
};

} // namespace

char16_t toLower(char16_t c)
{
    if (c < 0x80)
        return c >= 'A' && c <= 'Z' ? char16_t(c + 32) : c;
    for (const auto& block : kShiftedBlocks) {
        if (c >= block.upperFirst && c <= block.upperLast)
            return char16_t(c - block.upperFirst + block.lowerFirst);
    }
    for (const auto& block : kPairedBlocks) {
        if (c >= block.first && c <= block.last && ((c % 2 == 0) == block.upperIsEven))
            return char16_t(c + 1);
    }
    for (const auto& pair : kSinglePairs) {
        if (c == pair[0])
            return pair[1];
    }
    if (c == 0x0130) // capital I with dot above
        return u'i';
    return c;
}

char16_t toUpper(char16_t c)
{
    if (c < 0x80)
        return c >= 'a' && c <= 'z' ? char16_t(c - 32) : c;
    for (const auto& block : kShiftedBlocks) {
        const char16_t lowerLast = char16_t(block.lowerFirst + (block.upperLast - block.upperFirst));
        if (c >= block.lowerFirst && c <= lowerLast)
            return char16_t(c - block.lowerFirst + block.upperFirst);
    }
    for (const auto& block : kPairedBlocks) {
        if (c > block.first && c <= block.last && ((c % 2 == 0) != block.upperIsEven))
            return char16_t(c - 1);
    }
    for (const auto& pair : kSinglePairs) {
        if (c == pair[1])
            return pair[0];
    }
    switch (c) {
    case 0x0131: // dotless i
        return u'I';
    case 0x017F: // long s
        return u'S';
    case 0x03C2: // final sigma
        return 0x03A3;
    case 0x00B5: // micro sign
        return 0x039C;
    default:
        return c;
    }
}

namespace {

template <char16_t (*Map)(char16_t)> char mapAnsi(char c)
{
    const std::string_view in(&c, 1);
    const std::string out = utf16ToAnsi(std::u16string(1, Map(ansiToUtf16(in)[0])), c);
    return out.size() == 1 ? out[0] : c;
}

} // namespace

char toLower(char c)
{
    if (static_cast<unsigned char>(c) < 0x80)
        return c >= 'A' && c <= 'Z' ? char(c + 32) : c;
    return mapAnsi<static_cast<char16_t (*)(char16_t)>(toLower)>(c);
}

char toUpper(char c)
{
    if (static_cast<unsigned char>(c) < 0x80)
        return c >= 'a' && c <= 'z' ? char(c - 32) : c;
    return mapAnsi<static_cast<char16_t (*)(char16_t)>(toUpper)>(c);
}

int compareNoCase(std::u16string_view a, std::u16string_view b)
{
    const size_t n = a.size() < b.size() ? a.size() : b.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = toLower(a[i]);
        const int cb = toLower(b[i]);
        if (ca != cb)
            return ca - cb;
    }
    return a.size() < b.size() ? -1 : (a.size() > b.size() ? 1 : 0);
}

int compareNoCase(std::string_view ansiA, std::string_view ansiB)
{
    const size_t n = ansiA.size() < ansiB.size() ? ansiA.size() : ansiB.size();
    for (size_t i = 0; i < n; ++i) {
        const int ca = static_cast<unsigned char>(toLower(ansiA[i]));
        const int cb = static_cast<unsigned char>(toLower(ansiB[i]));
        if (ca != cb)
            return ca - cb;
    }
    return ansiA.size() < ansiB.size() ? -1 : (ansiA.size() > ansiB.size() ? 1 : 0);
}

} // namespace lx62::text
