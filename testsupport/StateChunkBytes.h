// The plug-ins' "0000" state chunk as a host sees its bytes: the tag, then each normalized value
// as a big-endian float. Written out by hand, so that tests check the plug-ins' own reader and
// writer against it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>
#include <vector>

namespace lx62::testsupport {

inline std::vector<uint8_t> normalizedStateChunk(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes{'0', '0', '0', '0'};
    for (float value : values) {
        uint32_t bits = 0;
        std::memcpy(&bits, &value, sizeof bits);
        for (int shift = 24; shift >= 0; shift -= 8) {
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
        }
    }
    return bytes;
}

// The value at `index`; throws std::out_of_range past the chunk's end.
inline float normalizedStateValue(const std::vector<uint8_t>& chunk, size_t index)
{
    uint32_t bits = 0;
    for (size_t i = 0; i < 4; ++i) {
        bits = (bits << 8) | chunk.at(4 + index * 4 + i);
    }
    float value = 0.0f;
    std::memcpy(&value, &bits, sizeof value);
    return value;
}

} // namespace lx62::testsupport
