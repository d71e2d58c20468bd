// Part of the reference copy (see Channel_Strip.h here).
// The compressor's per-sample arithmetic: the smoothing step, the knees and the log-domain
// envelope follower. Stateless; any thread.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace ChannelStripReference {

namespace CompressorMath {

enum Knee : int32_t
{
    kKneeSoft = 0,
    kKneeMiddle = 1,
    kKneeHard = 2,
};

// 10^x as e^(x ln 10) and log10 as ln / ln 10: the same values to within an ulp or two, at a
// fraction of the cost of pow and log10 on the per-sample path.
inline constexpr double kLn10 = 2.302585092994045684;
inline constexpr double kInvLn10 = 0.434294481903251828;

inline double pow10(double x)
{
    return std::exp(x * kLn10);
}

inline double log10Of(double x)
{
    return std::log(x) * kInvLn10;
}

// The extra step that makes a smoothed value land exactly on its target.
inline constexpr double kLandingStep = 1.2e-7;

// One step of a smoothed value towards its target with the one-pole coefficient k.
inline double smoothTowards(double current, double target, double k)
{
    const double d = (target - current) * k;
    if (d > 0.0) {
        return std::min(target, current + d + kLandingStep);
    }
    return std::max(target, current + d - kLandingStep);
}

// Linear gain for an overshoot g (log10 amplitude above the threshold) with ratio factor rho;
// any knee other than soft and middle is hard. Below the knee the exponent is 0 and the gain
// exactly 1; choosing the exponent first keeps the data-dependent branches off the audio path.
inline double kneeGain(double g, double rho, int32_t knee)
{
    double exponent;
    switch (knee) {
    case kKneeSoft: {
        const double u = g + 1.3;
        const double blend = g > -1.3 ? -rho * 0.19231 * (u * u) : 0.0;
        exponent = g > 1.3 ? -rho * g : blend;
        break;
    }
    case kKneeMiddle: {
        const double u = g + 0.5;
        const double blend = g > -0.5 ? -rho * 0.5 * (u * u) : 0.0;
        exponent = g > 0.5 ? -rho * g : blend;
        break;
    }
    default:
        exponent = g > 0.0 ? -rho * g : 0.0;
        break;
    }
    return pow10(exponent);
}

// The follower's constants for one attack and release setting.
struct EnvelopeTiming
{
    double a = 0.0;         // 6.25 * attack per sample
    double s = 0.0;         // sqrt(c / a)
    double fallLimit = 0.0; // -0.4 * release per sample
    static constexpr double kC = 1.8e-4;

    static EnvelopeTiming make(double attackPerSample, double releasePerSample)
    {
        EnvelopeTiming t;
        t.a = 6.25 * attackPerSample;
        t.s = std::sqrt(kC / t.a);
        t.fallLimit = -0.4 * releasePerSample;
        return t;
    }
};

// Levels more than 30 dB below the threshold count as 30 dB below it.
inline constexpr double kEnvelopeFloor = -1.5;
inline constexpr double kFloorAmplitude = 0.0316;

// One step of the envelope E towards the level of p (a peak already divided by the linear
// threshold); answers the new E, the overshoot in log10 amplitude units.
inline double followEnvelope(double envelope, double p, const EnvelopeTiming& t)
{
    const double level = p < kFloorAmplitude ? kEnvelopeFloor : log10Of(p);
    const double e = level - envelope;
    // Both directions are computed and one is chosen, which the compiler does without a branch.
    const double up = t.s + e;
    const double rise = t.a * (up * up) - EnvelopeTiming::kC;
    const double limitedRise = rise > 0.0 ? std::min(rise, 0.925 * e) : rise;
    const double down = std::max(0.0, t.s + e * 0.125);
    const double fall = std::max(8.0 * (t.a * (down * down) - EnvelopeTiming::kC), t.fallLimit);
    return envelope + (e > 0.0 ? limitedRise : fall);
}

} // namespace CompressorMath

} // namespace ChannelStripReference
