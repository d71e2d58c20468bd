// The per-sample stages and the circuit designers: tube look-up and operating point, the ladder
// form, the matched designs, the tone stack's controls, the simple stages and the clippers.
#include "plugins/guitaramp/dsp/AmpStages.h"
#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/AmpNoise.h"
#include "plugins/guitaramp/tests/AmpTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

namespace {

using namespace AmpDsp;

constexpr double kFs = 48000.0;

double entry(const TubeCurve& c, int32_t i)
{
    return c.values[i] / 32768.0;
}

// The steady-state gain of a stage at f for a small sine, measured over whole periods.
template <typename Stage> double sineGain(Stage&& stage, double f, double amplitude = 0.01)
{
    const double w = 2.0 * AmpTest::kPi * f / kFs;
    double in = 0.0;
    double out = 0.0;
    for (int32_t n = 0; n < 20 * static_cast<int32_t>(kFs); ++n) {
        const double x = amplitude * std::sin(w * n);
        const double y = stage(x);
        if (n >= 19 * static_cast<int32_t>(kFs)) {
            in += x * x;
            out += y * y;
        }
    }
    return std::sqrt(out / in);
}

TEST(TubeLookup, InterpolatesTheCurveAndNeverReadsPastItsEnds)
{
    const TubeCurve& a = tubeCurveA;
    EXPECT_EQ(tubeLookup(0.25, a), entry(a, 256));
    EXPECT_EQ(tubeLookup(-0.25, a), entry(a, 0));
    EXPECT_EQ(tubeLookup(0.0, a), entry(a, 128));
    EXPECT_DOUBLE_EQ(tubeLookup(-50.5 / 512.0, a), (entry(a, 77) + entry(a, 78)) / 2.0);
    EXPECT_DOUBLE_EQ(tubeLookup(10.25 / 512.0, a), entry(a, 138) + 0.25 * (entry(a, 139) - entry(a, 138)));
    // Past the curve's range: its end values.
    EXPECT_EQ(tubeLookup(0.9, a), entry(a, 256));
    EXPECT_EQ(tubeLookup(-1.0, a), entry(a, 0));
    EXPECT_EQ(tubeLookup(std::numeric_limits<double>::infinity(), a), entry(a, 256));
    EXPECT_TRUE(std::isfinite(tubeLookup(std::numeric_limits<double>::quiet_NaN(), a)));
}

TEST(TubeLookup, ALongerCurveIsReadOverItsOwnLength)
{
    // A 1025-entry curve (a saturation curve's size) whose entry i is i - 512.
    static int16_t values[1025];
    for (int32_t i = 0; i < 1025; ++i) {
        values[i] = static_cast<int16_t>(i - 512);
    }
    static const TubeCurvePoints<1025> points(values);
    const TubeCurve curve = tubeCurveOf(values, points, 512);
    EXPECT_DOUBLE_EQ(tubeLookup(0.9, curve), 460.8 / 32768.0);
    EXPECT_DOUBLE_EQ(tubeLookup(-0.9, curve), -460.8 / 32768.0);
    EXPECT_EQ(tubeLookup(1.0, curve), 512.0 / 32768.0);
    EXPECT_EQ(tubeLookup(3.0, curve), 512.0 / 32768.0);
}

// The push-pull stage's bias path against the plain form it replaces, over grid values inside,
// at and past the limits and NaN.
TEST(PushPull, BiasPathAgreesWithLimitingFirst)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const double ws[] = {-inf, -3.0, -1.0, -0.7, -1e-3, 0.0, 2e-4, 0.004, 0.31, 1.0, 1.5, inf, nan};
    struct Case
    {
        double off, k;
    };
    const Case cases[] = {{-0.002964, 0.41}, {-0.002325, 0.6}, {0.3, 0.5}, {-2.0, 0.0}, {0.5, 3.0}};
    for (const Case& c : cases) {
        const BiasPath bias = biasPath(c.off, c.k);
        for (const double w : ws) {
            const double g = limit(w);
            EXPECT_EQ(biasPathAt(w, bias), limit01((g + c.off) * c.k)) << c.k << " " << w;
        }
    }
}

// The shifted grid reads the curve as the centred look-up does.
TEST(TubeLookup, ShiftedGridMatchesTheCentredLookUp)
{
    for (const double v : {-128.0, -127.25, -50.5, -0.5, 0.0, 10.25, 127.75, 128.0}) {
        EXPECT_DOUBLE_EQ(tubeCurveAtGrid(v + 128.0, tubeCurveC), tubeCurveAt(v, tubeCurveC)) << v;
    }
}

