#include "framework/core/dsp/CIirFilter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <vector>

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kRate = 48000.0;

using Complex = std::complex<double>;

// Frequency response from the filter's coefficients, feedback taken with the added sign.
double magnitude(const CIirFilter& filter, double frequency, double sampleRate)
{
    const Complex z1 = std::polar(1.0, -2.0 * kPi * frequency / sampleRate); // z^-1
    Complex h = 1.0;
    for (int32_t i = 0; i < filter.sectionCount(); ++i) {
        const CIirFilter::Coefficients& c = filter.sectionCoefficients(i);
        h *= (c.b0 + c.b1 * z1 + c.b2 * z1 * z1) / (1.0 - c.a1 * z1 - c.a2 * z1 * z1);
    }
    if (filter.hasFirstOrderSection()) {
        h *= (filter.firstOrderB0() + filter.firstOrderB1() * z1) / (1.0 - filter.firstOrderA1() * z1);
    }
    return std::abs(h);
}

// Butterworth high-pass of order n through the bilinear transform with the cutoff prewarped.
double butterworthHighPass(int order, double cutoff, double frequency, double sampleRate)
{
    const double ratio = std::tan(kPi * cutoff / sampleRate) / std::tan(kPi * frequency / sampleRate);
    return 1.0 / std::sqrt(1.0 + std::pow(ratio, 2.0 * order));
}

// Second-order analog low-pass 1 / (s^2 + s/q + 1) through the same transform.
double lowPass2(double cutoff, double q, double frequency, double sampleRate)
{
    const double w = std::tan(kPi * frequency / sampleRate) / std::tan(kPi * cutoff / sampleRate);
    return 1.0 / std::sqrt((1.0 - w * w) * (1.0 - w * w) + (w / q) * (w / q));
}

// Steady-state amplitude of a sine through the filter, from the RMS over the second half second
// (a whole number of cycles for the frequencies used).
double measuredGain(CIirFilter& filter, double frequency, double sampleRate)
{
    const int total = static_cast<int>(sampleRate);
    double sum = 0.0;
    for (int n = 0; n < total; ++n) {
        const double y = filter.process(std::sin(2.0 * kPi * frequency * n / sampleRate));
        if (n >= total / 2) {
            sum += y * y;
        }
    }
    return std::sqrt(2.0 * sum / (total - total / 2));
}

TEST(CIirFilter, HighPassMatchesButterworthResponse)
{
    const double frequencies[] = {20.0, 200.0, 700.0, 1000.0, 1500.0, 5000.0, 23000.0};
    for (int order : {1, 2, 3, 4, 5, 8}) {
        SCOPED_TRACE(order);
        CIirFilter filter;
        filter.designHighPass(order, 1000.0, kRate);
        EXPECT_EQ(filter.order(), order);
        EXPECT_EQ(filter.sectionCount(), order / 2);
        EXPECT_EQ(filter.hasFirstOrderSection(), order % 2 == 1);
        for (double f : frequencies) {
            SCOPED_TRACE(f);
            EXPECT_NEAR(magnitude(filter, f, kRate), butterworthHighPass(order, 1000.0, f, kRate), 1e-9);
        }
        EXPECT_NEAR(magnitude(filter, 1000.0, kRate), std::sqrt(0.5), 1e-9); // -3 dB at the cutoff
    }
}

TEST(CIirFilter, SectionsSitAtTheButterworthPoleAngles)
{
    struct Case
    {
        int order;
        std::vector<double> angles;
    };
    const Case cases[] = {
        {4, {5.0 * kPi / 8.0, 7.0 * kPi / 8.0}},
        {3, {2.0 * kPi / 3.0}},
        {1, {}},
        {6, {7.0 * kPi / 12.0, 9.0 * kPi / 12.0, 11.0 * kPi / 12.0}},
    };
    const double cutoff = 2500.0;
    const double k = std::tan(kPi * cutoff / kRate);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.order);
        CIirFilter filter;
        filter.designHighPass(c.order, cutoff, kRate);
        ASSERT_EQ(filter.sectionCount(), static_cast<int32_t>(c.angles.size()));
        for (size_t i = 0; i < c.angles.size(); ++i) {
            // Denominator 1 + a + k^2 with a = -2 cos(angle) k.
            const double a = 1.0 / filter.sectionCoefficients(static_cast<int32_t>(i)).b0 - 1.0 - k * k;
            EXPECT_NEAR(std::acos(-a / (2.0 * k)), c.angles[i], 1e-12);
        }
        if (c.order % 2 == 1) {
            EXPECT_NEAR(filter.firstOrderB0(), 1.0 / (1.0 + k), 1e-15);
            EXPECT_NEAR(filter.firstOrderB1(), -1.0 / (1.0 + k), 1e-15);
            EXPECT_NEAR(filter.firstOrderA1(), (1.0 - k) / (1.0 + k), 1e-15);
        }
    }
}

TEST(CIirFilter, ProcessRunsSectionsThenFirstOrderSection)
{
    for (int order : {1, 2, 3, 4}) {
        for (double f : {300.0, 1000.0, 4000.0}) {
            SCOPED_TRACE(testing::Message() << order << " " << f);
            CIirFilter filter;
            filter.designHighPass(order, 1000.0, kRate);
            EXPECT_NEAR(measuredGain(filter, f, kRate), butterworthHighPass(order, 1000.0, f, kRate), 2e-3);
        }
    }
    // A constant input dies away in a high-pass.
    CIirFilter filter;
    filter.designHighPass(3, 100.0, kRate);
    double y = 1.0;
    for (int n = 0; n < 48000; ++n) {
        y = filter.process(1.0);
    }
    EXPECT_NEAR(y, 0.0, 1e-9);
}

