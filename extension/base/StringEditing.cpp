// The editing members of String that only the host extension carries: appending, inserting,
// replacing and removing, character sets, trimming, case, formatting, numbered names, tagged
// values and ownership transfers.
#include "extension/base/CharacterClass.h"
#include "extension/base/FTaggedValue.h"
#include "platform/text/Text.h"
#include "sdk/strings/CodePage.h"
#include "sdk/strings/String.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace Korvat {

namespace {

constexpr char8 kEmpty8[] = "";
constexpr char16 kEmpty16[] = u"";

// The used part of an argument text: all of it for n < 0, else at most n characters (read no
// further than that, so a counted argument need not be terminated).
std::string_view used8(const char8* text, int32 n)
{
    if (!text) {
        return {};
    }
    size_t limit = n < 0 ? ConstString::kMaxLength : static_cast<size_t>(n);
    return {text, ::strnlen(text, limit)};
}

std::u16string_view used16(const char16* text, int32 n)
{
    if (!text) {
        return {};
    }
    size_t limit = n < 0 ? ConstString::kMaxLength : static_cast<size_t>(n);
    size_t length = 0;
    while (length < limit && text[length]) {
        ++length;
    }
    return {text, length};
}

std::u16string widened(std::string_view text)
{
    return lx62::text::ansiToUtf16(text);
}

std::optional<std::string> narrowStrict(std::u16string_view text)
{
    std::string narrow;
    for (char16 c : text) {
        std::optional<char8> one = CharacterClass::narrowAlone(c);
        if (!one) {
            return std::nullopt;
        }
        narrow.push_back(*one);
    }
    return narrow;
}

int32 size32(size_t size)
{
    return static_cast<int32>(std::min<size_t>(size, ConstString::kMaxLength + 1u));
}

template <class Char> bool inGroup(Char c, int32 group)
{
    if constexpr (sizeof(Char) == 1) {
        return group == 0   ? CharacterClass::isSpace8(c)
               : group == 1 ? !CharacterClass::isAlphaNum8(c)
                            : !CharacterClass::isAlpha8(c);
    } else {
        return group == 0   ? CharacterClass::isSpace16(c)
               : group == 1 ? !CharacterClass::isAlphaNum16(c)
                            : !CharacterClass::isAlpha16(c);
    }
}

// Keeps the characters for which `keep` answers true, in order; answers the new length.
template <class Char, class Keep> int32 keepUnits(Char* text, int32 length, Keep keep)
{
    int32 kept = 0;
    for (int32 i = 0; i < length; ++i) {
        if (keep(text[i])) {
            text[kept++] = text[i];
        }
    }
    return kept;
}

// "%lf" without the zeros that end the fraction, keeping one digit after the point.
std::string floatText(double value)
{
    std::string text = lx62::text::format("%lf", value);
    size_t point = text.rfind('.');
    if (point != std::string::npos) {
        size_t end = text.size();
        while (end > point + 2 && text[end - 1] == '0') {
            --end;
        }
        text.resize(end);
    }
    return text;
}

} // namespace

// --- Internals ---------------------------------------------------------------------------------

bool String::splice(int32 index, int32 removed, const void* units, int32 count)
{
    const size_t unit = isWide() ? sizeof(char16) : sizeof(char8);
    const int64 oldLength = length_;
    const int64 newLength = oldLength - removed + count;
    if (index < 0 || removed < 0 || count < 0 || index + static_cast<int64>(removed) > oldLength ||
        newLength > static_cast<int64>(kMaxLength)) {
        return false;
    }
    // An argument inside the buffer would move or vanish with it.
    std::string copy;
    if (units && count > 0 && buffer) {
        auto* begin = static_cast<const char*>(buffer);
        auto* at = static_cast<const char*>(units);
        if (at >= begin && at < begin + (oldLength + 1) * unit) {
            copy.assign(at, static_cast<size_t>(count) * unit);
            units = copy.data();
        }
    }
    if (newLength == 0) {
        freeBuffer();
        return true;
    }
    const size_t tailBytes = static_cast<size_t>(oldLength - index - removed) * unit;
    const size_t from = static_cast<size_t>(index + removed) * unit;
    const size_t to = static_cast<size_t>(index + count) * unit;
    if (newLength > oldLength || !buffer) {
        if (!resize(static_cast<int32>(newLength), isWide())) {
            return false;
        }
        auto* data = static_cast<char*>(buffer);
        std::memmove(data + to, data + from, tailBytes);
    } else {
        std::memmove(static_cast<char*>(buffer) + to, static_cast<char*>(buffer) + from, tailBytes);
        // A failed shrink keeps the larger buffer, which still holds the text.
        resize(static_cast<int32>(newLength), isWide());
    }
    auto* data = static_cast<char*>(buffer);
    if (count > 0) {
        std::memcpy(data + static_cast<size_t>(index) * unit, units, static_cast<size_t>(count) * unit);
    }
    std::memset(data + static_cast<size_t>(newLength) * unit, 0, unit);
    length_ = static_cast<uint32>(newLength);
    return true;
}