TEST(TubeOperatingPoint, IndexAtTheBiasAndTheSlopeThere)
{
    const TubeCurve& a = tubeCurveA;
    const OperatingPoint lead = tubeOperatingPoint(a, -0.394);
    EXPECT_EQ(lead.index, 78);
    EXPECT_EQ(lead.slope, (a.values[79] - a.values[77]) / 512.0);
    // Rounded half away from zero: -0.5/128 is index 127.
    EXPECT_EQ(tubeOperatingPoint(a, -0.5 / 128.0).index, 127);
    EXPECT_EQ(tubeOperatingPoint(a, 0.5 / 128.0).index, 129);

    // At and past either end the slope is one-sided, so no entry outside the curve is read.
    for (double bias : {-1.0, -3.0}) {
        const OperatingPoint low = tubeOperatingPoint(a, bias);
        EXPECT_EQ(low.index, 0);
        EXPECT_EQ(low.slope, (a.values[1] - a.values[0]) / 256.0);
    }
    for (double bias : {1.0, 5.0}) {
        const OperatingPoint high = tubeOperatingPoint(a, bias);
        EXPECT_EQ(high.index, 256);
        EXPECT_EQ(high.slope, std::max(a.values[256] - a.values[255], 1) / 256.0); // the top is flat
    }
    // A flat stretch still gives a usable slope.
    EXPECT_EQ(tubeOperatingPoint(tubeCurveE, 0.9).slope, 1.0 / 512.0);
}

TEST(FirstOrderLadder, RealisesTheFirstOrderSection)
{
    double s = 0.0;
    for (double x : {1.0, -0.5, 0.25, 0.0, 3.0}) {
        EXPECT_EQ(firstOrderLadder(x, 1.0, 1.0, -1.0, s), x);
    }

    // The impulse response against the direct form of (b0 + b1 z^-1)/(1 - pole z^-1).
    const FirstOrderCoefs c = matchedShelf(kFs, 2000.0, 0.3, 0.8);
    const FirstOrderCoefs ladder = packFirstOrder(c);
    s = 0.0;
    double x1 = 0.0;
    double y1 = 0.0;
    for (int32_t n = 0; n < 200; ++n) {
        const double x = n == 0 ? 1.0 : 0.0;
        const double direct = c.b0 * x + c.b1 * x1 + c.pole * y1;
        x1 = x;
        y1 = direct;
        EXPECT_NEAR(firstOrderLadder(x, ladder.b0, ladder.b1, ladder.pole, s), direct, 1e-15) << n;
    }
}

TEST(MatchedDesigns, MatchedOnePoleGainsAtDcAndNyquist)
{
    for (double f : {50.0, 2000.0, 15000.0}) {
        const double w = 2.0 * AmpTest::kPi * f;
        const FirstOrderCoefs c = matchedOnePole(kFs, w, 0.7);
        const BiquadCoefs b = {c.b0, c.b1, 0.0, c.pole, 0.0};
        const double d = 0.85 * kPi * kFs;
        EXPECT_NEAR(AmpTest::magnitude(b, 0.0, kFs), 0.7, 1e-12) << f;
        EXPECT_NEAR(AmpTest::magnitude(b, kFs / 2.0, kFs), 0.7 * w / std::sqrt(d * d + w * w), 1e-12) << f;
    }
    // The input filter built on it passes DC unchanged.
    const InputFilterCoefs in = inputFilterCoefs(kFs, 15082.5);
    double s = 0.0;
    double y = 0.0;
    for (int32_t n = 0; n < 100; ++n) {
        y = inputFilter(0.4, in, s);
    }
    EXPECT_NEAR(y, 0.4, 1e-12);
}

TEST(MatchedDesigns, MatchedShelfSpansGainTimesRatioToGain)
{
    // A shelf from gain * ratio at DC to about gain at the top, in either direction.
    for (double ratio : {0.2, 4.0}) {
        const FirstOrderCoefs c = matchedShelf(kFs, 2.0 * AmpTest::kPi * 300.0, ratio, 0.5);
        const BiquadCoefs b = {c.b0, c.b1, 0.0, c.pole, 0.0};
        EXPECT_NEAR(AmpTest::magnitude(b, 0.0, kFs), 0.5 * ratio, 1e-9) << ratio;
        EXPECT_NEAR(AmpTest::magnitude(b, kFs / 2.0, kFs), 0.5, 0.1 * 0.5) << ratio;
    }
}

