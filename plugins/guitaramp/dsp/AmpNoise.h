// The anti-denormal offset of the amp engines: a tiny pseudo-random value (about +-3.6e-293,
// never zero) added to every state after each sample, which keeps decaying states far above the
// denormal range without being audible.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace AmpDsp {

// The generator's step, and the jumps of a batch: step k + 1 from any state s is
// s * multiplier[k] + increment[k].
inline constexpr uint32_t kNoiseMultiplier = 1103515245u;
inline constexpr uint32_t kNoiseIncrement = 12345u;
inline constexpr int32_t kNoiseMaxBatch = 1024;

struct NoiseJumps
{
    std::array<uint32_t, kNoiseMaxBatch> multiplier{};
    std::array<uint32_t, kNoiseMaxBatch> increment{};

    constexpr NoiseJumps()
    {
        uint32_t m = 1u;
        uint32_t c = 0u;
        for (size_t k = 0; k < kNoiseMaxBatch; ++k) {
            m = m * kNoiseMultiplier;
            c = c * kNoiseMultiplier + kNoiseIncrement;
            multiplier[k] = m;
            increment[k] = c;
        }
    }
};

inline constexpr NoiseJumps kNoiseJumps{};

// Each engine owns one and draws on its own audio thread: no generator is shared between
// instances, and none takes a lock (the C library's rand would do both).
class AmpNoise
{
public:
    // The most values one fill draws.
    static constexpr int32_t kMaxBatch = kNoiseMaxBatch;

    // 0..32767, in the form of the C library's rand.
    int32_t nextInt()
    {
        state_ = state_ * kNoiseMultiplier + kNoiseIncrement;
        return static_cast<int32_t>((state_ / 65536u) % 32768u);
    }

    double next() { return offsetOf(nextInt()); }

    // The next count values (0 <= count <= N <= kMaxBatch), as count calls of next() would give
    // them; out holds N. Every state of the batch comes straight from the first (a jump ahead),
    // so the N values are worked out side by side; those past count are not drawn.
    template <int32_t N> void fill(double* out, int32_t count)
    {
        static_assert(N > 0 && N <= kMaxBatch);
        const uint32_t s = state_;
        for (int32_t i = 0; i < N; ++i) {
            const auto k = static_cast<size_t>(i);
            const uint32_t v = s * kNoiseJumps.multiplier[k] + kNoiseJumps.increment[k];
            out[i] = offsetOf(static_cast<int32_t>((v / 65536u) % 32768u));
        }
        if (count > 0) {
            const auto k = static_cast<size_t>(count - 1);
            state_ = s * kNoiseJumps.multiplier[k] + kNoiseJumps.increment[k];
        }
    }

private:
    static constexpr double kUnit = 2.2250738585072014e-297;

    static double offsetOf(int32_t r)
    {
        return static_cast<double>(r - 16384 + (r == 16384 ? 1 : 0)) * kUnit;
    }

    uint32_t state_ = 1;
};

} // namespace AmpDsp
