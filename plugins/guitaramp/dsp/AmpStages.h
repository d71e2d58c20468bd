// The per-sample stages of the amp models (tubes, push-pull pairs, tone stack, resistor-capacitor
// networks, clippers) and the designers that turn circuit values into their coefficients.
//
// The stages follow the device's fixed-point path in double precision: nearly every intermediate
// value is limited to -1..1 and tube inputs are scaled by 256 and limited before the look-up.
// Each engine owns the records and states and passes them in; nothing here keeps state of its
// own or allocates, so any thread may call these for the records it owns.
#pragma once

#include "plugins/guitaramp/dsp/AmpCoefficients.h"
#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/TubeCurves.h"

#include <cstddef>
#include <cstdint>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// The stages run inside the engines' sample loops; a call there would spill the loop's states.
#if defined(__GNUC__)
#define LX62_AMP_INLINE [[gnu::always_inline]]
#else
#define LX62_AMP_INLINE
#endif

namespace AmpDsp {

// A NaN comes out as the upper bound, so one bad input sample never stays in a state. On x86 this
// is exactly one minsd and one maxsd (their NaN rule is that one): the compiler would otherwise
// branch on the signal, and in a saturating amp clipping is too frequent and too irregular to
// predict. GCC writes the VEX form in the AVX builds of the engines (any of 32 registers with
// AVX-512), the SSE form elsewhere.
LX62_AMP_INLINE inline double clampTo(double v, double lo, double hi)
{
#if (defined(__x86_64__) || defined(__i386__)) && defined(__GNUC__) && !defined(__clang__)
    asm("%vminsd %1, %d0" : "+v"(v) : "vm"(hi));
    asm("%vmaxsd %1, %d0" : "+v"(v) : "vm"(lo));
    return v;
#elif defined(__x86_64__) || defined(__i386__)
    asm("minsd %1, %0" : "+x"(v) : "xm"(hi));
    asm("maxsd %1, %0" : "+x"(v) : "xm"(lo));
    return v;
#else
    const double a = v < hi ? v : hi;
    return a > lo ? a : lo;
#endif
}

LX62_AMP_INLINE inline double limit(double v)
{
    return clampTo(v, -1.0, 1.0);
}

LX62_AMP_INLINE inline double limit01(double v)
{
    return clampTo(v, 0.0, 1.0);
}

// x < 0 ? ifNegative : otherwise, without a branch: the compiler would branch on the signal's
// sign, which changes too often to predict.
LX62_AMP_INLINE inline double selectIfNegative(double x, double ifNegative, double otherwise)
{
#if defined(__SSE2__)
    const __m128d m = _mm_cmplt_sd(_mm_set_sd(x), _mm_setzero_pd());
    return _mm_cvtsd_f64(
        _mm_or_pd(_mm_and_pd(m, _mm_set_sd(ifNegative)), _mm_andnot_pd(m, _mm_set_sd(otherwise))));
#else
    return x < 0.0 ? ifNegative : otherwise;
#endif
}

// v if |v| > bound, else +0, without a branch.
LX62_AMP_INLINE inline double zeroUnless(double v, double bound)
{
#if defined(__SSE2__)
    const __m128d m = _mm_cmpgt_sd(_mm_set_sd(absValue(v)), _mm_set_sd(bound));
    return _mm_cvtsd_f64(_mm_and_pd(m, _mm_set_sd(v)));
#else
    return absValue(v) > bound ? v : 0.0;
#endif
}

// --- Records -------------------------------------------------------------------------------------

// Coefficients of the input filter stage: rate k and mix m.
struct InputFilterCoefs
{
    double k = 0.0;
    double m = 0.0;
};

// Gain network: R1, R2, C1, the pot's total resistance, C2 and a load (0 = none).
struct GainNetwork
{
    double r1;
    double r2;
    double c1;
    double rp;
    double c2;
    double rl;
};

struct GainNetworkCoefs
{
    FirstOrderCoefs section1;
    FirstOrderCoefs section2;
};

// Presence network: resistors and capacitor, the gains of the feedback path and the factor of
// the bias corner frequency.
struct PresenceNetwork
{
    double ra;
    double rb;
    double rc;
    double rd;
    double cp;
    double re;
    double ga;
    double gb;
    double ff;
};

struct PresenceCoefs
{
    double direct = 0.0;       // presence direct gain
    double feedbackLp = 0.0;   // feedback low-pass coefficient
    double feedbackGain = 0.0; // presence feedback gain
    double biasRate = 0.0;     // the push-pull stage's bias rate
};

struct OperatingPoint
{
    int32_t index = 0;
    double slope = 0.0; // output per input, both normalised
};

struct TubeFeedback
{
    double inputGain = 0.0;
    double feedback = 0.0;
};

struct PreampTube
{
    double gain;
    double bias;
    double frequency;
    double gainDb;
};

// A tube's grid position (tubeGridPosition without e) from the doubled grid value d = 2 b
// before b's limit: the
// position is monotone in b, so b's limit and the position's merge into one limit on the position,
// between its values at b = -1 and b = 1. Where b is within its limits d/2 is b exactly, and past
// them the position is the end b's limit gives, so the values are those of the two limits.
struct TubeGrid
{
    double halfGain; // 32768 gain
    double offset;   // 32768 bias + 128
    double low;
    double high;
};

inline TubeGrid tubeGrid(double gain, double bias)
{
    const double g = 65536.0 * gain;
    const double offset = 32768.0 * bias + 128.0;
    const double atLow = clampTo(offset - g, 0.0, 256.0);
    const double atHigh = clampTo(g + offset, 0.0, 256.0);
    return {0.5 * g, offset, atLow < atHigh ? atLow : atHigh, atLow < atHigh ? atHigh : atLow};
}

struct PreampTubeRecord
{
    double gainIn = 0.0;
    double lp = 0.0;
    double fb = 0.0;
    double bias = 0.0;
    double rest = 0.0;
    const TubeCurve* curve = &tubeCurveA;
    TubeGrid grid = tubeGrid(0.0, 0.0); // tubeGrid(gainIn, bias), set with them by the designer
};

struct PowerTube
{
    double gain;
    double bias;
    double offSelect;
    double k;
    double frequency;
};

struct PowerTubeB
{
    double gain;
    double bias;
    double f1;
    double f2;
};

struct PowerTubeRecord
{
    double gainIn = 0.0;
    double off = 0.0;
    double k = 0.0;
    double k2 = 0.0; // the B form only
    double rate = 0.0;
    double bias = 0.0;
    double rest = 0.0;
    const TubeCurve* curve = &tubeCurveA;
    TubeGrid grid = tubeGrid(0.0, 0.0); // tubeGrid(gainIn, bias), set with them by the designer
};

struct PushPullTube
{
    double gain;
    double bias;
    double off;
    double k;
    double frequency;
};

struct PushPullTubeB
{
    double gain;
    double imbalance;
    double bias;
    double off;
    double k2;
    double k1;
    double frequency;
    double depth;
};

struct PushPullRecord
{
    double gainIn = 0.0;
    double off = 0.0;
    double k = 0.0;
    double rate = 0.0;
    double bias2 = 0.0;
    double bias1 = 0.0;
    const TubeCurve* curve = &tubeCurveA;
};

struct PushPullRecordB
{
    double gain2 = 0.0;
    double gain1 = 0.0;
    double off = 0.0;
    double k2 = 0.0;
    double k1 = 0.0;
    double rate = 0.0;
    double bias2 = 0.0;
    double bias1 = 0.0;
    double depth = 0.0;
    const TubeCurve* curve = &tubeCurveA;
};

struct PushPullOutput
{
    double output = 0.0;
    double sum = 0.0;
};

// Tone stack: the three pots with their taper types, the capacitors, the slope resistor, an extra
// series resistor, the circuit mode (1, 2 or other) and the output gain.
struct ToneStackNetwork
{
    double rt;
    double rm;
    double rb;
    int32_t trebleTaper;
    int32_t middleTaper;
    int32_t bassTaper;
    double ct;
    double cb;
    double cm;
    double rs;
    double rx;
    int32_t mode;
    double gt;
};

// The designed stack: the integrator pair's E, D, C, B, the bass branch's rate o and mix r, the
// middle ratio d/T, the treble branch's rate and its shelf mix X.
struct ToneStackDesign
{
    double e = 0.0;
    double d = 0.0;
    double c = 0.0;
    double b = 0.0;
    double o = 0.0;
    double r = 0.0;
    double midRatio = 0.0;
    double hiRate = 0.0;
    double x = 0.0;
};

// The values the stage runs on; all but hiRate glide through smoothers in the engines.
struct ToneStackCoefs
{
    double ts0 = 0.0;
    double ts1 = 0.0;
    double ts2 = 0.0;
    double ts3 = 0.0;
    double ts4 = 0.0;
    double lpRate = 0.0;
    double hiMix = 0.0;
    double loMix = 0.0;
    double shelfMix = 0.0;
    double hiRate = 0.0;
};

// The values as the stage runs on them: the factor 2 on ts2, ts3 and ts4 and the two mixes'
// difference made once (for a chunk whose controls stand, or a sample of a glide before its chunk),
// not in the stage's loop.
struct ToneStackTerms
{
    double ts0;
    double ts1;
    double ts2Twice;
    double ts3Twice;
    double ts4Twice;
    double lpRate;
    double hiMix;
    double loMix;
    double mixDifference; // hiMix - loMix
    double shelfMix;
    double hiRate;
};

inline ToneStackTerms toneStackTerms(const ToneStackCoefs& c)
{
    return {c.ts0,   c.ts1,   2.0 * c.ts2,         2.0 * c.ts3, 2.0 * c.ts4, c.lpRate,
            c.hiMix, c.loMix, c.hiMix - c.loMix, c.shelfMix,  c.hiRate};
}

struct ToneStackState
{
    double i1 = 0.0;
    double i2 = 0.0;
    double lp1 = 0.0;
    double lp2 = 0.0;
};

struct SagCompressor
{
    double fLow;
    double shelfDb;
    double fEnv;
    double depth;
    double gain;
    int32_t shift;
};

struct SagCompressorRecord
{
    double lp = 0.0;
    double shelf = 0.0;
    double envRate = 0.0;
    double envRateM1 = 0.0;
    double envDepth = 0.0;
    double outB0 = 0.0;
    double outB1 = 0.0;
    double outA1 = 0.0;
};

struct SagCompressorState
{
    double lpState = 0.0;
    double env = 1.0;
    double prevIn = 0.0;
    double prevOut = 0.0;
};

// --- Designers -----------------------------------------------------------------------------------

// One-pole matched at DC (gain) and, through the bilinear-like zero, near Nyquist; w in rad/s.
FirstOrderCoefs matchedOnePole(double fs, double w, double gain);
InputFilterCoefs inputFilterCoefs(double fs, double f);
FirstOrderCoefs matchedShelf(double fs, double w, double ratio, double gain);
// The three smoother targets of the ladder form: b0, b0 + b1, pole - 1.
FirstOrderCoefs packFirstOrder(const FirstOrderCoefs& c);
PresenceCoefs presenceNetworkCoefs(double fs, const PresenceNetwork& network, double position);
// The network's shelf alone (the triple presenceNetworkCoefs starts from); the gains and the
// frequency factor of the network are not used.
FirstOrderCoefs presenceNetworkShelf(double fs, const PresenceNetwork& network, double position);
// The presence feedback loop of a shelf triple: direct gain b0, feedback low-pass and gain, and
// the push-pull bias rate from the frequency factor ff.
PresenceCoefs presenceFeedbackCoefs(double fs, const FirstOrderCoefs& shelf, double ga, double gb, double ff);
GainNetworkCoefs gainNetworkCoefs(double fs, const GainNetwork& network, double position);
// The curve's index at the bias and its slope there; an index at or past either end takes the
// one-sided slope of that end.
OperatingPoint tubeOperatingPoint(const TubeCurve& curve, double bias);
TubeFeedback tubeFeedbackGain(double gain, double gainDb, double lp);
PreampTubeRecord preampTubeCoefs(double fs, const PreampTube& tube, const TubeCurve& curve);
PowerTubeRecord powerTubeCoefs(double fs, const PowerTube& tube, const TubeCurve& curve, double bias0);
PowerTubeRecord powerTubeCoefsB(double fs, const PowerTubeB& tube, const TubeCurve& curve, double bias0);
PushPullRecord pushPullCoefs(double fs, const PushPullTube& tube, const TubeCurve& curve);
PushPullRecordB pushPullCoefsB(double fs, const PushPullTubeB& tube, const TubeCurve& curve);
// Control values 0..1.
ToneStackDesign designToneStack(double fs, const ToneStackNetwork& network, double bass, double middle,
                                double treble);
// hiRate is taken as it is; the engines scale e and d first.
ToneStackCoefs packToneStack(const ToneStackDesign& design);
SagCompressorRecord sagCompressorCoefs(double fs, const SagCompressor& description);

// --- Stages --------------------------------------------------------------------------------------

LX62_AMP_INLINE inline double inputFilter(double x, const InputFilterCoefs& c, double& s)
{
    const double a = limit(s + (x - s) * c.k);
    const double y = limit(a + c.m * (s - a));
    s = a;
    return y;
}

LX62_AMP_INLINE inline double shelfStage(double x, const CoefPair& c, double& s)
{
    const double b = limit(s + (x - s) * c.first);
    const double y = limit(x + (b + s) * c.second);
    s = b;
    return y;
}

LX62_AMP_INLINE inline double highPassStage(double x, double k, double& s, double gain = 1.0)
{
    const double b = limit(s + (x - s) * k);
    const double y = limit((x - (s + b) / 2.0) * gain);
    s = b;
    return y;
}

LX62_AMP_INLINE inline double lowPassStage(double x, double k, double& s)
{
    const double y = limit(s + (x - s) * k);
    s = y;
    return y;
}

LX62_AMP_INLINE inline double dcBlockStage(double x, const CoefPair& c, double& s)
{
    const double y = limit(x * c.first - s);
    s = limit(s + y * c.second);
    return y;
}

// (b0 + b1 z^-1)/(1 - pole z^-1) on the smoothed values c0 = b0, c1 = b0 + b1, c2 = pole - 1,
// which stays well-behaved while they move. No limiting.
LX62_AMP_INLINE inline double firstOrderLadder(double x, double c0, double c1, double c2, double& s)
{
    const double w = x + c2 * s;
    const double y = w * c0 + s * c1;
    s = s + w;
    return y;
}

// The curve at v = 512 u (one entry per unit, the centre at 0), linearly interpolated; v must lie
// within the curve.
LX62_AMP_INLINE inline double tubeCurveAt(double v, const TubeCurve& curve)
{
    // Floor without a library call: truncation, one down for negative fractions.
    const auto t = static_cast<int32_t>(v);
    const int32_t i = t - (v < static_cast<double>(t) ? 1 : 0);
    const size_t j = static_cast<size_t>(curve.centre + i);
    // The step is the difference of two exact levels, so this is y0 + (y1 - y0)(v - i) exactly.
    const double* point = curve.points + 2 * j;
    return point[0] + point[1] * (v - i);
}

// The curve at u, linearly interpolated: the curve's centre is at 0 and one entry is 1/512 of u.
// u is limited to the curve's own range (-0.25..0.25 for the 257-entry curves), so no input can
// read past either end.
LX62_AMP_INLINE inline double tubeLookup(double u, const TubeCurve& curve)
{
    return tubeCurveAt(clampTo(u, curve.lowest, curve.highest) * 512.0, curve);
}

// The look-up position (512 u) of a tube's grid value: limited, then quartered, so it lies within
// every curve (+-128 entries around the centre).
LX62_AMP_INLINE inline double tubePosition(double grid)
{
    return limit(256.0 * grid) * 128.0;
}

// The look-up position of a tube's grid value e + 2 b gain + bias (b limited to -1..1), shifted by
// half the span: 512 u + 128, so it lies in 0..256 and truncation is the floor.
// tubePosition(2 b gain + e + bias) + 128 up to rounding, with the powers of two and the shift
// moved onto the constants.
LX62_AMP_INLINE inline double tubeGridPosition(double b, double gain, double e, double bias)
{
    return clampTo(b * (65536.0 * gain) + 32768.0 * e + (32768.0 * bias + 128.0), 0.0, 256.0);
}

LX62_AMP_INLINE inline double tubeGridFromDoubled(double d, const TubeGrid& grid)
{
    return clampTo(d * grid.halfGain + grid.offset, grid.low, grid.high);
}

// tubeCurveAt(a - 128) for a grid position a in 0..256: no sign to correct before the index.
LX62_AMP_INLINE inline double tubeCurveAtGrid(double a, const TubeCurve& curve)
{
    const auto t = static_cast<int32_t>(a);
    const size_t j = static_cast<size_t>(curve.centre - kTubeCurveCentre + t);
    const double* point = curve.points + 2 * j;
    return point[0] + point[1] * (a - t);
}

// The push-pull half's bias path limit01((limit(w) + off) k), k >= 0 as in every model, without
// limiting w first (it is monotone in w):
// the bounds of the outer limit already hold what the inner one would give.
struct BiasPath
{
    double off;
    double k;
    double low;
    double high;
};

LX62_AMP_INLINE inline BiasPath biasPath(double off, double k)
{
    const double a = limit01((-1.0 + off) * k);
    const double b = limit01((1.0 + off) * k);
    return {off, k, a < b ? a : b, a < b ? b : a};
}

LX62_AMP_INLINE inline double biasPathAt(double w, const BiasPath& p)
{
    return clampTo((w + p.off) * p.k, p.low, p.high);
}

// A tube's output: its rest level and the curve's level both lie in -1..0 (every tube curve runs
// from -32768 to 0), so rest - level lies in -1..1 and needs no limit; the same holds for the
// differences and sums of two levels below.
LX62_AMP_INLINE inline double preampTubeStage(double x, const PreampTubeRecord& r, double& s, bool halfInput)
{
    const double d = s * r.fb + (halfInput ? x / 2.0 : x);
    const double u = tubeGridFromDoubled(d, r.grid);
    const double y = r.rest - tubeCurveAtGrid(u, *r.curve);
    s = limit(s + (y - s) * r.lp);
    return y;
}

LX62_AMP_INLINE inline double powerTubeStage(double x, const PowerTubeRecord& r, double& s)
{
    const double d = x - s;
    const double b = limit(d / 2.0);
    const double u = tubeGridFromDoubled(d, r.grid);
    const double y = r.rest - tubeCurveAtGrid(u, *r.curve);
    s = limit(s + (b + limit01((b + r.off) * r.k)) * r.rate);
    return y;
}

LX62_AMP_INLINE inline double powerTubeStageB(double x, const PowerTubeRecord& r, double& s)
{
    const double d = x - s;
    const double b = limit(d / 2.0);
    const double u = tubeGridFromDoubled(d, r.grid);
    const double y = r.rest - tubeCurveAtGrid(u, *r.curve);
    s = limit(s + b * r.k + 2.0 * limit01(b + r.off) * r.k2);
    return y;
}

LX62_AMP_INLINE inline double pushPullStage(double x, const PushPullRecord& r, double& s0, double& s1)
{
    // The bias paths start from the unlimited grid values, beside their limits.
    const BiasPath p = biasPath(r.off, r.k);
    const double d1 = -(s0 + x);
    const double w1 = d1 * 0.5;
    const double g1 = limit(w1);
    const double u1 = tubeGridFromDoubled(d1, tubeGrid(r.gainIn, r.bias1));
    s0 = limit(s0 + (g1 + biasPathAt(w1, p)) * r.rate);
    const double d2 = x - s1;
    const double w2 = d2 * 0.5;
    const double g2 = limit(w2);
    const double u2 = tubeGridFromDoubled(d2, tubeGrid(r.gainIn, r.bias2));
    s1 = limit(s1 + (g2 + biasPathAt(w2, p)) * r.rate);
    return tubeCurveAtGrid(u1, *r.curve) - tubeCurveAtGrid(u2, *r.curve);
}

// --- The push-pull pair, both halves side by side --------------------------------------------------

// Two doubles worked on at once: lane 0 the first half of a push-pull pair, lane 1 the second.
#if defined(__SSE2__)
using DoublePair = __m128d;
#else
using DoublePair = double __attribute__((vector_size(16)));
#endif

LX62_AMP_INLINE inline DoublePair pairOf(double first, double second)
{
    return DoublePair{first, second};
}

LX62_AMP_INLINE inline double firstOf(DoublePair p)
{
    return p[0];
}

LX62_AMP_INLINE inline double secondOf(DoublePair p)
{
    return p[1];
}

// clampTo on both lanes, a NaN coming out as the upper bound as there.
LX62_AMP_INLINE inline DoublePair clampPair(DoublePair v, DoublePair lo, DoublePair hi)
{
#if defined(__SSE2__)
    return _mm_max_pd(_mm_min_pd(v, hi), lo);
#else
    return pairOf(clampTo(v[0], lo[0], hi[0]), clampTo(v[1], lo[1], hi[1]));
#endif
}

// tubeCurveAtGrid on both lanes, each with its own curve (its points already shifted, so a
// grid position's truncation is the index).
LX62_AMP_INLINE inline DoublePair curvePairAtGrid(DoublePair a, const double* points0, const double* points1)
{
#if defined(__SSE2__) && defined(__x86_64__)
    const __m128i t = _mm_cvttpd_epi32(a);
    const DoublePair fraction = a - _mm_cvtepi32_pd(t);
    const auto both = static_cast<uint64_t>(_mm_cvtsi128_si64(t));
    const auto j0 = static_cast<size_t>(static_cast<uint32_t>(both));
    const auto j1 = static_cast<size_t>(both >> 32);
    const DoublePair point0 = _mm_load_pd(points0 + 2 * j0);
    const DoublePair point1 = _mm_load_pd(points1 + 2 * j1);
    const DoublePair level = _mm_unpacklo_pd(point0, point1);
    const DoublePair step = _mm_unpackhi_pd(point0, point1);
    return level + step * fraction;
#else
    const auto t0 = static_cast<int32_t>(a[0]);
    const auto t1 = static_cast<int32_t>(a[1]);
    return pairOf(points0[2 * t0] + points0[2 * t0 + 1] * (a[0] - t0),
                  points1[2 * t1] + points1[2 * t1 + 1] * (a[1] - t1));
#endif
}

// A curve's points from the first entry of the shifted grid (index 0 at position 0).
LX62_AMP_INLINE inline const double* gridPoints(const TubeCurve& curve)
{
    return curve.points + 2 * (curve.centre - kTubeCurveCentre);
}

// A push-pull pair's bias paths (biasPath) and state rate, one lane per half.
struct PushPullBiasLanes
{
    DoublePair off;
    DoublePair k;
    DoublePair low;
    DoublePair high;
    DoublePair rate;
};

inline PushPullBiasLanes pushPullBiasLanes(const BiasPath& p1, const BiasPath& p2, double rate)
{
    return {pairOf(p1.off, p2.off), pairOf(p1.k, p2.k), pairOf(p1.low, p2.low), pairOf(p1.high, p2.high),
            pairOf(rate, rate)};
}

// The halves' new states from their unlimited grid values w and the limited ones g, as the scalar
// stages give them.
LX62_AMP_INLINE inline DoublePair pushPullPairState(DoublePair s, DoublePair w, DoublePair g,
                                                    const PushPullBiasLanes& b)
{
    const DoublePair one = pairOf(1.0, 1.0);
    return clampPair(s + (g + clampPair((w + b.off) * b.k, b.low, b.high)) * b.rate, -one, one);
}

// A push-pull record laid out for pushPullPairStage, worked out once per chunk.
struct PushPullLanes
{
    DoublePair inputSign; // -1 for the first half, +1 for the second
    DoublePair halfGain;  // the grid position (tubeGrid)
    DoublePair offset;
    DoublePair gridLow;
    DoublePair gridHigh;
    PushPullBiasLanes bias;
    const double* points;
};

inline PushPullLanes pushPullLanes(const PushPullRecord& r)
{
    const BiasPath p = biasPath(r.off, r.k);
    const TubeGrid g1 = tubeGrid(r.gainIn, r.bias1);
    const TubeGrid g2 = tubeGrid(r.gainIn, r.bias2);
    return {pairOf(-1.0, 1.0),      pairOf(g1.halfGain, g2.halfGain), pairOf(g1.offset, g2.offset),
            pairOf(g1.low, g2.low), pairOf(g1.high, g2.high),         pushPullBiasLanes(p, p, r.rate),
            gridPoints(*r.curve)};
}

// pushPullStage with its states s0, s1 as the lanes of s. The first half's -(s0 + x) is
// (-x) - s0, the same value; every other step is the scalar stage's on each lane.
LX62_AMP_INLINE inline double pushPullPairStage(double x, const PushPullLanes& c, DoublePair& s)
{
    const DoublePair one = pairOf(1.0, 1.0);
    const DoublePair d = c.inputSign * x - s;
    const DoublePair w = d * 0.5;
    const DoublePair g = clampPair(w, -one, one);
    const DoublePair u = clampPair(d * c.halfGain + c.offset, c.gridLow, c.gridHigh);
    s = pushPullPairState(s, w, g, c.bias);
    const DoublePair y = curvePairAtGrid(u, c.points, c.points);
    return firstOf(y) - secondOf(y);
}

// pushPullPairStage(limit(f * gain + rest)) for a feedback value f, on the shortest path from f
// to the output: the grid position comes straight from f, with the input's limit to -1..1 taken
// as a limit on the position (the position is A m + B in the limited input m, A the lane's signed
// half gain and B its offset less the state's share, so m's limits give A [-1, 1] + B). The
// states move as in the plain stage; the output differs from it only by rounding.
struct FeedbackPushPull
{
    DoublePair positionPerInput; // A
    DoublePair spread;           // |A|
};

inline FeedbackPushPull feedbackPushPull(const PushPullLanes& c)
{
    const DoublePair a = c.inputSign * c.halfGain;
    return {a, pairOf(a[0] < 0.0 ? -a[0] : a[0], a[1] < 0.0 ? -a[1] : a[1])};
}

LX62_AMP_INLINE inline double pushPullPairStageOnFeedback(double f, double gain, double rest,
                                                          const PushPullLanes& c, const FeedbackPushPull& fc,
                                                          DoublePair& s)
{
    const DoublePair one = pairOf(1.0, 1.0);
    const DoublePair b = c.offset - s * c.halfGain;
    const DoublePair low = clampPair(b - fc.spread, c.gridLow, c.gridHigh);
    const DoublePair high = clampPair(b + fc.spread, c.gridLow, c.gridHigh);
    const DoublePair u =
        clampPair(pairOf(f, f) * (fc.positionPerInput * gain) + (fc.positionPerInput * rest + b), low, high);
    const double m = limit(f * gain + rest);
    const DoublePair d = c.inputSign * m - s;
    const DoublePair w = d * 0.5;
    const DoublePair g = clampPair(w, -one, one);
    s = pushPullPairState(s, w, g, c.bias);
    const DoublePair y = curvePairAtGrid(u, c.points, c.points);
    return firstOf(y) - secondOf(y);
}

// A power stage's two tubes side by side, lane 0 and lane 1 each with its own record, where a
// delay parts them.
struct TubeLanes
{
    DoublePair halfGain; // the grid position (tubeGrid)
    DoublePair offset;
    DoublePair gridLow;
    DoublePair gridHigh;
    DoublePair rest;
    DoublePair off;  // the bias path's offset
    DoublePair k;    // and its slope
    DoublePair rate; // the state's rate
    const double* points0;
    const double* points1;
};

inline TubeLanes powerTubeLanes(const PowerTubeRecord& r0, const PowerTubeRecord& r1)
{
    return {pairOf(r0.grid.halfGain, r1.grid.halfGain),
            pairOf(r0.grid.offset, r1.grid.offset),
            pairOf(r0.grid.low, r1.grid.low),
            pairOf(r0.grid.high, r1.grid.high),
            pairOf(r0.rest, r1.rest),
            pairOf(r0.off, r1.off),
            pairOf(r0.k, r1.k),
            pairOf(r0.rate, r1.rate),
            gridPoints(*r0.curve),
            gridPoints(*r1.curve)};
}

// powerTubeStage on both lanes.
LX62_AMP_INLINE inline DoublePair powerTubePairStage(DoublePair x, const TubeLanes& c, DoublePair& s)
{
    const DoublePair one = pairOf(1.0, 1.0);
    const DoublePair d = x - s;
    const DoublePair b = clampPair(d * 0.5, -one, one);
    const DoublePair u = clampPair(d * c.halfGain + c.offset, c.gridLow, c.gridHigh);
    const DoublePair y = c.rest - curvePairAtGrid(u, c.points0, c.points1);
    s = clampPair(s + (b + clampPair((b + c.off) * c.k, pairOf(0.0, 0.0), one)) * c.rate, -one, one);
    return y;
}

LX62_AMP_INLINE inline PushPullOutput pushPullStageB(double x, double modulation, const PushPullRecordB& r,
                                                     double& s0, double& s1)
{
    const BiasPath p1 = biasPath(r.off, r.k1);
    const BiasPath p2 = biasPath(r.off, r.k2);
    const double e = r.depth * modulation;
    const double w1 = -(s0 + x) * 0.5;
    const double g1 = limit(w1);
    const double u1 = tubeGridPosition(g1, r.gain1, e, r.bias1);
    s0 = limit(s0 + (g1 + biasPathAt(w1, p1)) * r.rate);
    const double c1 = -1.0 - tubeCurveAtGrid(u1, *r.curve);
    const double w2 = (x - s1) * 0.5;
    const double g2 = limit(w2);
    const double u2 = tubeGridPosition(g2, r.gain2, e, r.bias2);
    s1 = limit(s1 + (g2 + biasPathAt(w2, p2)) * r.rate);
    const double c2 = -1.0 - tubeCurveAtGrid(u2, *r.curve);
    return {c2 - c1, (c1 + c2) * 0.25};
}

// The B form's record laid out for pushPullPairStageB, worked out once per chunk.
struct PushPullLanesB
{
    DoublePair inputSign; // -1 for the first half, +1 for the second
    DoublePair gain;
    DoublePair offset;
    PushPullBiasLanes bias;
    double depth;
    const double* points;
};

inline PushPullLanesB pushPullLanesB(const PushPullRecordB& r)
{
    const BiasPath p1 = biasPath(r.off, r.k1);
    const BiasPath p2 = biasPath(r.off, r.k2);
    return {pairOf(-1.0, 1.0),
            pairOf(65536.0 * r.gain1, 65536.0 * r.gain2),
            pairOf(32768.0 * r.bias1 + 128.0, 32768.0 * r.bias2 + 128.0),
            pushPullBiasLanes(p1, p2, r.rate),
            r.depth,
            gridPoints(*r.curve)};
}

// pushPullStageB with its states s0, s1 as the lanes of s.
LX62_AMP_INLINE inline PushPullOutput pushPullPairStageB(double x, double modulation, const PushPullLanesB& c,
                                                         DoublePair& s)
{
    const DoublePair one = pairOf(1.0, 1.0);
    const double e = 32768.0 * (c.depth * modulation);
    const DoublePair w = (c.inputSign * x - s) * 0.5;
    const DoublePair g = clampPair(w, -one, one);
    const DoublePair u =
        clampPair(g * c.gain + pairOf(e, e) + c.offset, pairOf(0.0, 0.0), pairOf(256.0, 256.0));
    s = pushPullPairState(s, w, g, c.bias);
    const DoublePair y = -one - curvePairAtGrid(u, c.points, c.points);
    const double c1 = firstOf(y);
    const double c2 = secondOf(y);
    return {c2 - c1, (c1 + c2) * 0.25};
}

LX62_AMP_INLINE inline double toneStackStage(double x, const ToneStackTerms& c, ToneStackState& st)
{
    // The sums are ordered so that the input reaches the output through as few steps as can be:
    // the states' terms first, the input's last; the factor 2 sits on the coefficients, and the two
    // mixes' terms in h are gathered onto one coefficient.
    const double g = (st.i1 * c.ts0 + st.i2 * c.ts1) + x;
    const double h = limit((st.i1 * c.ts3Twice + st.i2 * c.ts4Twice) + g * c.ts2Twice);
    st.i2 = st.i2 + st.i1;
    st.i1 = st.i1 + g;
    const double m = limit(st.lp1 + (h - st.lp1) * c.lpRate);
    const double o = limit((x * c.loMix - st.lp1 * c.hiMix) + h * c.mixDifference);
    const double xs = limit(x - o);
    const double r = st.lp2 + (xs - st.lp2) * c.hiRate;
    const double y = limit(o + (st.lp2 - xs) * c.shelfMix);
    st.lp1 = m;
    st.lp2 = limit(r);
    return y;
}

LX62_AMP_INLINE inline double toneStackStage(double x, const ToneStackCoefs& c, ToneStackState& st)
{
    return toneStackStage(x, toneStackTerms(c), st);
}

LX62_AMP_INLINE inline double sagCompressorStage(double x, const SagCompressorRecord& c,
                                                 SagCompressorState& st)
{
    st.lpState = limit(st.lpState + (x - st.lpState) * c.lp);
    const double o = limit(x + (x - st.lpState) * c.shelf);
    const double r = limit(absValue(o * c.envDepth) + c.envRateM1) * st.env;
    st.env = limit(absValue(r) + c.envRate);
    const double t = limit(st.env * o);
    const double y = limit(16.0 * (t * c.outB0 + st.prevIn * c.outB1) + st.prevOut * c.outA1);
    st.prevIn = t;
    st.prevOut = y;
    return y;
}

// f - |f| f / 2, limited; below 1e-100 the square is far under f's last bit (f - f^2/2 is f), and
// squaring the anti-denormal offsets of a silent input would make denormals: such an f passes as it is.
LX62_AMP_INLINE inline double halfSquareClip(double f)
{
    const double squared = zeroUnless(f, 1e-100);
    return limit(f - absValue(squared) * squared * 0.5);
}

// 1 becomes 0.875; up to 0.75 the input passes unchanged.
LX62_AMP_INLINE inline double softClip(double x)
{
    const double b = limit01((absValue(x) - 0.75) * 2.0);
    const double c = b * b * 0.5;
    return selectIfNegative(x, x + c, x - c);
}

LX62_AMP_INLINE inline double softClipHalf(double x)
{
    return limit(softClip(x) * 0.5);
}

} // namespace AmpDsp