// The lead's gain network: a louder, brighter pre-amp as the pot opens.
TEST(NetworkDesigns, GainNetworkRisesWithThePot)
{
    const GainNetwork lead = {38500.0, 470000.0, 4.7e-10, 1e6, 1e-9, 0.0};
    double previous = 0.0;
    for (int32_t i = 0; i <= 100; ++i) {
        const GainNetworkCoefs g = gainNetworkCoefs(kFs, lead, potTaper(i / 100.0, 0));
        for (const FirstOrderCoefs* c : {&g.section1, &g.section2}) {
            EXPECT_TRUE(std::isfinite(c->b0) && std::isfinite(c->b1) && std::isfinite(c->pole)) << i;
            EXPECT_LT(std::fabs(c->pole), 1.0) << i;
        }
        const BiquadCoefs s1 = {g.section1.b0, g.section1.b1, 0.0, g.section1.pole, 0.0};
        const BiquadCoefs s2 = {g.section2.b0, g.section2.b1, 0.0, g.section2.pole, 0.0};
        const double gain = AmpTest::magnitude(s1, 1000.0, kFs) * AmpTest::magnitude(s2, 1000.0, kFs);
        EXPECT_GE(gain, previous) << i;
        previous = gain;
    }
    // Fully closed, the network passes nothing.
    const GainNetworkCoefs closed = gainNetworkCoefs(kFs, lead, 0.0);
    EXPECT_EQ(closed.section1.b0 + closed.section1.b1, 0.0);
}

TEST(NetworkDesigns, PresenceNetworkIsFiniteOverThePot)
{
    const PresenceNetwork lead = {1e6, 4700.0, 89000.0, 22000.0, 1e-7, 25.5, 358.526306, 16.0, 15.0};
    for (int32_t i = 0; i <= 100; ++i) {
        const PresenceCoefs c = presenceNetworkCoefs(2.0 * kFs, lead, potTaper(i / 100.0, 0));
        EXPECT_TRUE(std::isfinite(c.direct) && std::isfinite(c.feedbackLp) && std::isfinite(c.feedbackGain) &&
                    std::isfinite(c.biasRate))
            << i;
        EXPECT_GT(c.direct, 0.0) << i;
        EXPECT_GT(c.biasRate, 0.0) << i;
    }
}

class ToneStack : public testing::Test
{
protected:
    // The lead's stack, with e and d scaled as the engines do.
    static ToneStackCoefs lead(double bass, double middle, double treble)
    {
        const ToneStackNetwork n = {220000.0, 22000.0, 670000.0, 1,   1, 0,   4.23e-10,
                                    2.29e-8,  2.2e-8,  33000.0,  0.0, 1, 32.0};
        ToneStackDesign t = designToneStack(kFs, n, bass, middle, treble);
        t.e /= 64.0;
        t.d /= 64.0;
        return packToneStack(t);
    }

    static double gain(const ToneStackCoefs& c, double f)
    {
        ToneStackState st;
        return sineGain([&](double x) { return toneStackStage(x, c, st); }, f);
    }
};

TEST_F(ToneStack, ControlsActOnTheirBands)
{
    EXPECT_GT(gain(lead(1.0, 0.5, 0.5), 80.0), 1.5 * gain(lead(0.0, 0.5, 0.5), 80.0));
    EXPECT_GT(gain(lead(0.5, 0.5, 1.0), 6000.0), 1.5 * gain(lead(0.5, 0.5, 0.0), 6000.0));
    EXPECT_GT(gain(lead(0.5, 1.0, 0.5), 600.0), 1.2 * gain(lead(0.5, 0.0, 0.5), 600.0));
}

TEST_F(ToneStack, AllControlsAtZeroKeepAFiniteBassBranch)
{
    const ToneStackNetwork n = {220000.0, 22000.0, 670000.0, 1,   1, 0,   4.23e-10,
                                2.29e-8,  2.2e-8,  33000.0,  0.0, 1, 32.0};
    const ToneStackDesign t = designToneStack(kFs, n, 0.0, 0.0, 0.0);
    // e is the middle pot's remainder, Rm: the bass branch's rate comes from it.
    EXPECT_DOUBLE_EQ(t.o, 1.0 - std::exp(-1.0 / (2.29e-8 * 22000.0 * kFs)));
    const ToneStackCoefs c = lead(0.0, 0.0, 0.0);
    ToneStackState st;
    for (int32_t i = 0; i < 48000; ++i) {
        const double y = toneStackStage(std::sin(i * 0.05), c, st);
        ASSERT_TRUE(std::isfinite(y) && std::fabs(y) <= 1.0) << i;
    }
}

