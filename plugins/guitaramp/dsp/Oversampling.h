// The 2x oversampling of the lead and drive power stages: the oversampled stage runs on the
// midpoint of two base-rate inputs and then on the newer one, and a 32-tap filter brings each
// pair of results back to the base rate.
#pragma once

#include "plugins/guitaramp/dsp/AmpStages.h"

#include <cstddef>
#include <cstdint>

namespace AmpDsp {

inline constexpr int32_t kOversamplingTapCount = 32;
// The tap set the models use: a = 1, b = 5, c = 2.
inline constexpr int32_t kOversamplingTapSet = 55;

// Copies tap set a + 10 b + 2 c (a 0..1, b 0..6, c 0..4). Only the set the models use is
// known (55); for any other the taps are left as they are and the answer is false.
bool loadOversamplingTaps(int32_t a, int32_t b, int32_t c, double* taps);

// The filter's input: the newest pair and the thirty earlier oversampled values, most recent
// first. Each value is kept twice, half a ring apart, so the 32 always lie in one run that starts
// at position; a new pair moves the start back by two instead of shifting the other thirty.
struct OversamplingHistory
{
    alignas(16) double ring[2 * kOversamplingTapCount] = {};
    int32_t position = 0;

    // h[k] of the last filter run: h[0] the newest value, h[1] the one before, then the history.
    double at(int32_t k) const { return ring[static_cast<size_t>(position + k)]; }
};

// One base-rate sample: limit(sum of taps[k] h[k]) with h[0] = newest, h[1] = older and h[2..31]
// the thirty previous values (h[2] the previous newest); the pair then joins the history.
LX62_AMP_INLINE inline double decimateFir(double newest, double older, const double* taps,
                                          OversamplingHistory& history)
{
    const int32_t p = (history.position - 2) & (kOversamplingTapCount - 1);
    history.position = p;
    double* h = history.ring + p;
    h[0] = newest;
    h[1] = older;
    h[kOversamplingTapCount] = newest;
    h[kOversamplingTapCount + 1] = older;
    // Four partial sums of four taps each: one AVX register each where the processor has them,
    // two SSE registers each otherwise (generic vectors, so every build of the engines has them).
    // Vectors alias their elements.
    // The newest pair comes from the registers, not from the ring it was just stored to: a load
    // wider than that store cannot take its bytes from it and would wait until it reaches the cache.
    using Quad = double __attribute__((vector_size(32), aligned(8)));
    const Quad* t = reinterpret_cast<const Quad*>(taps);
    const Quad* v = reinterpret_cast<const Quad*>(h);
    const Quad newestFour = {newest, older, h[2], h[3]};
    Quad s0 = t[0] * newestFour;
    Quad s1 = t[1] * v[1];
    Quad s2 = t[2] * v[2];
    Quad s3 = t[3] * v[3];
    s0 += t[4] * v[4];
    s1 += t[5] * v[5];
    s2 += t[6] * v[6];
    s3 += t[7] * v[7];
    const Quad q = (s0 + s1) + (s2 + s3);
    const double sum = (q[0] + q[2]) + (q[1] + q[3]);
    return limit(sum);
}

} // namespace AmpDsp