bool String::acceptsWide()
{
    return isWide() || toWideString(CodePage::kAnsi);
}

// --- Construction and tagged values ------------------------------------------------------------

String::String(const FTaggedValue& value)
{
    wide = 1;
    fromVariant(value);
}

void String::toVariant(FTaggedValue& out) const
{
    out.empty();
    out.kind = isWide() ? FTaggedValue::kText16 : FTaggedValue::kText8;
    out.text8 = static_cast<const char8*>(buffer);
}

bool String::fromVariant(const FTaggedValue& value)
{
    switch (value.type()) {
    case FTaggedValue::kInteger:
        printInt64(value.intValue);
        return true;
    case FTaggedValue::kFloat:
        printFloat(value.floatValue);
        return true;
    case FTaggedValue::kText8:
        assign8(value.text8);
        return true;
    case FTaggedValue::kText16:
        assign16(value.text16);
        return true;
    default:
        if (!isEmpty()) {
            freeBuffer();
        }
        return false;
    }
}

void String::passToVariant(FTaggedValue& out)
{
    out.empty();
    if (buffer) {
        out.kind = static_cast<uint16>((isWide() ? FTaggedValue::kText16 : FTaggedValue::kText8) |
                                       FTaggedValue::kOwner);
        out.text8 = static_cast<const char8*>(std::exchange(buffer, nullptr));
        length_ = 0;
    } else if (isWide()) {
        out.kind = FTaggedValue::kText16;
        out.text16 = kEmpty16;
    } else {
        out.kind = FTaggedValue::kText8;
        out.text8 = kEmpty8;
    }
}

// --- Appending, inserting, replacing -----------------------------------------------------------

String& String::append8(const char8* text, int32 n)
{
    if (text && text == buffer) {
        return *this;
    }
    if (isEmpty()) {
        return assign8(text, n);
    }
    std::string_view used = used8(text, n);
    if (isWide()) {
        std::u16string converted = widened(used);
        splice(length(), 0, converted.data(), size32(converted.size()));
    } else {
        splice(length(), 0, used.data(), size32(used.size()));
    }
    return *this;
}

String& String::append16(const char16* text, int32 n)
{
    if (text && text == buffer) {
        return *this;
    }
    if (isEmpty()) {
        return assign16(text, n);
    }
    std::u16string_view used = used16(text, n);
    if (!used.empty() && acceptsWide()) {
        splice(length(), 0, used.data(), size32(used.size()));
    }
    return *this;
}

String& String::appendChars8(char8 c, int32 n)
{
    // A terminator cannot be part of the text.
    if (n <= 0 || c == 0) {
        return *this;
    }
    if (n == 1) {
        char8 text[2] = {c, 0};
        return append8(text);
    }
    if (static_cast<int64>(length()) + n > kMaxLength) {
        return *this;
    }
    if (isEmpty()) {
        freeBuffer();
        wide = 0;
    }
    if (isWide()) {
        std::u16string copies(static_cast<size_t>(n), lx62::text::ansiToUtf16(std::string_view(&c, 1))[0]);
        splice(length(), 0, copies.data(), n);
    } else {
        std::string copies(static_cast<size_t>(n), c);
        splice(length(), 0, copies.data(), n);
    }
    return *this;
}

