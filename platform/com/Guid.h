// GUID, IID and CLSID in the Windows memory layout, their text form, and constant definitions.
#pragma once

#include "platform/com/ComTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

struct GUID
{
    uint32_t Data1;
    uint16_t Data2;
    uint16_t Data3;
    uint8_t Data4[8];
};
static_assert(sizeof(GUID) == 16, "GUID must keep the Windows layout");

using IID = GUID;
using CLSID = GUID;
using REFGUID = const GUID&;
using REFIID = const IID&;
using REFCLSID = const CLSID&;

constexpr bool operator==(const GUID& a, const GUID& b)
{
    if (a.Data1 != b.Data1 || a.Data2 != b.Data2 || a.Data3 != b.Data3)
        return false;
    for (size_t i = 0; i < 8; ++i) {
        if (a.Data4[i] != b.Data4[i])
            return false;
    }
    return true;
}

inline constexpr GUID GUID_NULL{};
inline constexpr CLSID CLSID_NULL{};
inline constexpr IID IID_NULL{};

namespace lx62::com {

// Reads the registry form "{XXXXXXXX-XXXX-XXXX-XXXX-XXXXXXXXXXXX}" (hexadecimal digits of either
// case); with `braces` false the same without the braces. Anything else is refused.
template <typename Char>
constexpr bool parseGuid(std::basic_string_view<Char> text, GUID& guid, bool braces = true)
{
    const size_t offset = braces ? 1 : 0;
    if (text.size() != 36 + 2 * offset)
        return false;
    if (braces && (text.front() != Char('{') || text.back() != Char('}')))
        return false;
    uint8_t bytes[16] = {};
    size_t byte = 0;
    for (size_t i = 0; i < 36;) {
        if (i == 8 || i == 13 || i == 18 || i == 23) {
            if (text[offset + i] != Char('-'))
                return false;
            ++i;
            continue;
        }
        unsigned pair = 0;
        for (size_t k = 0; k < 2; ++k) {
            const auto c = static_cast<uint32_t>(text[offset + i + k]);
            unsigned digit = 0;
            if (c >= '0' && c <= '9')
                digit = c - '0';
            else if (c >= 'A' && c <= 'F')
                digit = c - 'A' + 10;
            else if (c >= 'a' && c <= 'f')
                digit = c - 'a' + 10;
            else
                return false;
            pair = pair * 16 + digit;
        }
        bytes[byte++] = static_cast<uint8_t>(pair);
        i += 2;
    }
    guid.Data1 =
        (uint32_t{bytes[0]} << 24) | (uint32_t{bytes[1]} << 16) | (uint32_t{bytes[2]} << 8) | bytes[3];
    guid.Data2 = static_cast<uint16_t>((bytes[4] << 8) | bytes[5]);
    guid.Data3 = static_cast<uint16_t>((bytes[6] << 8) | bytes[7]);
    for (size_t i = 0; i < 8; ++i)
        guid.Data4[i] = bytes[8 + i];
    return true;
}

namespace detail {
// Not constexpr: reaching it while evaluating makeGuid() makes a malformed constant fail to compile.
void malformedGuidText();
} // namespace detail

// A GUID constant from its registry form, checked at compile time:
//   inline constexpr CLSID PARMLINK_CLSID = lx62::com::makeGuid("{85FE3FEF-8D4D-4A4D-9681-13C9A0266450}");
template <size_t N> consteval GUID makeGuid(const char (&text)[N])
{
    GUID guid{};
    if (!parseGuid(std::string_view(text, N - 1), guid))
        detail::malformedGuidText();
    return guid;
}

// The braced upper-case registry form.
std::u16string guidText(REFGUID guid);

} // namespace lx62::com

// The classic form: LX62_DEFINE_GUID(IID_IFoo, 0x12345678, 0x1234, 0x1234, 0x12, 0x34, ...).
#define LX62_DEFINE_GUID(name, l, w1, w2, b1, b2, b3, b4, b5, b6, b7, b8)                                    \
    inline constexpr GUID name = {l, w1, w2, {b1, b2, b3, b4, b5, b6, b7, b8}}
