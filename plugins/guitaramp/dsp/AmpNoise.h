// The anti-denormal offset of the amp engines: a tiny pseudo-random value (about +-3.6e-293,
// never zero) added to every state after each sample, which keeps decaying states far above the
// denormal range without being audible.
#pragma once

#include <cstdint>

namespace AmpDsp {

// Each engine owns one and draws on its own audio thread: no generator is shared between
// instances, and none takes a lock (the C library's rand would do both).
class AmpNoise
{
public:
    // 0..32767, in the form of the C library's rand.
    int32_t nextInt()
    {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<int32_t>((state_ / 65536u) % 32768u);
    }

    double next()
    {
        const int32_t r = nextInt();
        return static_cast<double>(r - 16384 + (r == 16384 ? 1 : 0)) * kUnit;
    }

private:
    static constexpr double kUnit = 2.2250738585072014e-297;

    uint32_t state_ = 1;
};

} // namespace AmpDsp