TEST(SimpleStages, FiltersAtDc)
{
    const CoefPair dc = splitOnePoleCoefs(kFs, 20.0, 1.0);
    double sBlock = 0.0;
    double sHigh = 0.0;
    double sLow = 0.0;
    double yBlock = 1.0;
    double yHigh = 1.0;
    double yLow = 0.0;
    for (int32_t n = 0; n < 48000; ++n) {
        yBlock = dcBlockStage(0.3, dc, sBlock);
        yHigh = highPassStage(0.3, bilinearOnePoleCoef(kFs, 20.0), sHigh);
        yLow = lowPassStage(0.3, onePoleCoef44k(kFs, 20.0), sLow);
    }
    EXPECT_NEAR(yBlock, 0.0, 1e-9);
    EXPECT_NEAR(yHigh, 0.0, 1e-9);
    EXPECT_NEAR(yLow, 0.3, 1e-9);
}

TEST(SimpleStages, ShelfStageGainsAtDcAndNyquist)
{
    const CoefPair shelf = shelfCoefs(kFs, 1238.7, -4.78, 0);
    double s = 0.0;
    double y = 0.0;
    for (int32_t n = 0; n < 4800; ++n) {
        y = shelfStage(0.1, shelf, s);
    }
    EXPECT_NEAR(y, 0.1 * std::pow(10.0, -4.78 / 20.0), 1e-9);
    s = 0.0;
    for (int32_t n = 0; n < 4800; ++n) {
        y = shelfStage(n % 2 == 0 ? 0.1 : -0.1, shelf, s);
    }
    EXPECT_NEAR(std::fabs(y), 0.1, 1e-9);
}

TEST(Clippers, SoftClip)
{
    const struct
    {
        double x;
        double y;
    } cases[] = {{0.0, 0.0},   {0.5, 0.5},     {0.75, 0.75}, {-0.75, -0.75},
                 {1.0, 0.875}, {-1.0, -0.875}, {2.0, 1.5}};
    for (const auto& c : cases) {
        EXPECT_EQ(softClip(c.x), c.y) << c.x;
    }
    EXPECT_EQ(softClipHalf(1.0), 0.4375);
    EXPECT_EQ(softClipHalf(4.0), 1.0);
}

// The clean's clippers choose by the sign and the size of their input without a branch; their
// values are those of the plain comparisons, to the bit, signed zeros, infinities and NaNs included.
TEST(Clippers, BranchFreeChoicesGiveThePlainComparisons)
{
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double tiny = std::numeric_limits<double>::denorm_min();
    const double justOver = std::nextafter(1e-100, 1.0);
    const double inputs[] = {0.0,    -0.0, tiny, -tiny, 1e-100, -1e-100, justOver, -justOver,
                             1e-101, 0.3,  -0.3, 0.75,  -0.75,  0.9,     -0.9,     1.0,
                             -1.0,   2.0,  -2.0, inf,   -inf,   nan,     -nan};
    const auto bits = [](double v) {
        uint64_t u = 0;
        std::memcpy(&u, &v, sizeof u);
        return u;
    };
    for (const double x : inputs) {
        EXPECT_EQ(bits(selectIfNegative(x, -0.0, 0.0)), bits(x < 0.0 ? -0.0 : 0.0)) << x;
        EXPECT_EQ(bits(selectIfNegative(x, 1.0, 2.0)), bits(x < 0.0 ? 1.0 : 2.0)) << x;
        const double m = x < 0.0 ? -x : x;
        EXPECT_EQ(bits(zeroUnless(x, 1e-100)), bits(m > 1e-100 ? x : 0.0)) << x;
        const double b = limit01((m - 0.75) * 2.0);
        const double c = b * b * 0.5;
        EXPECT_EQ(bits(softClip(x)), bits(x < 0.0 ? x + c : x - c)) << x;
        const double squared = m > 1e-100 ? x : 0.0;
        const double squaredMagnitude = squared < 0.0 ? -squared : squared;
        EXPECT_EQ(bits(halfSquareClip(x)), bits(limit(x - squaredMagnitude * squared * 0.5))) << x;
    }
}

