// The compressor's per-sample arithmetic: the smoothing step, the knees and the log-domain
// envelope follower. Stateless; any thread.
#pragma once

#include "plugins/channelstrip/dsp/LaneMath.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <type_traits>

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

// a > b ? a : b, one instruction on lanes (a compiler may otherwise build it from a compare and a
// mask, a step longer on the follower's recursion).
inline double largerOf(double a, double b)
{
    return a > b ? a : b;
}
inline LaneMath::Lanes largerOf(LaneMath::Lanes a, LaneMath::Lanes b)
{
#if defined(__SSE2__)
    return _mm_max_pd(a, b);
#else
    return a > b ? a : b;
#endif
}

// The formulas below have a scalar form and forms on LaneMath vectors; in the latter every choice
// is a lane-wise select, never a branch (the recursions on the audio path use that form).
template <typename T> [[gnu::always_inline]] inline T constant(double v)
{
    if constexpr (std::is_same_v<T, double>) {
        return v;
    } else {
        return LaneMath::splatOf<T>(v);
    }
}

// The log10 gain for an overshoot g (log10 amplitude above the threshold) with ratio factor rho;
// any knee other than soft and middle is hard. Below the knee it is exactly 0 (a gain of 1).
template <typename T> [[gnu::always_inline]] inline T kneeExponentOf(T g, T rho, int32_t knee)
{
    const T zero = constant<T>(0.0);
    switch (knee) {
    case kKneeSoft: {
        const T u = g + 1.3;
        const T blend = g > constant<T>(-1.3) ? -rho * 0.19231 * (u * u) : zero;
        return g > constant<T>(1.3) ? -rho * g : blend;
    }
    case kKneeMiddle: {
        const T u = g + 0.5;
        const T blend = g > constant<T>(-0.5) ? -rho * 0.5 * (u * u) : zero;
        return g > constant<T>(0.5) ? -rho * g : blend;
    }
    default:
        return g > zero ? -rho * g : zero;
    }
}

inline double kneeExponent(double g, double rho, int32_t knee)
{
    return kneeExponentOf<double>(g, rho, knee);
}

// The linear gain of kneeExponent.
inline double kneeGain(double g, double rho, int32_t knee)
{
    return pow10(kneeExponent(g, rho, knee));
}

// The static curve for an input level in dB: the input plus the knee's gain, with the
// overshoot floored at -30 dB and the hard knee whenever the threshold is 0 dB.
inline double staticCurveDb(double inputDb, double threshold, double ratioFactor, int32_t knee)
{
    const double overshoot = std::max(inputDb - threshold, -30.0) / 20.0;
    return inputDb + 20.0 * std::log10(kneeGain(overshoot, ratioFactor, threshold == 0.0 ? kKneeHard : knee));
}

// The follower's constants for one attack and release setting.
struct EnvelopeTiming
{
    double a = 0.0;         // 6.25 * attack per sample
    double s = 0.0;         // sqrt(c / a)
    double fallLimit = 0.0; // -0.4 * release per sample
    // The fall's constants scaled by powers of two (exactly): a / 8 and 8 s.
    double aEighth = 0.0;
    double s8 = 0.0;
    static constexpr double kC = 1.8e-4;

    static EnvelopeTiming make(double attackPerSample, double releasePerSample)
    {
        EnvelopeTiming t;
        t.a = 6.25 * attackPerSample;
        t.s = std::sqrt(kC / t.a);
        t.fallLimit = -0.4 * releasePerSample;
        t.aEighth = t.a * 0.125;
        t.s8 = t.s * 8.0;
        return t;
    }
};

// Levels more than 30 dB below the threshold count as 30 dB below it.
inline constexpr double kEnvelopeFloor = -1.5;
inline constexpr double kFloorAmplitude = 0.0316;

// The follower's level of p (a peak already divided by the linear threshold): log10 p, floored.
inline double envelopeLevel(double p)
{
    return p < kFloorAmplitude ? kEnvelopeFloor : log10Of(p);
}

// One step of the envelope E towards a level; answers the new E, the overshoot in log10
// amplitude units. Both directions are computed and one is chosen.
// Always inlined: a call per sample would cost more than the step.
template <typename T>
[[gnu::always_inline]] inline T followLevelOf(T envelope, T level, const EnvelopeTiming& t)
{
    const T e = level - envelope;
    const T up = t.s + e;
    const T rise = t.a * (up * up) - EnvelopeTiming::kC;
    // The rise counts only when e > 0, and then min(rise, 0.925 e) is rise itself for a rise of
    // at most 0: the limit needs no test of its own.
    const T limit = 0.925 * e;
    const T limitedRise = limit < rise ? limit : rise;
    // The fall is 8 (a max(0, s + e/8)^2 - c), computed as (a/8) max(0, 8s + e)^2 - 8c: scaling by
    // powers of two is exact, so the value is the same and the recursion two steps shorter.
    const T zero = constant<T>(0.0);
    const T shifted = t.s8 + e;
    const T down = largerOf(shifted, zero);
    const T slope = t.aEighth * (down * down) - 8.0 * EnvelopeTiming::kC;
    const T fallLimit = constant<T>(t.fallLimit);
    const T fall = slope < fallLimit ? fallLimit : slope;
    return envelope + (e > zero ? limitedRise : fall);
}

inline double followLevel(double envelope, double level, const EnvelopeTiming& t)
{
    return followLevelOf<double>(envelope, level, t);
}

// One step of the envelope E towards the level of p.
inline double followEnvelope(double envelope, double p, const EnvelopeTiming& t)
{
    return followLevel(envelope, envelopeLevel(p), t);
}

} // namespace CompressorMath
