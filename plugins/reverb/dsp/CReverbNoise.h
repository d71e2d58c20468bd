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

    // The next count values at once (count at most kMaxTake), as draw would give them one by one.
    const float* take(int32_t count)
    {
        // The place in the sequence that starts at n 0, p 0 with the same n and p (128 = 1 mod 127).
        const int32_t start = n_ + kValueCount * ((p_ - n_ % kOffsetCount + kOffsetCount) % kOffsetCount);
        n_ = (n_ + count) & (kValueCount - 1);
        p_ = (p_ + count) % kOffsetCount;
        return kSequence.data() + start;
    }
    static constexpr int32_t kPeriod = kValueCount * kOffsetCount;
    static constexpr int32_t kMaxTake = 512;

    static float value(int32_t index) { return kValues[static_cast<size_t>(index & (kValueCount - 1))]; }
    static uint8_t offset(int32_t index) { return kOffsets[static_cast<size_t>(index) % kOffsetCount]; }

private:
    static const std::array<float, kValueCount> kValues;
    static const std::array<uint8_t, kOffsetCount> kOffsets;
    // The values draw gives from n 0, p 0 over a whole period, and kMaxTake more from its start.
    static const std::array<float, kPeriod + kMaxTake> kSequence;

    int32_t n_ = 0;
    int32_t p_ = 0;
};
