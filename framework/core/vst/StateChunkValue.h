// One parameter value of a plug-in state chunk: a normalized IEEE-754 float, big-endian.
#pragma once

#include <bit>
#include <cmath>
#include <cstdint>

namespace Korvat::Vst {

inline constexpr int32_t kStateChunkValueSize = 4;

inline void encodeStateChunkValue(float value, uint8_t* out)
{
    const uint32_t bits = std::bit_cast<uint32_t>(value);
    out[0] = static_cast<uint8_t>(bits >> 24);
    out[1] = static_cast<uint8_t>(bits >> 16);
    out[2] = static_cast<uint8_t>(bits >> 8);
    out[3] = static_cast<uint8_t>(bits);
}

inline float decodeStateChunkValue(const uint8_t* in)
{
    const uint32_t bits = (static_cast<uint32_t>(in[0]) << 24) | (static_cast<uint32_t>(in[1]) << 16) |
                          (static_cast<uint32_t>(in[2]) << 8) | static_cast<uint32_t>(in[3]);
    return std::bit_cast<float>(bits);
}

// A chunk comes from a project file: a value that is not a normalized number becomes one
// (NaN 0, the rest limited to 0 .. 1) before it reaches the storage and the DSP core.
inline float sanitizeStateChunkValue(float value)
{
    if (std::isnan(value)) {
        return 0.0f;
    }
    return value < 0.0f ? 0.0f : (value > 1.0f ? 1.0f : value);
}

} // namespace Korvat::Vst