String& String::appendChars16(char16 c, int32 n)
{
    if (n <= 0 || c == 0) {
        return *this;
    }
    if (n == 1) {
        char16 text[2] = {c, 0};
        return append16(text);
    }
    if (static_cast<int64>(length()) + n > kMaxLength) {
        return *this;
    }
    if (isEmpty()) {
        freeBuffer();
        wide = 1;
    }
    if (acceptsWide()) {
        std::u16string copies(static_cast<size_t>(n), c);
        splice(length(), 0, copies.data(), n);
    }
    return *this;
}

String& String::appendString(const ConstString& str, int32 n)
{
    return str.isWide() ? append16(static_cast<const char16*>(str.rawBuffer()), n)
                        : append8(static_cast<const char8*>(str.rawBuffer()), n);
}

String& String::insertAt8(int32 index, const char8* text, int32 n)
{
    std::string_view used = used8(text, n);
    if (index < 0 || index > length() || used.empty()) {
        return *this;
    }
    if (isEmpty()) {
        return assign8(used.data(), size32(used.size()), false);
    }
    if (isWide()) {
        std::u16string converted = widened(used);
        splice(index, 0, converted.data(), size32(converted.size()));
    } else {
        splice(index, 0, used.data(), size32(used.size()));
    }
    return *this;
}

String& String::insertAt16(int32 index, const char16* text, int32 n)
{
    std::u16string_view used = used16(text, n);
    if (index < 0 || index > length() || used.empty()) {
        return *this;
    }
    if (isEmpty()) {
        return assign16(used.data(), size32(used.size()), false);
    }
    if (acceptsWide()) {
        splice(index, 0, used.data(), size32(used.size()));
    }
    return *this;
}

String& String::insertAtString(int32 index, const ConstString& str, int32 n)
{
    return str.isWide() ? insertAt16(index, static_cast<const char16*>(str.rawBuffer()), n)
                        : insertAt8(index, static_cast<const char8*>(str.rawBuffer()), n);
}

String& String::replace8(int32 index, int32 count, const char8* text, int32 n)
{
    if (index < 0 || index > length() || !text) {
        return *this;
    }
    if (count < 0 || count > length() - index) {
        count = length() - index;
    }
    if (count == 0) {
        return *this;
    }
    std::string_view used = used8(text, n);
    if (isWide()) {
        std::u16string converted = widened(used);
        splice(index, count, converted.data(), size32(converted.size()));
    } else {
        splice(index, count, used.data(), size32(used.size()));
    }
    return *this;
}

String& String::replace16(int32 index, int32 count, const char16* text, int32 n)
{
    if (index < 0 || index > length() || !text) {
        return *this;
    }
    if (count < 0 || count > length() - index) {
        count = length() - index;
    }
    if (count == 0) {
        return *this;
    }
    std::u16string_view used = used16(text, n);
    if (acceptsWide()) {
        splice(index, count, used.data(), size32(used.size()));
    }
    return *this;
}

String& String::replaceString(int32 index, int32 count, const ConstString& str, int32 n)
{
    return str.isWide() ? replace16(index, count, static_cast<const char16*>(str.rawBuffer()), n)
                        : replace8(index, count, static_cast<const char8*>(str.rawBuffer()), n);
}

int32 String::replaceAll8(const char8* find, const char8* replacement, bool all)
{
    if (!find || !replacement) {
        return 0;
    }
    if (isWide()) {
        std::u16string wideFind = widened(find);
        std::u16string wideReplacement = widened(replacement);
        return replaceAll16(wideFind.c_str(), wideReplacement.c_str(), all);
    }
    // Copies: either text may lie in the buffer that the first replacement changes.
    std::string pattern(find);
    std::string with(replacement);
    int32 replaced = 0;
    for (int32 at = findNext(0, ConstString(pattern.c_str())); at >= 0;
         at = findNext(at + size32(with.size()), ConstString(pattern.c_str()))) {
        if (!splice(at, size32(pattern.size()), with.data(), size32(with.size()))) {
            break;
        }
        ++replaced;
        if (!all) {
            break;
        }
    }
    return replaced;
}

