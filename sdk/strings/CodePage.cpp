#include "sdk/strings/CodePage.h"

#include "platform/text/Text.h"

namespace Korvat::CodePage {

std::optional<std::u16string> toWide(std::string_view text, uint32 codePage)
{
    if (codePage == kAnsi || codePage == kWindows1252) {
        return lx62::text::ansiToUtf16(text);
    }
    if (codePage == kUtf8) {
        // Ill-formed UTF-8 fails, as MultiByteToWideChar with MB_ERR_INVALID_CHARS does: the
        // decoder replaces it with U+FFFD, which does not encode back to the same bytes.
        std::u16string wide = lx62::text::utf8ToUtf16(text);
        if (lx62::text::utf16ToUtf8(wide) != text) {
            return std::nullopt;
        }
        return wide;
    }
    return std::nullopt;
}

std::optional<std::string> toMultiByte(std::u16string_view text, uint32 codePage)
{
    if (codePage == kAnsi || codePage == kWindows1252) {
        return lx62::text::utf16ToAnsi(text);
    }
    if (codePage == kUtf8) {
        return lx62::text::utf16ToUtf8(text);
    }
    return std::nullopt;
}

char16 widen(char8 c)
{
    std::u16string wide = lx62::text::ansiToUtf16(std::string_view(&c, 1));
    return wide.size() == 1 ? wide[0] : u'?';
}

char8 narrow(char16 c)
{
    std::string ansi = lx62::text::utf16ToAnsi(std::u16string_view(&c, 1));
    return ansi.size() == 1 ? ansi[0] : '?';
}

} // namespace Korvat::CodePage
