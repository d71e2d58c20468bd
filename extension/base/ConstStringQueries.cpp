// The read-only members of the strings that only the host extension carries: character classes,
// searches, comparisons, number scanning and the conversions to tagged values and receivers.
#include "extension/base/CharacterClass.h"
#include "extension/base/FTaggedValue.h"
#include "extension/base/StringReceivers.h"
#include "platform/text/Text.h"
#include "sdk/strings/CodePage.h"
#include "sdk/strings/String.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>

namespace Korvat {

static_assert(sizeof(long) == 8, "the scanners read 64-bit numbers through long");

namespace {

// The text as stored, without converting a String's width (its text8()/text16() would).
std::string_view view8(const ConstString& s)
{
    if (s.isWide() || !s.rawBuffer()) {
        return {};
    }
    return {static_cast<const char8*>(s.rawBuffer()), static_cast<size_t>(s.length())};
}

std::u16string_view view16(const ConstString& s)
{
    if (!s.isWide() || !s.rawBuffer()) {
        return {};
    }
    return {static_cast<const char16*>(s.rawBuffer()), static_cast<size_t>(s.length())};
}

std::u16string wideCopy(const ConstString& s)
{
    return s.isWide() ? std::u16string(view16(s)) : lx62::text::ansiToUtf16(view8(s));
}

// One character on its own. Every "ANSI" byte has exactly one 16-bit unit; a 16-bit unit the
// code page cannot hold fails instead of becoming '?', which would then match a real '?'.
char16 widenAlone(char8 c)
{
    return lx62::text::ansiToUtf16(std::string_view(&c, 1))[0];
}

int32 signedValue(char8 c)
{
    return static_cast<signed char>(c);
}

int32 signedValue(char16 c)
{
    return c;
}

bool isDigitUnit(char8 c)
{
    return CharacterClass::isDigit8(c);
}

bool isDigitUnit(char16 c)
{
    return CharacterClass::isDigit16(c);
}

char8 lowerUnit(char8 c)
{
    return ConstString::toLower8(c);
}

char16 lowerUnit(char16 c)
{
    return ConstString::toLower16(c);
}

// _strnicmp and _wcsnicmp in the "C" locale fold A-Z only.
template <class Char> bool equalUnits(const Char* a, const Char* b, int32 n, bool ignoreCase)
{
    for (int32 i = 0; i < n; ++i) {
        Char ca = ignoreCase ? CharacterClass::toLowerAscii(a[i]) : a[i];
        Char cb = ignoreCase ? CharacterClass::toLowerAscii(b[i]) : b[i];
        if (ca != cb) {
            return false;
        }
    }
    return true;
}

// Positions i in [first, stop) walked up (or down from first to stop) where m units of `pattern`
// match within the text.
template <class Char>
int32 searchUnits(std::basic_string_view<Char> text, std::basic_string_view<Char> pattern, int32 m,
                  bool ignoreCase, int32 first, int32 stop, bool backwards)
{
    auto length = static_cast<int32>(text.size());
    auto matchesAt = [&](int32 i) {
        return static_cast<int64>(i) + m <= length &&
               equalUnits(text.data() + i, pattern.data(), m, ignoreCase);
    };
    if (backwards) {
        for (int32 i = first; i >= 0; --i) {
            if (matchesAt(i)) {
                return i;
            }
        }
    } else {
        for (int32 i = first; i < stop; ++i) {
            if (matchesAt(i)) {
                return i;
            }
        }
    }
    return -1;
}

int32 searchText(const ConstString& self, const ConstString& str, int32 n, int32 mode, int32 first,
                 int32 stop, bool backwards)
{
    int32 m = str.length();
    if (n >= 0 && n < m) {
        m = n;
    }
    if (self.isEmpty() || str.isEmpty() || m < 1) {
        return -1;
    }
    bool ignoreCase = mode != ConstString::kCaseSensitive;
    if (!self.isWide() && !str.isWide()) {
        return searchUnits(view8(self), view8(str), m, ignoreCase, first, stop, backwards);
    }
    std::u16string text = wideCopy(self);
    std::u16string pattern = wideCopy(str);
    return searchUnits<char16>(text, pattern, m, ignoreCase, first, stop, backwards);
}

// The two texts in one width: their own when they share it, else both 16-bit.
template <class Visit> auto inCommonWidth(const ConstString& a, const ConstString& b, Visit visit)
{
    if (!a.isWide() && !b.isWide()) {
        return visit(view8(a), view8(b));
    }
    if (a.isWide() && b.isWide()) {
        return visit(view16(a), view16(b));
    }
    std::u16string wideA = wideCopy(a);
    std::u16string wideB = wideCopy(b);
    return visit(std::u16string_view(wideA), std::u16string_view(wideB));
}

template <class Char> bool sameUnits(Char a, Char b, bool ignoreCase)
{
    return ignoreCase ? lowerUnit(a) == lowerUnit(b) : a == b;
}

template <class Char> int32 naturalCompareUnits(const Char* a, const Char* b, bool caseSensitive)
{
    if (!a) {
        return b ? -1 : 0;
    }
    if (!b) {
        return 1;
    }
    while (*a) {
        if (!*b) {
            return 1;
        }
        if (isDigitUnit(*a) && isDigitUnit(*b)) {
            int32 zerosA = 0;
            int32 zerosB = 0;
            for (; *a == '0'; ++a) {
                ++zerosA;
            }
            for (; *b == '0'; ++b) {
                ++zerosB;
            }
            int32 digitsA = 0;
            int32 digitsB = 0;
            while (isDigitUnit(a[digitsA])) {
                ++digitsA;
            }
            while (isDigitUnit(b[digitsB])) {
                ++digitsB;
            }
            if (digitsA != digitsB) {
                return digitsA - digitsB;
            }
            for (int32 i = 0; i < digitsA; ++i) {
                if (a[i] != b[i]) {
                    return signedValue(a[i]) - signedValue(b[i]);
                }
            }
            if (zerosA != zerosB) {
                return zerosA - zerosB;
            }
            a += digitsA;
            b += digitsB;
            continue;
        }
        int32 ca = signedValue(*a);
        int32 cb = signedValue(*b);
        if (!caseSensitive && ca >= 'a' && ca <= 'z') {
            ca -= 32;
        }
        if (!caseSensitive && cb >= 'a' && cb <= 'z') {
            cb -= 32;
        }
        if (ca != cb) {
            return ca - cb;
        }
        ++a;
        ++b;
    }
    return *b ? -1 : 0;
}

template <class Char> uint32 hashUnits(const Char* text, uint32 tableSize)
{
    if (!text || tableSize == 0) {
        return 0;
    }
    uint32 h = 0;
    for (; *text; ++text) {
        h = (h * 64 + static_cast<uint32>(signedValue(*text))) % tableSize;
    }
    return h;
}

// sscanf's one-item reads from each position in turn.
template <class Value, class Parse>
bool scanFrom(const char8* text, Value& value, bool scanToEnd, Parse parse)
{
    if (!text) {
        return false;
    }
    std::string_view whole(text);
    for (size_t at = 0; at < whole.size(); ++at) {
        size_t consumed = 0;
        auto number = parse(whole.substr(at), &consumed);
        if (consumed > 0) {
            value = static_cast<Value>(number);
            return true;
        }
        if (!scanToEnd) {
            break;
        }
    }
    return false;
}

std::string narrowed(const char16* text)
{
    return text ? lx62::text::utf16ToAnsi(std::u16string_view(text, lx62::text::length(text)))
                : std::string();
}

long parseSigned(std::string_view text, size_t* consumed)
{
    return lx62::text::parseLong(text, consumed, 10);
}

unsigned long parseUnsigned(std::string_view text, size_t* consumed)
{
    return lx62::text::parseUnsignedLong(text, consumed, 10);
}

unsigned long parseHexadecimal(std::string_view text, size_t* consumed)
{
    return lx62::text::parseUnsignedLong(text, consumed, 16);
}

} // namespace

// --- Construction and conversion ---------------------------------------------------------------

ConstString::ConstString(const ConstString& other, int32 offset)
    : buffer(other.buffer), length_(other.length_), wide(other.wide), reserved(0)
{
    if (offset > 0 && buffer) {
        auto skipped = static_cast<uint32>(std::min(offset, other.length()));
        buffer = static_cast<char8*>(buffer) + skipped * (wide ? sizeof(char16) : sizeof(char8));
        length_ = other.length_ - skipped;
    }
}

ConstString::ConstString(const FTaggedValue& value) : length_(0), wide(0), reserved(0)
{
    if (value.type() == FTaggedValue::kText8 && value.text8) {
        buffer = const_cast<char8*>(value.text8);
        length_ = static_cast<uint32>(::strnlen(value.text8, kMaxLength));
    } else if (value.type() == FTaggedValue::kText16 && value.text16) {
        buffer = const_cast<char16*>(value.text16);
        length_ = static_cast<uint32>(std::min<size_t>(lx62::text::length(value.text16), kMaxLength));
        wide = 1;
    } else if (value.type() == FTaggedValue::kText16) {
        wide = 1;
    }
}

void ConstString::toVariant(FTaggedValue& out) const
{
    out.empty();
    if (isWide()) {
        out.kind = FTaggedValue::kText16;
        out.text16 = text16();
    } else {
        out.kind = FTaggedValue::kText8;
        out.text8 = text8();
    }
}

void ConstString::writeToReceiver(IStringReceiver* receiver) const
{
    if (!receiver) {
        return;
    }
    if (isWide()) {
        receiver->setText16(text16());
    } else {
        receiver->setText8(text8());
    }
}

void ConstString::writeToResultReceiver(IStringResult* receiver) const
{
    if (!receiver) {
        return;
    }
    if (!isWide()) {
        receiver->setText(text8());
        return;
    }
    void* wideReceiver = nullptr;
    if (receiver->queryInterface(IStringReceiver::iid, &wideReceiver) == kResultOk && wideReceiver) {
        static_cast<IStringReceiver*>(wideReceiver)->setText16(text16());
        static_cast<IStringReceiver*>(wideReceiver)->release();
        return;
    }
    std::string narrow = lx62::text::utf16ToAnsi(view16(*this));
    receiver->setText(narrow.c_str());
}

void ConstString::toLengthPrefixedString(uint8* target) const
{
    if (!target) {
        return;
    }
    std::string narrow = isWide() ? lx62::text::utf16ToAnsi(view16(*this)) : std::string(view8(*this));
    if (isEmpty() || narrow.empty()) {
        target[0] = 0;
        return;
    }
    size_t n = std::min<size_t>(narrow.size(), 255);
    target[0] = static_cast<uint8>(n);
    std::memcpy(target + 1, narrow.data(), n);
    target[n + 1] = static_cast<uint8>(narrow.c_str()[n]);
}

// --- Character helpers -------------------------------------------------------------------------

char8 ConstString::toUpper8(char8 c)
{
    return c >= 'a' && c <= 'z' ? static_cast<char8>(c - 32) : lx62::text::toUpper(c);
}

char16 ConstString::toUpper16(char16 c)
{
    return lx62::text::toUpper(c);
}

bool ConstString::isCharSpace8(char8 c)
{
    return CharacterClass::isSpace8(c);
}

bool ConstString::isCharSpace16(char16 c)
{
    return c == 0x0020 || c == 0x00A0 || (c >= 0x2002 && c <= 0x200B) || c == 0x202F || c == 0x205F ||
           c == 0x3000;
}

bool ConstString::isCharAlpha8(char8 c)
{
    return CharacterClass::isAlpha8(c);
}

bool ConstString::isCharAlpha16(char16 c)
{
    return CharacterClass::isAlpha16(c);
}

bool ConstString::isCharAlphaNum8(char8 c)
{
    return CharacterClass::isAlphaNum8(c);
}

bool ConstString::isCharAlphaNum16(char16 c)
{
    return CharacterClass::isAlphaNum16(c);
}

bool ConstString::isCharDigit8(char8 c)
{
    return CharacterClass::isDigit8(c);
}

bool ConstString::isCharDigit16(char16 c)
{
    return CharacterClass::isDigit16(c);
}

bool ConstString::isCharAscii8(char8 c)
{
    return signedValue(c) >= 0;
}

bool ConstString::isCharAscii16(char16 c)
{
    return c < 128;
}

bool ConstString::isCharUpper8(char8 c)
{
    return !(c >= 'a' && c <= 'z') && lx62::text::toUpper(c) == c;
}

bool ConstString::isCharUpper16(char16 c)
{
    return lx62::text::toUpper(c) == c;
}

bool ConstString::isCharLower8(char8 c)
{
    return !(c >= 'A' && c <= 'Z') && lx62::text::toLower(c) == c;
}

bool ConstString::isCharLower16(char16 c)
{
    return lx62::text::toLower(c) == c;
}

uint32 ConstString::hashString8(const char8* text, uint32 tableSize)
{
    return hashUnits(text, tableSize);
}

uint32 ConstString::hashString16(const char16* text, uint32 tableSize)
{
    return hashUnits(text, tableSize);
}

int32 ConstString::naturalCompare8(const char8* a, const char8* b, bool caseSensitive)
{
    return naturalCompareUnits(a, b, caseSensitive);
}

int32 ConstString::naturalCompare16(const char16* a, const char16* b, bool caseSensitive)
{
    return naturalCompareUnits(a, b, caseSensitive);
}

// --- Queries -----------------------------------------------------------------------------------

bool ConstString::isDigit(int32 index) const
{
    if (isEmpty() || index < 0 || index >= length()) {
        return false;
    }
    return isWide() ? isDigitUnit(view16(*this)[index]) : isDigitUnit(view8(*this)[index]);
}

bool ConstString::testChar8(int32 index, char8 c) const
{
    if (index < 0) {
        return false;
    }
    if (index >= length() || !rawBuffer()) {
        return c == 0;
    }
    return isWide() ? view16(*this)[index] == widenAlone(c) : view8(*this)[index] == c;
}

bool ConstString::testChar16(int32 index, char16 c) const
{
    if (index < 0) {
        return false;
    }
    if (index >= length() || !rawBuffer()) {
        return c == 0;
    }
    if (isWide()) {
        return view16(*this)[index] == c;
    }
    std::optional<char8> narrow = CharacterClass::narrowAlone(c);
    return narrow && view8(*this)[index] == *narrow;
}

bool ConstString::isAsciiString() const
{
    if (isWide()) {
        auto text = view16(*this);
        return std::all_of(text.begin(), text.end(), [](char16 c) { return c < 128; });
    }
    auto text = view8(*this);
    return std::all_of(text.begin(), text.end(), [](char8 c) { return signedValue(c) >= 0; });
}

bool ConstString::isNormalized(int32 form) const
{
    if (!isWide() || form != 0) {
        return false;
    }
    return CharacterClass::precompose(view16(*this)).size() == static_cast<size_t>(length());
}

int32 ConstString::getTrailingNumberIndex(int32 width) const
{
    if (isEmpty()) {
        return -1;
    }
    int32 first = length();
    if (isWide()) {
        auto text = view16(*this);
        while (first > 0 && isDigitUnit(text[first - 1])) {
            --first;
        }
    } else {
        auto text = view8(*this);
        while (first > 0 && isDigitUnit(text[first - 1])) {
            --first;
        }
    }
    if (first == length() || (width != 0 && length() - first != width)) {
        return -1;
    }
    return first;
}

int64 ConstString::getTrailingNumber(int64 fallback) const
{
    int32 first = getTrailingNumberIndex(0);
    int64 value = 0;
    return first >= 0 && scanInt64(value, first, false) ? value : fallback;
}

int32 ConstString::findLast8(int32 startIndex, char8 c, int32 mode) const
{
    if (isEmpty()) {
        return -1;
    }
    if (isWide()) {
        return findLast16(startIndex, widenAlone(c), mode);
    }
    if (startIndex < 0 || startIndex > length()) {
        startIndex = length();
    }
    bool ignoreCase = mode != kCaseSensitive;
    auto text = view8(*this);
    for (int32 i = startIndex; i >= 0; --i) {
        char8 unit = i < length() ? text[i] : 0; // the terminator takes part
        if (sameUnits(unit, c, ignoreCase)) {
            return i;
        }
    }
    return -1;
}

int32 ConstString::findLast16(int32 startIndex, char16 c, int32 mode) const
{
    if (isEmpty()) {
        return -1;
    }
    if (!isWide()) {
        std::optional<char8> narrow = CharacterClass::narrowAlone(c);
        return narrow ? findLast8(startIndex, *narrow, mode) : -1;
    }
    if (startIndex < 0 || startIndex > length()) {
        startIndex = length();
    }
    bool ignoreCase = mode != kCaseSensitive;
    auto text = view16(*this);
    for (int32 i = startIndex; i >= 0; --i) {
        char16 unit = i < length() ? text[i] : 0;
        if (sameUnits(unit, c, ignoreCase)) {
            return i;
        }
    }
    return -1;
}

int32 ConstString::countOccurences8(char8 c, int32 startIndex, int32 mode) const
{
    if (isWide()) {
        return countOccurences16(widenAlone(c), startIndex, mode);
    }
    int32 count = 0;
    for (int32 at = findNext8(startIndex, c, mode != kCaseSensitive); at >= 0;
         at = findNext8(at + 1, c, mode != kCaseSensitive)) {
        ++count;
    }
    return count;
}

int32 ConstString::countOccurences16(char16 c, int32 startIndex, int32 mode) const
{
    if (!isWide()) {
        std::optional<char8> narrow = CharacterClass::narrowAlone(c);
        return narrow ? countOccurences8(*narrow, startIndex, mode) : -1;
    }
    int32 count = 0;
    for (int32 at = findNext16(startIndex, c, mode != kCaseSensitive); at >= 0;
         at = findNext16(at + 1, c, mode != kCaseSensitive)) {
        ++count;
    }
    return count;
}

int32 ConstString::findNext(int32 startIndex, const ConstString& str, int32 n, int32 mode,
                            int32 endIndex) const
{
    int32 stop = endIndex >= 0 && endIndex < length() ? endIndex + 1 : length();
    return searchText(*this, str, n, mode, std::max(startIndex, 0), stop, false);
}

int32 ConstString::findPrev(int32 startIndex, const ConstString& str, int32 n, int32 mode) const
{
    if (startIndex < 0 || startIndex >= length()) {
        startIndex = length() - 1;
    }
    return searchText(*this, str, n, mode, startIndex, 0, true);
}

bool ConstString::contains(const ConstString& str, int32 mode) const
{
    return findNext(0, str, -1, mode, -1) != -1;
}

bool ConstString::startsWith(const ConstString& str, int32 mode) const
{
    if (str.isEmpty()) {
        return isEmpty();
    }
    if (isEmpty() || length() < str.length()) {
        return false;
    }
    bool ignoreCase = mode != kCaseSensitive;
    return inCommonWidth(*this, str, [&](auto text, auto prefix) {
        for (size_t i = 0; i < prefix.size(); ++i) {
            if (!sameUnits(text[i], prefix[i], ignoreCase)) {
                return false;
            }
        }
        return true;
    });
}

bool ConstString::endsWith(const ConstString& str, int32 mode) const
{
    if (str.isEmpty()) {
        return isEmpty();
    }
    if (isEmpty() || length() < str.length()) {
        return false;
    }
    bool ignoreCase = mode != kCaseSensitive;
    return inCommonWidth(*this, str, [&](auto text, auto suffix) {
        size_t offset = text.size() - suffix.size();
        for (size_t i = 0; i < suffix.size(); ++i) {
            if (!sameUnits(text[offset + i], suffix[i], ignoreCase)) {
                return false;
            }
        }
        return true;
    });
}

int32 ConstString::getFirstDifferent(const ConstString& str, int32 mode) const
{
    bool ignoreCase = mode != kCaseSensitive;
    return inCommonWidth(*this, str, [&](auto a, auto b) {
        using Char = typename decltype(a)::value_type;
        size_t shorter = std::min(a.size(), b.size());
        for (size_t i = 0; i <= shorter; ++i) {
            Char ca = i < a.size() ? a[i] : Char(0);
            Char cb = i < b.size() ? b[i] : Char(0);
            if (!sameUnits(ca, cb, ignoreCase)) {
                return static_cast<int32>(i);
            }
        }
        return int32(-1);
    });
}

int32 ConstString::naturalCompare(const ConstString& str, int32 mode) const
{
    if (str.isEmpty()) {
        return isEmpty() ? 0 : 1;
    }
    if (isEmpty()) {
        return -1;
    }
    bool caseSensitive = mode == kCaseSensitive;
    return inCommonWidth(*this, str, [&](auto a, auto b) {
        // Views of terminated texts (the buffers or the converted copies).
        return naturalCompareUnits(a.data(), b.data(), caseSensitive);
    });
}

bool ConstString::extract(String& result, int32 index, int32 n) const
{
    if (isEmpty() || index < 0 || index >= length()) {
        return false;
    }
    if (n < 0 || n > length() - index) {
        n = length() - index;
    }
    // Built apart first: the result may be this string itself.
    String part = isWide() ? String(view16(*this).data() + index, n, false)
                           : String(view8(*this).data() + index, n, false);
    result.swapContent(part);
    return true;
}

// --- Number scanning ---------------------------------------------------------------------------

bool String::scanInt64_8(const char8* text, int64& value, bool scanToEnd)
{
    return scanFrom(text, value, scanToEnd, parseSigned);
}

bool String::scanUInt64_8(const char8* text, uint64& value, bool scanToEnd)
{
    return scanFrom(text, value, scanToEnd, parseUnsigned);
}

bool String::scanHex_8(const char8* text, uint8& value, bool scanToEnd)
{
    uint32 number = 0;
    if (!scanFrom(text, number, scanToEnd, parseHexadecimal)) {
        return false;
    }
    value = static_cast<uint8>(number & 0xFF);
    return true;
}

bool String::scanInt64_16(const char16* text, int64& value, bool scanToEnd)
{
    std::string narrow = narrowed(text);
    return !narrow.empty() && scanInt64_8(narrow.c_str(), value, scanToEnd);
}

bool String::scanUInt64_16(const char16* text, uint64& value, bool scanToEnd)
{
    std::string narrow = narrowed(text);
    return !narrow.empty() && scanUInt64_8(narrow.c_str(), value, scanToEnd);
}

bool String::scanHex_16(const char16* text, uint8& value, bool scanToEnd)
{
    std::string narrow = narrowed(text);
    return !narrow.empty() && scanHex_8(narrow.c_str(), value, scanToEnd);
}

bool ConstString::scanInt64(int64& value, int32 offset, bool scanToEnd) const
{
    if (isEmpty() || offset < 0 || offset >= length()) {
        return false;
    }
    return isWide() ? String::scanInt64_16(view16(*this).data() + offset, value, scanToEnd)
                    : String::scanInt64_8(view8(*this).data() + offset, value, scanToEnd);
}

bool ConstString::scanUInt64(uint64& value, int32 offset, bool scanToEnd) const
{
    if (isEmpty() || offset < 0 || offset >= length()) {
        return false;
    }
    return isWide() ? String::scanUInt64_16(view16(*this).data() + offset, value, scanToEnd)
                    : String::scanUInt64_8(view8(*this).data() + offset, value, scanToEnd);
}

bool ConstString::scanHex(uint8& value, int32 offset, bool scanToEnd) const
{
    if (isEmpty() || offset < 0 || offset >= length()) {
        return false;
    }
    return isWide() ? String::scanHex_16(view16(*this).data() + offset, value, scanToEnd)
                    : String::scanHex_8(view8(*this).data() + offset, value, scanToEnd);
}

bool ConstString::scanInt32(int32& value, int32 offset, bool scanToEnd) const
{
    int64 wideValue = 0;
    if (!scanInt64(wideValue, offset, scanToEnd)) {
        return false;
    }
    value = static_cast<int32>(static_cast<uint32>(static_cast<uint64>(wideValue) & 0xFFFFFFFFu));
    return true;
}

bool ConstString::scanUInt32(uint32& value, int32 offset, bool scanToEnd) const
{
    uint64 wideValue = 0;
    if (!scanUInt64(wideValue, offset, scanToEnd)) {
        return false;
    }
    value = static_cast<uint32>(wideValue & 0xFFFFFFFFu);
    return true;
}

} // namespace Korvat