TEST(CIirFilter, OrderZeroPassesTheInput)
{
    CIirFilter filter;
    filter.designHighPass(0, 1000.0, kRate);
    EXPECT_EQ(filter.sectionCount(), 0);
    EXPECT_FALSE(filter.hasFirstOrderSection());
    for (double x : {0.5, -1.25, 3e-7}) {
        EXPECT_EQ(filter.process(x), x);
    }
    CIirFilter negative;
    negative.setOrder(-3);
    EXPECT_EQ(negative.order(), 0);
    EXPECT_EQ(negative.process(0.75), 0.75);
}

TEST(CIirFilter, RetuningWithTheSameOrderKeepsTheStates)
{
    const std::vector<double> input{1.0, -0.5, 0.25, 0.8, -0.3};
    CIirFilter filter;
    filter.designHighPass(2, 500.0, kRate);
    std::vector<double> output;
    for (double x : input) {
        output.push_back(filter.process(x));
    }
    filter.designHighPass(2, 3000.0, kRate);
    const CIirFilter::Coefficients& c = filter.sectionCoefficients(0);
    const size_t n = input.size();
    const double x = 0.6;
    const double expected =
        c.b0 * x + c.b1 * input[n - 1] + c.b2 * input[n - 2] + c.a1 * output[n - 1] + c.a2 * output[n - 2];
    EXPECT_DOUBLE_EQ(filter.process(x), expected);
}

TEST(CIirFilter, ChangingTheOrderClearsEverythingFirst)
{
    CIirFilter used;
    used.designHighPass(3, 500.0, kRate);
    for (double x : {1.0, -0.5, 0.25}) {
        used.process(x);
    }
    used.designHighPass(4, 800.0, kRate);
    CIirFilter fresh;
    fresh.designHighPass(4, 800.0, kRate);
    for (double x : {0.3, -0.9, 0.1, 0.0}) {
        EXPECT_EQ(used.process(x), fresh.process(x));
    }
}

TEST(CIirFilter, LowPass2MatchesItsAnalogPrototype)
{
    for (double q : {0.5, 0.707106781, 2.0}) {
        SCOPED_TRACE(q);
        CIirFilter filter;
        filter.designHighPass(3, 1000.0, kRate);
        filter.designLowPass2(2000.0, q, kRate);
        EXPECT_EQ(filter.order(), 2);
        EXPECT_FALSE(filter.hasFirstOrderSection());
        for (double f : {1.0, 500.0, 2000.0, 8000.0, 20000.0}) {
            SCOPED_TRACE(f);
            EXPECT_NEAR(magnitude(filter, f, kRate), lowPass2(2000.0, q, f, kRate), 1e-9);
        }
        EXPECT_NEAR(magnitude(filter, 2000.0, kRate), q, 1e-9);
        EXPECT_NEAR(magnitude(filter, 0.0, kRate), 1.0, 1e-12);
    }
}

TEST(CIirFilter, OnePoleSmoothsWithItsCoefficient)
{
    CIirFilter filter;
    filter.designOnePole(2.0, 44100.0);
    const double c = 1.0 - std::exp(-4.0 * kPi / 44100.0);
    EXPECT_NEAR(c, 0.000285, 5e-7);
    EXPECT_EQ(filter.order(), 1);
    EXPECT_NEAR(filter.firstOrderB0(), c, 1e-15);
    EXPECT_EQ(filter.firstOrderB1(), 0.0);
    EXPECT_NEAR(filter.firstOrderA1(), 1.0 - c, 1e-15);

    // Impulse response c (1 - c)^n.
    CIirFilter smoother;
    smoother.setOnePole(0.25);
    for (int n = 0; n < 6; ++n) {
        EXPECT_DOUBLE_EQ(smoother.process(n == 0 ? 1.0 : 0.0), 0.25 * std::pow(0.75, n));
    }
}

TEST(CIirFilter, ResetClearsCoefficientsAndClearStateKeepsThem)
{
    CIirFilter filter;
    filter.designHighPass(3, 1000.0, kRate);
    CIirFilter reference;
    reference.designHighPass(3, 1000.0, kRate);
    for (double x : {1.0, 0.5, -0.25}) {
        filter.process(x);
    }
    filter.clearState();
    for (double x : {1.0, 0.0, 0.0, 0.3}) {
        EXPECT_EQ(filter.process(x), reference.process(x));
    }

    filter.reset();
    EXPECT_EQ(filter.firstOrderB0(), 0.0);
    EXPECT_EQ(filter.sectionCoefficients(0).b0, 0.0);
    EXPECT_EQ(filter.process(1.0), 0.0);

    // setOrder leaves the first-order coefficients alone and zeroes the sections.
    filter.designHighPass(3, 1000.0, kRate);
    const double b0 = filter.firstOrderB0();
    filter.setOrder(5);
    EXPECT_EQ(filter.firstOrderB0(), b0);
    EXPECT_EQ(filter.sectionCount(), 2);
    EXPECT_EQ(filter.sectionCoefficients(1).a1, 0.0);
}

TEST(CIirFilter, ConstructedFilterHasOneZeroedSection)
{
    CIirFilter filter;
    EXPECT_EQ(filter.order(), 2);
    EXPECT_EQ(filter.sectionCount(), 1);
    EXPECT_EQ(filter.process(1.0), 0.0);
}

} // namespace
