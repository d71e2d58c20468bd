#include "sdk/vst/Utf16Buffer.h"

#include "platform/text/Text.h"
#include "sdk/strings/CodePage.h"

namespace Korvat::Vst {

namespace {

// Copies min(limit, capacity) characters (capacity for a negative limit), converted one by one,
// stopping after the first terminator; the target ends after what was copied and at its last
// place in any case.
template <class To, class From, class Convert>
void boundedCopy(To* target, int32 capacity, const From* source, int32 limit, Convert convert)
{
    if (!target || capacity <= 0) {
        return;
    }
    int32 count = limit >= 0 && limit < capacity ? limit : capacity;
    int32 i = 0;
    for (; source && i < count; ++i) {
        target[i] = convert(source[i]);
        if (source[i] == 0) {
            break;
        }
    }
    if (i < capacity) {
        target[i] = 0;
    }
    target[capacity - 1] = 0;
}

char16 same(char16 c)
{
    return c;
}

} // namespace

void Utf16Buffer::assign(const char16* text, int32 count)
{
    boundedCopy(buffer, capacity, text, count, same);
}

void Utf16Buffer::copyTo(char16* target, int32 targetCapacity) const
{
    boundedCopy(target, targetCapacity, buffer, capacity, same);
}

void Utf16Buffer::fromAscii(const char8* text, int32 count)
{
    boundedCopy(buffer, capacity, text, count, CodePage::widen);
}

void Utf16Buffer::toAscii(char8* target, int32 targetCapacity) const
{
    boundedCopy(target, targetCapacity, buffer, capacity, CodePage::narrow);
}

void Utf16Buffer::printFloat(double value, int32 precision)
{
    std::u16string text = lx62::text::utf8ToUtf16(lx62::text::format("%.*lf", precision, value));
    assign(text.c_str());
}

} // namespace Korvat::Vst
