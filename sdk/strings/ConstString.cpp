#include "sdk/strings/ConstString.h"

#include "platform/text/Text.h"
#include "sdk/strings/CodePage.h"

#include <cstring>
#include <string>
#include <type_traits>

namespace Korvat {

namespace {

constexpr char8 kEmpty8[] = "";
constexpr char16 kEmpty16[] = u"";

template <class Char> uint32 unitValue(Char c)
{
    return static_cast<std::make_unsigned_t<Char>>(c);
}

template <class Char> Char foldAZ(Char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<Char>(c + 32) : c;
}

// Sign of the comparison of the first n units (all for n < 0) of two terminated texts.
template <class Char> int32 compareUnits(const Char* a, const Char* b, int32 n, bool ignoreCase)
{
    for (int32 i = 0; n < 0 || i < n; ++i) {
        Char ca = ignoreCase ? foldAZ(a[i]) : a[i];
        Char cb = ignoreCase ? foldAZ(b[i]) : b[i];
        if (ca != cb) {
            return unitValue(ca) < unitValue(cb) ? -1 : 1;
        }
        if (ca == 0) {
            return 0;
        }
    }
    return 0;
}

template <class Char, class Lower>
int32 findUnit(const Char* text, int32 length, int32 start, Char c, bool ignoreCase, int32 end, Lower lower)
{
    int32 stop = end >= 0 && end < length ? end + 1 : length;
    Char wanted = ignoreCase ? lower(c) : c;
    for (int32 i = start < 0 ? 0 : start; i < stop; ++i) {
        Char unit = ignoreCase ? lower(text[i]) : text[i];
        if (unit == wanted) {
            return i;
        }
    }
    return -1;
}

std::u16string widened(const ConstString& s)
{
    return CodePage::toWide(std::string_view(s.text8(), static_cast<size_t>(s.length()))).value_or(u"");
}

} // namespace

ConstString::ConstString(const char8* text)
    : buffer(const_cast<char8*>(text)), length_(text ? std::strlen(text) & kMaxLength : 0), wide(0),
      reserved(0)
{
}

ConstString::ConstString(const char16* text)
    : buffer(const_cast<char16*>(text)), length_(lx62::text::length(text) & kMaxLength), wide(1), reserved(0)
{
}

const char8* ConstString::text8() const
{
    return !wide && buffer ? narrowBuffer() : kEmpty8;
}

const char16* ConstString::text16() const
{
    return wide && buffer ? wideBuffer() : kEmpty16;
}

char8 ConstString::charAt8(int32 index) const
{
    return !wide && buffer && index >= 0 && index < length() ? narrowBuffer()[index] : 0;
}

char16 ConstString::charAt16(int32 index) const
{
    return wide && buffer && index >= 0 && index < length() ? wideBuffer()[index] : 0;
}

int32 ConstString::compare(const ConstString& other, int32 n, bool ignoreCase) const
{
    return compareAt(0, other, n, ignoreCase);
}

int32 ConstString::compareAt(int32 index, const ConstString& other, int32 n, bool ignoreCase) const
{
    if (n == 0) {
        return 0;
    }
    if (other.isEmpty()) {
        return isEmpty() ? 0 : 1;
    }
    if (isEmpty()) {
        return -1;
    }
    if (index < 0 || (index != 0 && index >= length())) {
        return -1;
    }
    if (!isWide() && !other.isWide()) {
        return compareUnits(narrowBuffer() + index, other.narrowBuffer(), n, ignoreCase);
    }
    if (isWide() && other.isWide()) {
        return compareUnits(wideBuffer() + index, other.wideBuffer(), n, ignoreCase);
    }
    std::u16string mine = isWide() ? std::u16string(wideBuffer(), length_) : widened(*this);
    std::u16string theirs =
        other.isWide() ? std::u16string(other.wideBuffer(), other.length_) : widened(other);
    if (static_cast<size_t>(index) > mine.size()) {
        return -1;
    }
    return compareUnits(mine.c_str() + index, theirs.c_str(), n, ignoreCase);
}

int32 ConstString::findNext8(int32 start, char8 c, bool ignoreCase, int32 end) const
{
    if (isEmpty()) {
        return -1;
    }
    if (isWide()) {
        return findNext16(start, CodePage::widen(c), ignoreCase, end);
    }
    return findUnit(narrowBuffer(), length(), start, c, ignoreCase, end, toLower8);
}

int32 ConstString::findNext16(int32 start, char16 c, bool ignoreCase, int32 end) const
{
    if (isEmpty()) {
        return -1;
    }
    if (!isWide()) {
        std::string ansi = CodePage::toMultiByte(std::u16string_view(&c, 1)).value_or("");
        if (ansi.size() != 1) {
            return -1;
        }
        return findNext8(start, ansi[0], ignoreCase, end);
    }
    return findUnit(wideBuffer(), length(), start, c, ignoreCase, end, toLower16);
}

char8 ConstString::toLower8(char8 c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char8>(c + 32) : lx62::text::toLower(c);
}

char16 ConstString::toLower16(char16 c)
{
    return lx62::text::toLower(c);
}

int32 strcmp16(const char16* a, const char16* b)
{
    return strncmp16(a, b, -1);
}

int32 strncmp16(const char16* a, const char16* b, int32 n)
{
    return compareUnits(a ? a : kEmpty16, b ? b : kEmpty16, n, false);
}

} // namespace Korvat
