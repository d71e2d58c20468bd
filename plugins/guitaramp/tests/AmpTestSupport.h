// Independent evaluation of the toolkit's filter records for the amp tests: the transfer
// function of a record at a frequency, from its coefficients alone.
#pragma once

#include "plugins/guitaramp/dsp/AmpCoefficients.h"

#include <cmath>
#include <complex>

namespace AmpTest {

inline constexpr double kPi = 3.141592653589793;

// H(e^jw) of (b0 + b1 z^-1 + b2 z^-2) / (1 - a1 z^-1 - a2 z^-2).
inline std::complex<double> response(const AmpDsp::BiquadCoefs& c, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    const std::complex<double> z2 = z1 * z1;
    return (c.b0 + c.b1 * z1 + c.b2 * z2) / (1.0 - c.a1 * z1 - c.a2 * z2);
}

inline double magnitude(const AmpDsp::BiquadCoefs& c, double f, double fs)
{
    return std::abs(response(c, f, fs));
}

// The one-pole y += k (x - y) at f.
inline double onePoleMagnitude(double k, double f, double fs)
{
    const std::complex<double> z1 = std::polar(1.0, -2.0 * kPi * f / fs);
    return std::abs(k / (1.0 - (1.0 - k) * z1));
}

inline double db(double gain)
{
    return 20.0 * std::log10(gain);
}

} // namespace AmpTest
