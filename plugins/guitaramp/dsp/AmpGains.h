// Gain tables and control tapers of the amp engines. Stateless; any thread.
#pragma once

#include <cmath>
#include <cstdint>

namespace AmpDsp {

// A Q15 gain word: (32768 >> shift) times 10^((index - 64)/20) in 1-dB steps from -24 dB
// (index 40 and below) to +24 dB (index 88 and above), truncated and limited to 32767.
int32_t gainFromTable(int32_t index, int32_t shift);
// 10^(n/40) for a signed 16-bit n, from a 40-entry table and whole powers of ten.
double tenPowFortieth(int16_t n);

// Potentiometer tapers of a control position 0..1, limited to 0..1: 0 audio, 2 and 3 other laws,
// 4 a fine audio law; any other type is linear.
double potTaper(double x, int32_t type);
// 1 at x = 0 falling to about 0 at x = 1, limited to 0..1.
double reverseAudioTaper(double x);

// |x| by its sign bit, without a branch: a compare on a signal's sign is mispredicted at its zero
// crossings. -0 gives +0, which no caller tells apart (each compares the result or adds a constant).
inline double absValue(double x)
{
    return std::fabs(x);
}

inline double maxOf(double a, double b)
{
    return a < b ? b : a;
}

} // namespace AmpDsp