TEST(Limits, NanBecomesTheUpperBound)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    EXPECT_EQ(limit(nan), 1.0);
    EXPECT_EQ(limit01(nan), 1.0);
    EXPECT_EQ(limit(-7.0), -1.0);
    EXPECT_EQ(limit(0.25), 0.25);
    EXPECT_EQ(limit01(-0.5), 0.0);
}

TEST(PushPull, ThePairIsAntisymmetricAndSilentAtRest)
{
    const PushPullRecord r =
        pushPullCoefs(2.0 * kFs, {224.947372, -0.333, -0.005928, 0.41, 15.0}, tubeCurveC);
    double a0 = 0.0;
    double a1 = 0.0;
    EXPECT_EQ(pushPullStage(0.0, r, a0, a1), 0.0);
    double b0 = 0.0;
    double b1 = 0.0;
    double c0 = 0.0;
    double c1 = 0.0;
    for (double x : {0.001, 0.01, 0.2, -0.05}) {
        EXPECT_EQ(pushPullStage(x, r, b0, b1), -pushPullStage(-x, r, c1, c0)) << x;
    }
}

// The halves side by side give the halves one after the other, to the bit, through clipping,
// both states' limits and a NaN input (which comes out as the upper bound).
TEST(PushPull, TheLanesGiveTheScalarStage)
{
    for (const TubeCurve* curve : {&tubeCurveC, &tubeCurveF}) {
        PushPullRecord r = pushPullCoefs(2.0 * kFs, {224.947372, -0.333, -0.005928, 0.41, 15.0}, *curve);
        r.bias2 = r.bias1 + 0.01; // the lanes keep their own biases
        r.rate = 0.3;             // large enough to drive the states to their limits
        const PushPullLanes lanes = pushPullLanes(r);
        double s0 = 0.0;
        double s1 = 0.0;
        DoublePair s = pairOf(0.0, 0.0);
        const std::vector<double> inputs = {0.0,  1e-9, 0.3,  -0.7,
                                            1.0,  1.0,  1.0,  -1.0,
                                            -1.0, -1.0, 0.05, std::numeric_limits<double>::quiet_NaN(),
                                            -0.2};
        for (size_t n = 0; n < 200; ++n) {
            const double x = n < inputs.size() ? inputs[n] : std::sin(0.37 * static_cast<double>(n));
            const double expected = pushPullStage(x, r, s0, s1);
            ASSERT_EQ(pushPullPairStage(x, lanes, s), expected) << n;
            ASSERT_EQ(firstOf(s), s0) << n;
            ASSERT_EQ(secondOf(s), s1) << n;
        }
    }
}

// The lead's presence loop takes the push-pull grid straight from the feedback value: the states
// move to the bit as in the plain stage on limit(f gain + rest), and the output differs only by
// rounding, also where that limit and the grid's ends clip.
TEST(PushPull, TheFeedbackFormGivesThePlainStageOnTheLimitedInput)
{
    PushPullRecord r = pushPullCoefs(2.0 * kFs, {224.947372, -0.333, -0.005928, 0.41, 15.0}, tubeCurveC);
    r.rate = 0.3; // drives the states to their limits
    const PushPullLanes lanes = pushPullLanes(r);
    const FeedbackPushPull feedback = feedbackPushPull(lanes);
    DoublePair plain = pairOf(0.0, 0.0);
    DoublePair fed = pairOf(0.0, 0.0);
    for (size_t n = 0; n < 400; ++n) {
        // Feedback values and direct parts whose sum runs well past -1..1.
        const double f = 0.9 * std::sin(0.31 * static_cast<double>(n));
        const double rest = 1.5 * std::sin(0.07 * static_cast<double>(n));
        const double gain = n < 200 ? 0.4 : 2.5;
        const double expected = pushPullPairStage(limit(f * gain + rest), lanes, plain);
        const double got = pushPullPairStageOnFeedback(f, gain, rest, lanes, feedback, fed);
        ASSERT_NEAR(got, expected, 1e-12) << n;
        ASSERT_EQ(firstOf(fed), firstOf(plain)) << n;
        ASSERT_EQ(secondOf(fed), secondOf(plain)) << n;
    }
}

