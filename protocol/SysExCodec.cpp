#include "protocol/SysExCodec.h"

namespace lx62::protocol::sysex {

void appendGroup16(std::vector<uint8_t>& out, uint16_t value)
{
    out.push_back(static_cast<uint8_t>((value >> 14) & 0x7F));
    out.push_back(static_cast<uint8_t>((value >> 7) & 0x7F));
    out.push_back(static_cast<uint8_t>(value & 0x7F));
}

void appendGroup32(std::vector<uint8_t>& out, int32_t value)
{
    const auto bits = static_cast<uint32_t>(value);
    for (int shift = 28; shift >= 0; shift -= 7)
        out.push_back(static_cast<uint8_t>((bits >> shift) & 0x7F));
}

uint16_t decodeGroup16(const uint8_t* bytes)
{
    return static_cast<uint16_t>((uint32_t{bytes[0]} << 14) | (uint32_t{bytes[1]} << 7) | bytes[2]);
}

uint32_t decodeGroup21(const uint8_t* bytes)
{
    return (uint32_t{bytes[0]} << 14) | (uint32_t{bytes[1]} << 7) | bytes[2];
}

int32_t decodeGroup32(const uint8_t* bytes)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < kGroup32Size; ++i)
        bits = (bits << 7) + bytes[i];
    return static_cast<int32_t>(bits);
}

bool isDataBytes(const uint8_t* bytes, size_t count)
{
    for (size_t i = 0; i < count; ++i) {
        if (bytes[i] & 0x80)
            return false;
    }
    return true;
}

void pack87(const uint8_t* source, size_t count, uint8_t* out)
{
    for (size_t group = 0; group * 7 < count; ++group) {
        uint8_t* slot = out + group * 8;
        uint8_t topBits = 0;
        for (size_t k = 0; k < 7; ++k) {
            const size_t i = group * 7 + k;
            const uint8_t byte = i < count ? source[i] : 0;
            slot[k] = byte & 0x7F;
            if (byte & 0x80)
                topBits |= static_cast<uint8_t>(1u << (6 - k));
        }
        slot[7] = topBits;
    }
}

void unpack87(const uint8_t* packed, size_t packedCount, uint8_t* out)
{
    for (size_t group = 0; group < packedCount / 8; ++group) {
        const uint8_t* slot = packed + group * 8;
        for (size_t k = 0; k < 7; ++k) {
            const uint8_t top = (slot[7] >> (6 - k)) & 1;
            out[group * 7 + k] = static_cast<uint8_t>((slot[k] & 0x7F) | (top << 7));
        }
    }
}

uint8_t checksum(const uint8_t* bytes, size_t count)
{
    uint32_t sum = 0;
    for (size_t i = 0; i < count; ++i)
        sum += bytes[i];
    return static_cast<uint8_t>((0u - sum) & 0x7F);
}

} // namespace lx62::protocol::sysex
