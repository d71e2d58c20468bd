// The amp designers against their transfer functions: gains at DC, at half the sample rate and at
// the design frequency, evaluated from the coefficients.
#include "plugins/guitaramp/dsp/AmpCoefficients.h"
#include "plugins/guitaramp/tests/AmpTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

namespace {

using namespace AmpDsp;
using AmpTest::magnitude;

constexpr double kFs = 48000.0;
constexpr double kF = 1000.0;
const double kG6 = std::pow(10.0, 6.0 / 20.0); // +6 dB

struct DesignCase
{
    std::string name;
    std::function<BiquadCoefs()> design;
    double dc;
    double nyquist;
    double atF;    // magnitude at the check frequency; negative: not checked
    double f = kF; // the check frequency
};

// The frequency whose prewarped value is tan(pi kF / fs) times the factor.
double scaledCorner(double factor)
{
    return kFs / kPi * std::atan(std::tan(kPi * kF / kFs) * factor);
}

class DesignerGains : public testing::TestWithParam<DesignCase>
{
};

TEST_P(DesignerGains, MatchTheFilterKindAtDcNyquistAndTheDesignFrequency)
{
    const DesignCase& c = GetParam();
    const BiquadCoefs b = c.design();
    EXPECT_NEAR(magnitude(b, 0.0, kFs), c.dc, 1e-9);
    EXPECT_NEAR(magnitude(b, kFs / 2.0, kFs), c.nyquist, 1e-9);
    if (c.atF >= 0.0) {
        // The single-precision pi moves the design frequency by 3e-8 of itself.
        EXPECT_NEAR(magnitude(b, c.f, kFs), c.atF, 1e-6);
    }
}

// The first-order shelves are (s + G)/(s + 1) and its relatives: at the corner sqrt((G^2 + 1)/2).
const double kShelfCorner = std::sqrt((kG6 * kG6 + 1.0) / 2.0);

INSTANTIATE_TEST_SUITE_P(
    Amp, DesignerGains,
    testing::Values(
        DesignCase{"LowPass", [] { return biquadLowPass(kFs, kF, 0.7); }, 1.0, 0.0, 0.7},
        DesignCase{"LowPassResonant", [] { return biquadLowPass(kFs, kF, 4.0); }, 1.0, 0.0, 4.0},
        DesignCase{"HighPass", [] { return biquadHighPass(kFs, kF, 0.7); }, 0.0, 1.0, 0.7},
        // A shelf's gain is halfway (in dB) where the prewarped frequency is the geometric mean of its
        // numerator's and denominator's corners: G^(1/4) above the corner for the low shelf, below it
        // for the high shelf; pivot 0 moves the corner by G^(1/2) the other way.
        DesignCase{"LowShelfBoost", [] { return biquadLowShelf(kFs, kF, 6.0, 0.7, 1); }, kG6, 1.0,
                   std::sqrt(kG6), scaledCorner(std::pow(kG6, 0.25))},
        DesignCase{"LowShelfCut", [] { return biquadLowShelf(kFs, kF, -6.0, 0.7, 1); }, 1.0 / kG6, 1.0,
                   1.0 / std::sqrt(kG6), scaledCorner(std::pow(kG6, 0.25))},
        DesignCase{"LowShelfPivot", [] { return biquadLowShelf(kFs, kF, 6.0, 2.0, 0); }, kG6, 1.0,
                   std::sqrt(kG6), scaledCorner(std::pow(kG6, -0.25))},
        DesignCase{"HighShelfBoost", [] { return biquadHighShelf(kFs, kF, 6.0, 0.7, 1); }, 1.0, kG6,
                   std::sqrt(kG6), scaledCorner(std::pow(kG6, -0.25))},
        DesignCase{"HighShelfCut", [] { return biquadHighShelf(kFs, kF, -6.0, 0.7, 1); }, 1.0, 1.0 / kG6,
                   1.0 / std::sqrt(kG6), scaledCorner(std::pow(kG6, -0.25))},
        DesignCase{"HighShelfPivot", [] { return biquadHighShelf(kFs, kF, -6.0, 0.5, 0); }, 1.0, 1.0 / kG6,
                   1.0 / std::sqrt(kG6), scaledCorner(std::pow(kG6, 0.25))},
        DesignCase{"PeakBoost", [] { return biquadPeak(kFs, kF, 6.0, 2.0); }, 1.0, 1.0, kG6},
        DesignCase{"PeakCut", [] { return biquadPeak(kFs, kF, -6.0, 2.0); }, 1.0, 1.0, 1.0 / kG6},
        DesignCase{"FirstOrderLowPass", [] { return firstOrderLowPass(kFs, kF); }, 1.0, 0.0, std::sqrt(0.5)},
        DesignCase{"FirstOrderHighPass", [] { return firstOrderHighPass(kFs, kF); }, 0.0, 1.0,
                   std::sqrt(0.5)},
        DesignCase{"FirstOrderLowShelfBoost", [] { return firstOrderLowShelf(kFs, kF, 6.0); }, kG6, 1.0,
                   kShelfCorner},
        DesignCase{"FirstOrderLowShelfCut", [] { return firstOrderLowShelf(kFs, kF, -6.0); }, 1.0 / kG6, 1.0,
                   1.0 / kShelfCorner},
        DesignCase{"FirstOrderLowShelfFlat", [] { return firstOrderLowShelf(kFs, kF, 0.0); }, 1.0, 1.0, 1.0},
        DesignCase{"FirstOrderHighShelfBoost", [] { return firstOrderHighShelf(kFs, kF, 6.0); }, 1.0, kG6,
                   kShelfCorner},
        DesignCase{"FirstOrderHighShelfCut", [] { return firstOrderHighShelf(kFs, kF, -6.0); }, 1.0,
                   1.0 / kG6, 1.0 / kShelfCorner},
        DesignCase{"FirstOrderHighShelfFlat", [] { return firstOrderHighShelf(kFs, kF, 0.0); }, 1.0, 1.0,
                   1.0},
        DesignCase{"FirstOrderLowShelfAltBoost", [] { return firstOrderLowShelfAlt(kFs, kF, 6.0); }, kG6, 1.0,
                   -1.0},
        DesignCase{"FirstOrderLowShelfAltCut", [] { return firstOrderLowShelfAlt(kFs, kF, -6.0); }, 1.0 / kG6,
                   1.0, -1.0},
        DesignCase{"FirstOrderHighShelfAltBoost", [] { return firstOrderHighShelfAlt(kFs, kF, 6.0); }, 1.0,
                   kG6, -1.0},
        DesignCase{"FirstOrderHighShelfAltCut", [] { return firstOrderHighShelfAlt(kFs, kF, -6.0); }, 1.0,
                   1.0 / kG6, -1.0}),
    [](const testing::TestParamInfo<DesignCase>& info) { return info.param.name; });

TEST(AmpDesigners, ShelvesOfOppositeGainAreExactInverses)
{
    const struct
    {
        BiquadCoefs boost;
        BiquadCoefs cut;
    } pairs[] = {
        {biquadLowShelf(kFs, 300.0, 6.0, 0.8, 1), biquadLowShelf(kFs, 300.0, -6.0, 0.8, 1)},
        {biquadLowShelf(kFs, 300.0, 9.0, 0.8, 0), biquadLowShelf(kFs, 300.0, -9.0, 0.8, 0)},
        {biquadHighShelf(kFs, 3000.0, 6.0, 0.8, 1), biquadHighShelf(kFs, 3000.0, -6.0, 0.8, 1)},
        {biquadPeak(kFs, 1200.0, 4.0, 1.5), biquadPeak(kFs, 1200.0, -4.0, 1.5)},
        {firstOrderLowShelf(kFs, 500.0, 6.0), firstOrderLowShelf(kFs, 500.0, -6.0)},
        {firstOrderHighShelfAlt(kFs, 500.0, 6.0), firstOrderHighShelfAlt(kFs, 500.0, -6.0)},
    };
    for (const auto& p : pairs) {
        for (double f : {20.0, 300.0, 1000.0, 5000.0, 20000.0}) {
            EXPECT_NEAR(std::abs(AmpTest::response(p.boost, f, kFs) * AmpTest::response(p.cut, f, kFs)), 1.0,
                        1e-12)
                << f;
        }
    }
}

TEST(AmpDesigners, OnePoleAt44100IsTheExponentialDesign)
{
    for (double f : {1.0, 100.0, 4000.0, 20000.0}) {
        EXPECT_EQ(onePoleCoef44k(44100.0, f), 1.0 - std::exp(-kTwoPi * f / 44100.0)) << f;
    }
}

TEST(AmpDesigners, OnePoleAtOtherRatesKeepsTheMagnitudeOfThe44100Design)
{
    for (double fs : {32000.0, 48000.0, 96000.0}) {
        for (double f : {20.0, 1000.0, 8000.0}) {
            const double k44 = onePoleCoef44k(44100.0, f);
            EXPECT_NEAR(AmpTest::onePoleMagnitude(onePoleCoef44k(fs, f), f, fs),
                        AmpTest::onePoleMagnitude(k44, f, 44100.0), 1e-8)
                << fs << " " << f;
        }
        // Past 11025 Hz the magnitudes meet at 11025 Hz.
        const double k44 = onePoleCoef44k(44100.0, 16000.0);
        EXPECT_NEAR(AmpTest::onePoleMagnitude(onePoleCoef44k(fs, 16000.0), 11025.0, fs),
                    AmpTest::onePoleMagnitude(k44, 11025.0, 44100.0), 1e-8)
            << fs;
    }
    EXPECT_EQ(onePoleCoef44k(48000.0, 0.0), 0.0);
}

TEST(AmpDesigners, DesignCodesOutsideTheTableGiveTheScaledIdentity)
{
    for (int32_t code : {0, 14, -3}) {
        const BiquadCoefs c = designFilterByCode(code, kFs, kF, 3.0, 0.7, 5.0, 2);
        EXPECT_EQ(c.b0, 0.25);
        EXPECT_EQ(c.b1, 0.0);
        EXPECT_EQ(c.b2, 0.0);
        EXPECT_EQ(c.a1, 0.0);
        EXPECT_EQ(c.a2, 0.0);
    }
}

TEST(AmpDesigners, DesignCodesPickKindOrderScaleAndShift)
{
    const struct
    {
        int32_t code;
        BiquadCoefs expected;
    } cases[] = {
        {1, firstOrderLowPass(kFs, kF)},
        {6, firstOrderHighShelfAlt(kFs, kF, 3.0)},
        {7, biquadLowPass(kFs, kF, 0.7)},
        {9, biquadLowShelf(kFs, kF, 3.0, 0.7, 1)},
        {12, biquadHighShelf(kFs, kF, 3.0, 0.7, 0)},
        {13, biquadPeak(kFs, kF, 3.0, 0.7)},
    };
    for (const auto& c : cases) {
        const BiquadCoefs d = designFilterByCode(c.code, kFs, kF, 3.0, 0.7, 2.0, 2);
        // Scale on the numerator, then everything quartered.
        EXPECT_DOUBLE_EQ(d.b0, c.expected.b0 * 2.0 / 4.0) << c.code;
        EXPECT_DOUBLE_EQ(d.b1, c.expected.b1 * 2.0 / 4.0) << c.code;
        EXPECT_DOUBLE_EQ(d.b2, c.expected.b2 * 2.0 / 4.0) << c.code;
        EXPECT_DOUBLE_EQ(d.a1, c.expected.a1 / 4.0) << c.code;
        EXPECT_DOUBLE_EQ(d.a2, c.expected.a2 / 4.0) << c.code;
    }
}

TEST(AmpDesigners, CombinedSectionsAreTheProductAndTheSumOfTheirParts)
{
    const BiquadCoefs a = firstOrderLowPass(kFs, 400.0);
    const BiquadCoefs b = firstOrderHighShelf(kFs, 2000.0, 5.0);
    const BiquadCoefs series = cascadeSections(a, b);
    const BiquadCoefs parallel = parallelSections(a, b);
    for (double f : {0.0, 100.0, 1000.0, 7000.0, 24000.0}) {
        const auto ha = AmpTest::response(a, f, kFs);
        const auto hb = AmpTest::response(b, f, kFs);
        EXPECT_NEAR(std::abs(AmpTest::response(series, f, kFs) - ha * hb), 0.0, 1e-12) << f;
        EXPECT_NEAR(std::abs(AmpTest::response(parallel, f, kFs) - (ha + hb)), 0.0, 1e-12) << f;
    }
}

TEST(AmpDesigners, EqSectionForms)
{
    const auto gainOf = [](const BiquadCoefs& c, double f) { return AmpTest::response(c, f, kFs); };
    // First-order low-pass plus a scaled first-order high-pass (the lead cabinet's section A).
    const EqSectionSpec sum = {0, 1, 2, 1, 482.544f, 0.0f, 1.0f, 1.0f, 1597.04f, 0.0f, 1.122f};
    // Second-order low-pass with a constant in parallel.
    const EqSectionSpec plusConstant = {1, 1, 0, 1, 5632.48f, 0.0f, 2.0f, 0.447f, 1000.0f, 0.0f, 0.708f};
    // Second-order low-pass plus the high-pass of the same corner and a constant gainB.
    const EqSectionSpec lowHigh = {1, 1, 2, 1, 1302.21f, 0.0f, 0.4f, 0.282f, 999.75f, 0.501f, 1.122f};
    // First-order high-pass into a first-order high shelf.
    const EqSectionSpec series = {0, 2, 4, 0, 120.09f, 1.0f, 1.0f, 1.0f, 1802.97f, 2.0f, 1.0f};
    // A peak is second-order whatever the mode.
    const EqSectionSpec peak = {0, 5, 0, 0, 1199.04f, -6.0f, 1.5f, 1.0f, 1000.0f, 0.0f, 1.0f};

    for (double f : {50.0, 480.0, 1600.0, 6000.0, 20000.0}) {
        EXPECT_NEAR(std::abs(gainOf(designEqSection(kFs, sum, 0.5, 0), f) -
                             0.5 * (gainOf(firstOrderLowPass(kFs, 482.544f), f) +
                                    double{1.122f} * gainOf(firstOrderHighPass(kFs, 1597.04f), f))),
                    0.0, 1e-12)
            << f;
        EXPECT_NEAR(
            std::abs(gainOf(designEqSection(kFs, plusConstant, 2.0, 0), f) -
                     2.0 * (double{0.447f} * gainOf(biquadLowPass(kFs, 5632.48f, 2.0), f) + double{0.708f})),
            0.0, 1e-12)
            << f;
        EXPECT_NEAR(
            std::abs(gainOf(designEqSection(kFs, lowHigh, 1.0, 0), f) -
                     (double{0.282f} * gainOf(biquadLowPass(kFs, 1302.21f, 0.4f), f) +
                      double{1.122f} * gainOf(biquadHighPass(kFs, 1302.21f, 0.4f), f) + double{0.501f})),
            0.0, 1e-12)
            << f;
        EXPECT_NEAR(std::abs(gainOf(designEqSection(kFs, series, 1.0, 0), f) -
                             gainOf(firstOrderHighPass(kFs, 120.09f), f) *
                                 gainOf(firstOrderHighShelf(kFs, 1802.97f, 2.0), f)),
                    0.0, 1e-12)
            << f;
        EXPECT_NEAR(std::abs(gainOf(designEqSection(kFs, peak, 1.0, 0), f) -
                             gainOf(biquadPeak(kFs, 1199.04f, -6.0, 1.5f), f)),
                    0.0, 1e-12)
            << f;
    }
}

TEST(AmpDesigners, OnePoleHelpers)
{
    // The all-pass coefficient puts the all-pass's 90-degree point at f.
    const double a = allpassCoef(kFs, kF);
    const BiquadCoefs allpass = {a, -1.0, 0.0, a, 0.0}; // (a - z^-1)/(1 - a z^-1)
    EXPECT_NEAR(magnitude(allpass, 333.0, kFs), 1.0, 1e-12);
    EXPECT_NEAR(std::abs(std::arg(AmpTest::response(allpass, kF, kFs))), AmpTest::kPi / 2.0, 1e-6);

    // The second rate of the pair never goes negative.
    EXPECT_EQ(twoOnePoleCoefs(kFs, 1000.0, 100.0).second, 0.0);
}

} // namespace
