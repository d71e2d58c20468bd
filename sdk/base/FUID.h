// 16-byte class and interface identifier.
#pragma once

#include "sdk/base/Types.h"

namespace Korvat {

// The bytes are kept in the order of the 32-digit text form (the Linux convention): the first
// group big-endian in bytes 0-3, the second and third groups big-endian in bytes 4-7, the
// remaining eight bytes as written. The text form is the same on every platform.
class FUID
{
public:
    // Text form: 32 upper-case hexadecimal digits and a terminator.
    static constexpr int32 kTextSize = 33;

    constexpr FUID() = default;
    // From 16 raw bytes; null gives the all-zero identifier.
    explicit FUID(const char8* bytes);
    // From the four 32-bit views (see view1() to view4()).
    constexpr FUID(uint32 l1, uint32 l2, uint32 l3, uint32 l4)
    {
        putWord(0, l1);
        putWord(4, l2);
        putWord(8, l3);
        putWord(12, l4);
    }

    // True when any byte is non-zero.
    bool isValid() const;
    // New random identifier; false and unchanged when no random bytes can be had.
    bool generate();
    void copyTo(TUID out) const;

    // View 1: the first group; view 2: second group in the high half, third in the low half;
    // views 3 and 4: bytes 8-11 and 12-15 read big-endian.
    constexpr uint32 view1() const { return word(0); }
    constexpr uint32 view2() const { return word(4); }
    constexpr uint32 view3() const { return word(8); }
    constexpr uint32 view4() const { return word(12); }

    // Writes kTextSize characters ("0000000000000000C000000000000046"); null does nothing.
    void toString(char8* out) const;
    // Accepts exactly 32 hexadecimal digits; anything else answers false and changes nothing.
    bool fromString(const char8* text);

    constexpr const TUID& toTUID() const { return data; }
    constexpr operator const TUID&() const { return data; }

    constexpr bool operator==(const FUID& other) const
    {
        for (int i = 0; i < 16; ++i) {
            if (data[i] != other.data[i]) {
                return false;
            }
        }
        return true;
    }

private:
    constexpr void putWord(int at, uint32 value)
    {
        for (int i = 0; i < 4; ++i) {
            data[at + i] = static_cast<char8>((value >> (24 - 8 * i)) & 0xFF);
        }
    }
    constexpr uint32 word(int at) const
    {
        uint32 value = 0;
        for (int i = 0; i < 4; ++i) {
            value = (value << 8) | static_cast<uint8>(data[at + i]);
        }
        return value;
    }

    TUID data{};
};

} // namespace Korvat