int32 String::replaceAll16(const char16* find, const char16* replacement, bool all)
{
    if (!find || !replacement || !acceptsWide()) {
        return 0;
    }
    std::u16string pattern(find);
    std::u16string with(replacement);
    int32 replaced = 0;
    for (int32 at = findNext(0, ConstString(pattern.c_str())); at >= 0;
         at = findNext(at + size32(with.size()), ConstString(pattern.c_str()))) {
        if (!splice(at, size32(pattern.size()), with.data(), size32(with.size()))) {
            break;
        }
        ++replaced;
        if (!all) {
            break;
        }
    }
    return replaced;
}

bool String::removeSubString(const ConstString& str)
{
    // A copy: str may be a view of this string.
    String pattern(str);
    bool removed = false;
    for (int32 at = findNext(0, pattern); at >= 0; at = findNext(0, pattern)) {
        if (!splice(at, pattern.length(), nullptr, 0)) {
            break;
        }
        removed = true;
    }
    return removed;
}

String& String::remove(int32 index, int32 n)
{
    if (isEmpty() || index < 0 || index >= length() || n == 0) {
        return *this;
    }
    if (n < 0 || n > length() - index) {
        n = length() - index;
    }
    splice(index, n, nullptr, 0);
    return *this;
}

// --- Characters and character sets -------------------------------------------------------------

bool String::setChar8(int32 index, char8 c)
{
    if (index < 0) {
        return false;
    }
    if (index == length() && c == 0) {
        return true;
    }
    if (index >= length()) {
        int32 extended = c == 0 ? index : index + 1;
        if (!resize(extended, isWide(), true)) {
            return false;
        }
        length_ = static_cast<uint32>(extended);
        if (c == 0) {
            return true;
        }
    }
    if (isWide()) {
        static_cast<char16*>(buffer)[index] = lx62::text::ansiToUtf16(std::string_view(&c, 1))[0];
    } else {
        static_cast<char8*>(buffer)[index] = c;
    }
    if (c == 0) {
        int32 cut = index;
        resize(cut, isWide());
        length_ = static_cast<uint32>(cut);
    }
    return true;
}

bool String::replaceChars8(const char8* set, char8 replacement)
{
    if (isEmpty() || !set) {
        return false;
    }
    if (isWide()) {
        std::u16string wideSet = widened(set);
        char16 wideReplacement = replacement == 0 ? u' ' : widened(std::string_view(&replacement, 1))[0];
        return replaceChars16(wideSet.c_str(), wideReplacement);
    }
    char8 with = replacement == 0 ? ' ' : replacement;
    std::string_view members(set);
    bool changed = false;
    auto* text = static_cast<char8*>(buffer);
    for (int32 i = 0; i < length(); ++i) {
        if (members.find(text[i]) != std::string_view::npos) {
            text[i] = with;
            changed = true;
        }
    }
    return changed;
}

bool String::replaceChars16(const char16* set, char16 replacement)
{
    if (isEmpty() || !set) {
        return false;
    }
    if (!isWide()) {
        std::optional<std::string> narrowSet = narrowStrict(set);
        if (!narrowSet || narrowSet->size() > 1) {
            return false;
        }
        std::optional<char8> narrowReplacement = CharacterClass::narrowAlone(replacement);
        if (!narrowReplacement) {
            return false;
        }
        return replaceChars8(narrowSet->c_str(), *narrowReplacement);
    }
    char16 with = replacement == 0 ? u' ' : replacement;
    std::u16string_view members(set);
    bool changed = false;
    auto* text = static_cast<char16*>(buffer);
    for (int32 i = 0; i < length(); ++i) {
        if (members.find(text[i]) != std::u16string_view::npos) {
            text[i] = with;
            changed = true;
        }
    }
    return changed;
}

bool String::removeChars8(const char8* set)
{
    if (isEmpty() || !set) {
        return true;
    }
    if (isWide()) {
        std::u16string wideSet = widened(set);
        return removeChars16(wideSet.c_str());
    }
    std::string_view members(set);
    int32 kept = keepUnits(static_cast<char8*>(buffer), length(),
                           [&](char8 c) { return members.find(c) == std::string_view::npos; });
    return splice(kept, length() - kept, nullptr, 0);
}

