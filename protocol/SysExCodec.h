// The number and data encodings of the device's system-exclusive messages: 7-bit groups of 16, 21
// and 32 bits, the 8-to-7 packing of bulk data, and the bulk-dump checksum.
#pragma once

#include "protocol/SysExIds.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace lx62::protocol::sysex {

inline constexpr uint8_t kStart = 0xF0;
inline constexpr uint8_t kEnd = 0xF7;

// Function nibbles (high nibble of byte 2).
inline constexpr uint8_t kFunctionBulkDump = 0x0;
inline constexpr uint8_t kFunctionChange = 0x1;
inline constexpr uint8_t kFunctionDumpRequest = 0x2;
inline constexpr uint8_t kFunctionRequest = 0x3;

inline constexpr size_t kGroup16Size = 3;
inline constexpr size_t kGroup21Size = 3;
inline constexpr size_t kGroup32Size = 5;

// Most significant group first; a negative 32-bit value travels as its two's complement.
void appendGroup16(std::vector<uint8_t>& out, uint16_t value);
void appendGroup32(std::vector<uint8_t>& out, int32_t value);
uint16_t decodeGroup16(const uint8_t* bytes);
uint32_t decodeGroup21(const uint8_t* bytes);
int32_t decodeGroup32(const uint8_t* bytes);
// True when every byte is a 7-bit data byte.
bool isDataBytes(const uint8_t* bytes, size_t count);

// 8 x ceil(n / 7): every started group of seven source bytes becomes eight.
constexpr size_t packedSize(size_t count)
{
    return (count + 6) / 7 * 8;
}
// Whole groups only: floor(p / 8) x 7.
constexpr size_t unpackedSize(size_t packedCount)
{
    return packedCount / 8 * 7;
}
// Writes packedSize(count) bytes to `out`; a short last group is padded with zeros.
void pack87(const uint8_t* source, size_t count, uint8_t* out);
// Writes unpackedSize(packedCount) bytes to `out`; trailing bytes of an incomplete group are ignored.
void unpack87(const uint8_t* packed, size_t packedCount, uint8_t* out);

// The low 7 bits of the negated byte sum: the bytes plus the checksum add up to a multiple of 128.
uint8_t checksum(const uint8_t* bytes, size_t count);

} // namespace lx62::protocol::sysex
