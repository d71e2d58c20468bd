// The reverb program's anti-denormal noise: tiny values (below 5e-13, zero mean) added to the
// input so that no state of the network ever decays into the denormal range.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

// Owned by one reverb instance and drawn only on its audio thread. The tables are shared
// constants; the counters are the instance's own, so instances never race on them.
class CReverbNoise
{
public:
    static constexpr int32_t kValueCount = 128;
    static constexpr int32_t kOffsetCount = 127;
    static constexpr float kMaxMagnitude = 5e-13f;

    // Each new instance starts at another point of the sequence, so two reverbs fed the same
    // input still differ in their noise.
    CReverbNoise();

    // table[(offset[p] + n) mod 128], then n and p advance (wrapping after 127 and 126).
    float draw()
    {
        const float value =
            kValues[static_cast<size_t>((kOffsets[static_cast<size_t>(p_)] + n_) & (kValueCount - 1))];
        n_ = (n_ + 1) & (kValueCount - 1);
        p_ = p_ + 1 == kOffsetCount ? 0 : p_ + 1;
        return value;
    }

    static float value(int32_t index) { return kValues[static_cast<size_t>(index & (kValueCount - 1))]; }
    static uint8_t offset(int32_t index) { return kOffsets[static_cast<size_t>(index) % kOffsetCount]; }

private:
    static const std::array<float, kValueCount> kValues;
    static const std::array<uint8_t, kOffsetCount> kOffsets;

    int32_t n_ = 0;
    int32_t p_ = 0;
};
