#include "framework/core/dsp/CIirFilterEx.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;

// Prewarped analog frequency of f, the variable of the bilinear prototypes below.
double warped(double frequency, double sampleRate)
{
    return std::tan(kPi * frequency / sampleRate);
}

double db(double power)
{
    return 10.0 * std::log10(power);
}

// |H|^2 of the analog Butterworth low-pass of order n mapped through the bilinear transform.
double butterworthLowPassPower(int order, double cutoff, double frequency, double sampleRate)
{
    const double ratio = warped(frequency, sampleRate) / warped(cutoff, sampleRate);
    return 1.0 / (1.0 + std::pow(ratio, 2.0 * order));
}

// |H|^2 of the first-order analog shelves with gain g: low boost (s + gK)/(s + K), low cut
// (s + K)/(s + gK), high boost g(s + K)/(s + gK), high cut (s + gK)/(g(s + K)).
double shelfPower(bool high, double cutoff, double gainDb, double frequency, double sampleRate)
{
    const double g = std::pow(10.0, std::fabs(gainDb) / 20.0);
    const double k = warped(cutoff, sampleRate);
    const double w2 = std::pow(warped(frequency, sampleRate), 2.0);
    const double withGain = w2 + g * g * k * k;
    const double plain = w2 + k * k;
    if (!high) {
        return gainDb >= 0.0 ? withGain / plain : plain / withGain;
    }
    return gainDb >= 0.0 ? g * g * plain / withGain : withGain / (g * g * plain);
}

// Steady-state gain for a constant input (DC) or an alternating one (half the sample rate).
double runGain(CIirFilterEx& filter, bool alternating)
{
    double y = 0.0;
    for (int n = 0; n < 20000; ++n) {
        const double x = alternating && (n % 2 == 1) ? -1.0 : 1.0;
        y = filter.process(x) * x;
    }
    return y;
}

class ButterworthLowPass : public ::testing::TestWithParam<int>
{
};

TEST_P(ButterworthLowPass, MatchesTheBilinearButterworthResponse)
{
    const int order = GetParam();
    const double cutoff = 1000.0;
    CIirFilterEx filter;
    filter.designButterworthLowPass(order, cutoff, kRate);

    EXPECT_EQ(filter.order(), order);
    EXPECT_EQ(filter.sectionCount(), order / 2);
    EXPECT_EQ(filter.hasFirstOrderSection(), order % 2 == 1);
    EXPECT_NEAR(filter.magnitudeDb(cutoff, kRate), -3.0103, 1e-3);
    for (double f : {20.0, 300.0, 999.0, 2500.0, 9000.0, 21000.0}) {
        EXPECT_NEAR(filter.magnitudeDb(f, kRate), db(butterworthLowPassPower(order, cutoff, f, kRate)), 1e-6)
            << "at " << f << " Hz";
    }
    // The coefficients themselves, without magnitudeDb: unity at DC, a zero at half the rate.
    EXPECT_NEAR(runGain(filter, false), 1.0, 1e-9);
    filter.clearState();
    EXPECT_NEAR(runGain(filter, true), 0.0, 1e-9);
    EXPECT_LT(filter.magnitudeDb(kRate / 2.0, kRate), -90.0);
}

INSTANTIATE_TEST_SUITE_P(Orders, ButterworthLowPass, ::testing::Values(1, 2, 3, 4, 5, 8));

struct ShelfCase
{
    bool high;
    double gainDb;
};

class FirstOrderShelf : public ::testing::TestWithParam<ShelfCase>
{
};