bool String::removeChars16(const char16* set)
{
    if (isEmpty() || !set) {
        return true;
    }
    if (!isWide()) {
        std::optional<std::string> narrowSet = narrowStrict(set);
        return narrowSet && removeChars8(narrowSet->c_str());
    }
    std::u16string_view members(set);
    int32 kept = keepUnits(static_cast<char16*>(buffer), length(),
                           [&](char16 c) { return members.find(c) == std::u16string_view::npos; });
    return splice(kept, length() - kept, nullptr, 0);
}

bool String::trim(int32 group)
{
    if (isEmpty() || group < 0 || group > 2) {
        return false;
    }
    auto cut = [&](auto* text) {
        int32 first = 0;
        int32 end = length();
        while (first < end && inGroup(text[first], group)) {
            ++first;
        }
        while (end > first && inGroup(text[end - 1], group)) {
            --end;
        }
        if (first == 0 && end == length()) {
            return false;
        }
        std::copy(text + first, text + end, text);
        return splice(end - first, length() - (end - first), nullptr, 0);
    };
    return isWide() ? cut(static_cast<char16*>(buffer)) : cut(static_cast<char8*>(buffer));
}

bool String::removeChars(int32 group)
{
    if (isEmpty() || group < 0 || group > 2) {
        return false;
    }
    int32 kept =
        isWide()
            ? keepUnits(static_cast<char16*>(buffer), length(), [&](char16 c) { return !inGroup(c, group); })
            : keepUnits(static_cast<char8*>(buffer), length(), [&](char8 c) { return !inGroup(c, group); });
    if (kept == length()) {
        return false;
    }
    return splice(kept, length() - kept, nullptr, 0);
}

void String::toLowerAt(int32 index)
{
    if (!buffer || index < 0 || index >= length()) {
        return;
    }
    if (isWide()) {
        auto* text = static_cast<char16*>(buffer);
        text[index] = lx62::text::toLower(text[index]);
    } else {
        auto* text = static_cast<char8*>(buffer);
        text[index] = ConstString::toLower8(text[index]);
    }
}

void String::toUpperAt(int32 index)
{
    if (!buffer || index < 0 || index >= length()) {
        return;
    }
    if (isWide()) {
        auto* text = static_cast<char16*>(buffer);
        text[index] = lx62::text::toUpper(text[index]);
    } else {
        auto* text = static_cast<char8*>(buffer);
        text[index] = ConstString::toUpper8(text[index]);
    }
}

void String::toLower()
{
    for (int32 i = 0; i < length(); ++i) {
        toLowerAt(i);
    }
}

void String::toUpper()
{
    for (int32 i = 0; i < length(); ++i) {
        toUpperAt(i);
    }
}

String& String::fill8(char8 c, int32 n)
{
    if (n < 0) {
        return *this;
    }
    if (n == 0 || c == 0) {
        resize(0, false);
        return *this;
    }
    if (resize(n, false)) {
        std::memset(buffer, c, static_cast<size_t>(n));
        length_ = static_cast<uint32>(n);
    }
    return *this;
}

String& String::fill16(char16 c, int32 n)
{
    if (n < 0) {
        return *this;
    }
    if (n == 0 || c == 0) {
        resize(0, true);
        return *this;
    }
    if (resize(n, true)) {
        std::fill_n(static_cast<char16*>(buffer), n, c);
        length_ = static_cast<uint32>(n);
    }
    return *this;
}

// --- Formatting and numbers --------------------------------------------------------------------

String& String::printf16(const char16* format, ...)
{
    va_list args;
    va_start(args, format);
    vprintf16(format, args);
    va_end(args);
    return *this;
}

String& String::vprintf16(const char16* format, va_list args)
{
    std::u16string formatted = format ? lx62::text::vformatWide(format, args) : std::u16string();
    if (formatted.size() > static_cast<size_t>(kPrintfLimit)) {
        formatted.resize(static_cast<size_t>(kPrintfLimit));
        // Half a surrogate pair is no character.
        if (formatted.back() >= 0xD800 && formatted.back() <= 0xDBFF) {
            formatted.pop_back();
        }
    }
    return assign16(formatted.c_str(), size32(formatted.size()), false);
}

