// The 2x oversampling of the lead and drive power stages: the oversampled stage runs on the
// midpoint of two base-rate inputs and then on the newer one, and a 32-tap filter brings each
// pair of results back to the base rate.
#pragma once

#include "plugins/guitaramp/dsp/AmpStages.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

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
#if defined(__SSE2__)
    // Four partial sums of pairs; h starts on an even index, so every pair is aligned.
    __m128d s0 = _mm_mul_pd(_mm_loadu_pd(taps), _mm_load_pd(h));
    __m128d s1 = _mm_mul_pd(_mm_loadu_pd(taps + 2), _mm_load_pd(h + 2));
    __m128d s2 = _mm_mul_pd(_mm_loadu_pd(taps + 4), _mm_load_pd(h + 4));
    __m128d s3 = _mm_mul_pd(_mm_loadu_pd(taps + 6), _mm_load_pd(h + 6));
    // Unrolled, so the filter does not split the engine's loop body.
#pragma GCC unroll 4
    for (int32_t k = 8; k < kOversamplingTapCount; k += 8) {
        s0 = _mm_add_pd(s0, _mm_mul_pd(_mm_loadu_pd(taps + k), _mm_load_pd(h + k)));
        s1 = _mm_add_pd(s1, _mm_mul_pd(_mm_loadu_pd(taps + k + 2), _mm_load_pd(h + k + 2)));
        s2 = _mm_add_pd(s2, _mm_mul_pd(_mm_loadu_pd(taps + k + 4), _mm_load_pd(h + k + 4)));
        s3 = _mm_add_pd(s3, _mm_mul_pd(_mm_loadu_pd(taps + k + 6), _mm_load_pd(h + k + 6)));
    }
    const __m128d s = _mm_add_pd(_mm_add_pd(s0, s1), _mm_add_pd(s2, s3));
    const double sum = _mm_cvtsd_f64(_mm_add_sd(s, _mm_unpackhi_pd(s, s)));
#else
    double part[4] = {};
    for (int32_t k = 0; k < kOversamplingTapCount; ++k) {
        part[k & 3] += taps[k] * h[k];
    }
    const double sum = (part[0] + part[1]) + (part[2] + part[3]);
#endif
    return limit(sum);
}

} // namespace AmpDsp