TEST_P(FirstOrderShelf, MatchesTheAnalogShelfAndHasItsGainAtTheShelfEnd)
{
    const ShelfCase c = GetParam();
    const double cutoff = 4000.0;
    CIirFilterEx filter;
    if (c.high) {
        filter.designFirstOrderHighShelf(cutoff, c.gainDb, kRate);
    } else {
        filter.designFirstOrderLowShelf(cutoff, c.gainDb, kRate);
    }

    ASSERT_EQ(filter.order(), 2);
    EXPECT_EQ(filter.sectionCoefficients(0).b2, 0.0);
    EXPECT_EQ(filter.sectionCoefficients(0).a2, 0.0);
    for (double f : {10.0, 400.0, cutoff, 12000.0, 23000.0}) {
        EXPECT_NEAR(filter.magnitudeDb(f, kRate), db(shelfPower(c.high, cutoff, c.gainDb, f, kRate)), 1e-6)
            << "at " << f << " Hz";
    }
    const double shelfGain = std::pow(10.0, c.gainDb / 20.0);
    EXPECT_NEAR(runGain(filter, c.high), shelfGain, 1e-9);
    filter.clearState();
    EXPECT_NEAR(runGain(filter, !c.high), 1.0, 1e-9);
}

INSTANTIATE_TEST_SUITE_P(Gains, FirstOrderShelf,
                         ::testing::Values(ShelfCase{false, 6.0}, ShelfCase{false, -9.5},
                                           ShelfCase{true, 4.0}, ShelfCase{true, -12.0},
                                           ShelfCase{false, 0.0}, ShelfCase{true, 0.0}));

TEST(CIirFilterEx, ShelvesWithoutGainAreFlat)
{
    for (bool high : {false, true}) {
        CIirFilterEx filter;
        if (high) {
            filter.designFirstOrderHighShelf(700.0, 0.0, kRate);
        } else {
            filter.designFirstOrderLowShelf(700.0, 0.0, kRate);
        }
        const CIirFilter::Coefficients& s = filter.sectionCoefficients(0);
        EXPECT_DOUBLE_EQ(s.b0, 1.0);
        EXPECT_DOUBLE_EQ(s.b1, -s.a1);
        EXPECT_NEAR(filter.magnitudeDb(150.0, kRate), 0.0, 1e-9);
        EXPECT_NEAR(filter.magnitudeDb(15000.0, kRate), 0.0, 1e-9);
    }
}

TEST(CIirFilterEx, OnePoleHighPassBlocksDcAndPassesTheTopByItsCoefficient)
{
    const double cutoff = 50.0;
    const double k = 1.0 - std::exp(-2.0 * kPi * cutoff / kRate);
    const double v = 1.0 - k / 2.0;
    CIirFilterEx filter;
    filter.designOnePoleHighPass(cutoff, kRate);

    EXPECT_EQ(filter.order(), 1);
    EXPECT_EQ(filter.sectionCount(), 0);
    EXPECT_DOUBLE_EQ(filter.firstOrderB0(), v);
    EXPECT_DOUBLE_EQ(filter.firstOrderB1(), -v);
    EXPECT_DOUBLE_EQ(filter.firstOrderA1(), v);
    EXPECT_EQ(filter.magnitudeDb(0.0, kRate), -100.0);
    // v(1 - z^-1)/(1 - v z^-1) at z = -1.
    EXPECT_NEAR(runGain(filter, true), 2.0 * v / (1.0 + v), 1e-9);
    filter.clearState();
    EXPECT_NEAR(runGain(filter, false), 0.0, 1e-9);
}

TEST(CIirFilterEx, FreshFilterAnswersMinus100)
{
    const CIirFilterEx filter;
    EXPECT_EQ(filter.magnitudeDb(1000.0, kRate), -100.0);
}

TEST(CIirFilterEx, RetuningWithTheSameOrderKeepsTheStates)
{
    CIirFilterEx filter;
    filter.designButterworthLowPass(3, 500.0, kRate);
    for (int n = 0; n < 100; ++n) {
        filter.process(1.0);
    }
    const double before = filter.sectionState(0).y1;
    ASSERT_NE(before, 0.0);

    filter.designButterworthLowPass(3, 800.0, kRate);
    EXPECT_EQ(filter.sectionState(0).y1, before);

    filter.designFirstOrderLowShelf(800.0, 3.0, kRate);
    EXPECT_EQ(filter.order(), 2);
    EXPECT_EQ(filter.sectionState(0).y1, 0.0);
    EXPECT_EQ(filter.firstOrderB0(), 0.0);
}

} // namespace