String& String::vprintf8(const char8* format, va_list args)
{
    std::string formatted = format ? lx62::text::vformat(format, args) : std::string();
    if (formatted.size() > static_cast<size_t>(kPrintfLimit)) {
        formatted.resize(static_cast<size_t>(kPrintfLimit));
    }
    return assign8(formatted.c_str(), size32(formatted.size()), false);
}

String& String::printInt64(int64 value)
{
    if (isWide()) {
        return printf16(u"%lld", static_cast<long long>(value));
    }
    return printf("%lld", static_cast<long long>(value));
}

String& String::printFloat(double value)
{
    std::string text = floatText(value);
    if (isWide()) {
        std::u16string wideText = widened(text);
        return assign16(wideText.c_str(), size32(wideText.size()), false);
    }
    return assign8(text.c_str(), size32(text.size()), false);
}

bool String::incrementTrailingNumber(uint32 width, char16 separator, int32 minNumber, bool applyOnlyFormat)
{
    if (width > 32) {
        return false;
    }
    int64 number = 1;
    int32 digits = getTrailingNumberIndex(0);
    if (digits >= 0) {
        int64 read = 0;
        if (scanInt64(read, digits, false)) {
            number = read;
            // The run saturates at the largest value, which stays as it is.
            if (!applyOnlyFormat && number < INT64_MAX) {
                ++number;
            }
        }
        int32 cut = digits;
        if (separator != 0 && digits > 0 && testChar16(digits - 1, separator)) {
            cut = digits - 1;
        }
        remove(cut, -1);
    }
    number = std::max<int64>(number, minNumber);
    // Printed in full, not cut to 32 bits: "Take4294967295" continues with 4294967296.
    std::string digitsText =
        lx62::text::format("%0*llu", static_cast<int>(width), static_cast<unsigned long long>(number));
    std::u16string suffix;
    if (separator != 0 && !isEmpty()) {
        suffix.push_back(separator);
    }
    suffix += widened(digitsText);
    std::optional<std::string> narrowSuffix = isWide() ? std::nullopt : narrowStrict(suffix);
    if (narrowSuffix) {
        append8(narrowSuffix->c_str());
    } else {
        append16(suffix.c_str());
    }
    return true;
}

// --- Ownership ---------------------------------------------------------------------------------

void String::swapContent(String& other)
{
    if (&other == this) {
        return;
    }
    std::swap(buffer, other.buffer);
    uint32 length = length_;
    length_ = other.length_;
    other.length_ = length;
    uint32 isWide = wide;
    wide = other.wide;
    other.wide = isWide;
}

void String::take(String& other)
{
    if (&other == this) {
        return;
    }
    freeBuffer();
    buffer = std::exchange(other.buffer, nullptr);
    length_ = other.length_;
    wide = other.wide;
    other.length_ = 0;
}

void* String::pass()
{
    length_ = 0;
    return std::exchange(buffer, nullptr);
}

void String::takeBuffer(void* newBuffer, bool isWide)
{
    if (newBuffer != buffer) {
        freeBuffer();
        buffer = newBuffer;
    }
    wide = isWide ? 1 : 0;
    updateLength();
}

String& String::fromLengthPrefixedString(const uint8* p)
{
    if (!p) {
        return assign8(nullptr);
    }
    auto* text = reinterpret_cast<const char8*>(p + 1);
    return assign8(text, static_cast<int32>(::strnlen(text, p[0])), false);
}

String& String::fromUTF8(const char8* text)
{
    assign8(text);
    toWideString(CodePage::kUtf8);
    return *this;
}

bool String::normalize(int32 form)
{
    if (!isWide()) {
        return false;
    }
    if (!buffer) {
        return true;
    }
    if (form != 0) {
        return false;
    }
    std::u16string folded = CharacterClass::precompose(std::u16string_view(wideBuffer(), length_));
    if (folded.size() == length_) {
        return true;
    }
    auto* fresh = static_cast<char16*>(std::malloc((folded.size() + 1) * sizeof(char16)));
    if (!fresh) {
        return false;
    }
    std::memcpy(fresh, folded.c_str(), (folded.size() + 1) * sizeof(char16));
    adopt(fresh, true);
    return true;
}

} // namespace Korvat
