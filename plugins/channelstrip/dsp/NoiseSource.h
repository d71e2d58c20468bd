// The strip's own generator of 0..32767, in the form of the C library's rand: one per instance,
// so the audio path shares no generator and takes no lock.
#pragma once

#include <cstdint>

// Used by one thread at a time (the host's processing thread).
class NoiseSource
{
public:
    int32_t next()
    {
        state_ = state_ * kMultiplier + kIncrement;
        return valueOf(state_);
    }

    // The next count values of next(), from two generators a step apart, each taking two steps at
    // once, so that the two recursions overlap.
    void fill(int32_t* values, int32_t count)
    {
        constexpr uint32_t kMultiplier2 = kMultiplier * kMultiplier;
        constexpr uint32_t kIncrement2 = kIncrement * (kMultiplier + 1u);
        uint32_t first = state_ * kMultiplier + kIncrement;
        uint32_t second = first * kMultiplier + kIncrement;
        int32_t i = 0;
        for (; i + 1 < count; i += 2) {
            values[i] = valueOf(first);
            values[i + 1] = valueOf(second);
            state_ = second;
            first = first * kMultiplier2 + kIncrement2;
            second = second * kMultiplier2 + kIncrement2;
        }
        if (i < count) {
            values[i] = next();
        }
    }

private:
    static constexpr uint32_t kMultiplier = 1103515245u;
    static constexpr uint32_t kIncrement = 12345u;

    static int32_t valueOf(uint32_t state) { return static_cast<int32_t>((state / 65536u) % 32768u); }

    uint32_t state_ = 1;
};