// The same for the B form: its two gains and bias slopes per lane, and the modulation.
TEST(PushPull, TheLanesGiveTheScalarStageB)
{
    PushPullRecordB r = pushPullCoefsB(kFs, {180.0, 0.8, -0.3, -0.004, 0.5, 0.3, 12.0, 40.0}, tubeCurveE);
    r.bias2 = r.bias1 - 0.02;
    r.rate = 0.3;
    const PushPullLanesB lanes = pushPullLanesB(r);
    double s0 = 0.0;
    double s1 = 0.0;
    DoublePair s = pairOf(0.0, 0.0);
    for (size_t n = 0; n < 300; ++n) {
        const double x =
            n == 7 ? std::numeric_limits<double>::quiet_NaN() : 1.2 * std::sin(0.23 * static_cast<double>(n));
        const double modulation = 0.5 * std::cos(0.05 * static_cast<double>(n));
        const PushPullOutput expected = pushPullStageB(x, modulation, r, s0, s1);
        const PushPullOutput got = pushPullPairStageB(x, modulation, lanes, s);
        ASSERT_EQ(got.output, expected.output) << n;
        ASSERT_EQ(got.sum, expected.sum) << n;
        ASSERT_EQ(firstOf(s), s0) << n;
        ASSERT_EQ(secondOf(s), s1) << n;
    }
}

// A power stage's two tubes side by side, each lane with its own record and curve, give the scalar
// stage to the bit, clipped inputs and a NaN included.
TEST(TubePair, TheLanesGiveTheScalarStage)
{
    const std::vector<double> inputs = {
        0.0, 1e-9, 0.3, -0.7, 1.0, 1.0, -1.0, -1.0, 0.05, std::numeric_limits<double>::quiet_NaN(), -0.2};
    const auto input = [&](size_t n, double phase) {
        return n < inputs.size() ? inputs[n] : std::sin(phase * static_cast<double>(n));
    };
    const PowerTubeRecord r0 =
        powerTubeCoefs(2.0 * kFs, {6.68, -0.768, 1.0, 0.367, 4.98925}, tubeCurveB, 0.0);
    PowerTubeRecord r1 = powerTubeCoefs(2.0 * kFs, {35.3, -0.262, 1.0, 0.367, 7.9868}, tubeCurveA, 0.0);
    r1.rate = 0.4; // drives the state to its limits
    const TubeLanes lanes = powerTubeLanes(r0, r1);
    double s0 = 0.0;
    double s1 = 0.0;
    DoublePair s = pairOf(0.0, 0.0);
    for (size_t n = 0; n < 300; ++n) {
        const double x0 = input(n, 0.29);
        const double x1 = input(n, 0.05);
        const DoublePair y = powerTubePairStage(pairOf(x0, x1), lanes, s);
        ASSERT_EQ(firstOf(y), powerTubeStage(x0, r0, s0)) << n;
        ASSERT_EQ(secondOf(y), powerTubeStage(x1, r1, s1)) << n;
        ASSERT_EQ(firstOf(s), s0) << n;
        ASSERT_EQ(secondOf(s), s1) << n;
    }
}

TEST(SagCompressor, RestsAtUnityAndPullsLoudPassagesDown)
{
    const SagCompressorRecord r = sagCompressorCoefs(kFs, {100.0, 6.0, 5.0, 4.0, 1.0, 4});
    SagCompressorState st;
    for (int32_t n = 0; n < 4800; ++n) {
        sagCompressorStage(0.0, r, st);
    }
    EXPECT_NEAR(st.env, 1.0, 1e-9);
    for (int32_t n = 0; n < 48000; ++n) {
        const double y = sagCompressorStage(0.9 * std::sin(n * 0.2), r, st);
        ASSERT_TRUE(std::isfinite(y));
    }
    EXPECT_LT(st.env, 0.9);
}

// A batch jumps ahead from one state; it must give the draws one by one would, advance by the
// draws taken only, and never give zero.
TEST(AmpNoise, ABatchGivesTheDrawsInTurn)
{
    AmpNoise batched;
    AmpNoise single;
    double out[AmpNoise::kMaxBatch];
    for (int32_t count : {0, 1, 3, 64, 0, 255, 256, 17}) {
        batched.fill<AmpNoise::kMaxBatch>(out, count);
        for (int32_t i = 0; i < count; ++i) {
            const double v = single.next();
            ASSERT_EQ(out[i], v) << count << " " << i;
            ASSERT_NE(v, 0.0);
            ASSERT_LT(std::fabs(v), 3.7e-293);
        }
        EXPECT_EQ(batched.nextInt(), single.nextInt()) << count;
    }
    double small[8];
    batched.fill<8>(small, 8);
    for (double v : small) {
        EXPECT_EQ(v, single.next());
    }
}

} // namespace
