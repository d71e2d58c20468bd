#include "sdk/base/FUID.h"

#include <cstring>
#include <sys/random.h>

namespace Korvat {

namespace {

int hexValue(char8 c)
{
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

} // namespace

FUID::FUID(const char8* bytes)
{
    if (bytes) {
        std::memcpy(data, bytes, sizeof(data));
    }
}

bool FUID::isValid() const
{
    for (char8 byte : data) {
        if (byte != 0) {
            return true;
        }
    }
    return false;
}

bool FUID::generate()
{
    uint8 bytes[16];
    size_t filled = 0;
    while (filled < sizeof(bytes)) {
        ssize_t got = getrandom(bytes + filled, sizeof(bytes) - filled, 0);
        if (got <= 0) {
            return false;
        }
        filled += static_cast<size_t>(got);
    }
    // A version 4 identifier, as the platform's GUID generator makes.
    bytes[6] = static_cast<uint8>((bytes[6] & 0x0F) | 0x40);
    bytes[8] = static_cast<uint8>((bytes[8] & 0x3F) | 0x80);
    std::memcpy(data, bytes, sizeof(data));
    return true;
}

void FUID::copyTo(TUID out) const
{
    std::memcpy(out, data, sizeof(data));
}

void FUID::toString(char8* out) const
{
    if (!out) {
        return;
    }
    // The bytes are stored in text order, so the groups "%08X%04X%04X" and the eight "%02X"
    // come out byte by byte.
    static constexpr char8 kDigits[] = "0123456789ABCDEF";
    for (int i = 0; i < 16; ++i) {
        auto byte = static_cast<uint8>(data[i]);
        out[2 * i] = kDigits[byte >> 4];
        out[2 * i + 1] = kDigits[byte & 0x0F];
    }
    out[32] = 0;
}

bool FUID::fromString(const char8* text)
{
    if (!text || std::strlen(text) != 32) {
        return false;
    }
    TUID parsed;
    for (int i = 0; i < 16; ++i) {
        int high = hexValue(text[2 * i]);
        int low = hexValue(text[2 * i + 1]);
        if (high < 0 || low < 0) {
            return false;
        }
        parsed[i] = static_cast<char8>((high << 4) | low);
    }
    std::memcpy(data, parsed, sizeof(data));
    return true;
}

} // namespace Korvat
