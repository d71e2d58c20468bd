// The 2x oversampling of the lead and drive power stages: the oversampled stage runs on the
// midpoint of two base-rate inputs and then on the newer one, and a 32-tap filter brings each
// pair of results back to the base rate.
#pragma once

#include "plugins/guitaramp/dsp/AmpStages.h"

#include <cstdint>
#include <cstring>

namespace AmpDsp {

inline constexpr int32_t kOversamplingTapCount = 32;
inline constexpr int32_t kOversamplingHistoryLength = 30;
// The tap set the models use: a = 1, b = 5, c = 2.
inline constexpr int32_t kOversamplingTapSet = 55;

// Copies tap set a + 10 b + 2 c (a 0..1, b 0..6, c 0..4). Only the set the models use is
// known (55); for any other the taps are left as they are and the answer is false.
bool loadOversamplingTaps(int32_t a, int32_t b, int32_t c, double* taps);

// One base-rate sample from the newest oversampled value, the one before it and the thirty
// earlier ones in history (most recent first), which then moves on by the pair.
inline double decimateFir(double newest, double older, const double* taps, double* history)
{
    double sum = taps[0] * newest + taps[1] * older;
    for (int32_t k = 0; k < kOversamplingHistoryLength; ++k) {
        sum += taps[k + 2] * history[k];
    }
    std::memmove(history + 2, history, (kOversamplingHistoryLength - 2) * sizeof(double));
    history[0] = newest;
    history[1] = older;
    return limit(sum);
}

} // namespace AmpDsp
