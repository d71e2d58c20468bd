#include "framework/core/dsp/ValueCurves.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ValueCurves;

namespace {

// Float results against the curves' formulas evaluated in double.
void expectClose(float actual, double expected)
{
    EXPECT_NEAR(actual, expected, 2e-6 * std::max(1.0, std::fabs(expected)));
}

TEST(ValueCurves, LinearMapsTheRange)
{
    struct Case
    {
        float x, minimum, maximum;
    };
    const Case cases[] = {{0.0f, -12.0f, 12.0f},
                          {0.25f, -12.0f, 12.0f},
                          {1.0f, -12.0f, 12.0f},
                          {0.3f, 20.0f, 20000.0f},
                          {1.5f, 0.0f, 10.0f}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.x);
        const double plain = c.minimum + double(c.x) * (double(c.maximum) - c.minimum);
        expectClose(linearFromNormalized(c.x, c.minimum, c.maximum), plain);
        expectClose(linearToNormalized(static_cast<float>(plain), c.minimum, c.maximum), c.x);
    }
}

TEST(ValueCurves, SteppedRoundsHalfAwayFromZeroExceptAtZero)
{
    struct Case
    {
        float x, minimum, maximum, expected;
    };
    const Case cases[] = {
        {0.0f, -12.5f, 12.5f, -12.0f}, // truncated at exactly 0
        {1.0f, -12.5f, 12.5f, 13.0f},      {0.5f, -12.5f, 12.5f, 0.0f},
        {0.02f, -12.5f, 12.5f, -12.0f}, // -12.0 stays
        {0.255f, 0.0f, 100.0f, 26.0f},     {0.254f, 0.0f, 100.0f, 25.0f},
        {0.0f, 2.5f, 10.0f, 2.0f},         {0.1f, -20.0f, 0.0f, -18.0f},
        {1.0f, 0.0f, 40000.0f, -25536.0f}, // cut to 16 bits
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << " " << c.minimum << " " << c.maximum);
        EXPECT_EQ(steppedFromNormalized(c.x, c.minimum, c.maximum), c.expected);
    }
}

TEST(ValueCurves, RoundedRoundsHalfAwayFromZeroTo32Bits)
{
    EXPECT_EQ(roundedFromNormalized(0.0f, -2.5f, 2.5f), -3.0f); // no special case for 0
    EXPECT_EQ(roundedFromNormalized(1.0f, -2.5f, 2.5f), 3.0f);
    EXPECT_EQ(roundedFromNormalized(0.5f, -2.5f, 2.5f), 0.0f);
    EXPECT_EQ(roundedFromNormalized(0.4f, -2.5f, 2.5f), -1.0f);
    EXPECT_EQ(roundedFromNormalized(1.0f, 0.0f, 40000.0f), 40000.0f);
}

TEST(ValueCurves, LogarithmicFollowsTheExponential)
{
    for (float x : {0.0f, 0.1f, 0.5f, 0.77f, 1.0f}) {
        SCOPED_TRACE(x);
        const double plain = 20.0 * std::exp(x * std::log(20000.0 / 20.0));
        expectClose(logFromNormalized(x, 20.0f, 20000.0f), plain);
        expectClose(logToNormalized(static_cast<float>(plain), 20.0f, 20000.0f), x);
    }
    EXPECT_EQ(logToNormalized(0.0f, 20.0f, 20000.0f), 0.0f);
    EXPECT_EQ(logToNormalized(-5.0f, 20.0f, 20000.0f), 0.0f);
}

TEST(ValueCurves, GainSpansATenthToTen)
{
    EXPECT_EQ(gainFromNormalized(0.5f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(gainFromNormalized(0.0f, 0.0f, 1.0f), 0.1f);
    EXPECT_FLOAT_EQ(gainFromNormalized(1.0f, 0.0f, 1.0f), 10.0f);
    expectClose(gainFromNormalized(0.8f, -5.0f, 5.0f), std::pow(10.0, 0.6)); // range unused
    EXPECT_FLOAT_EQ(gainToNormalized(10.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_FLOAT_EQ(gainToNormalized(1.0f, 0.0f, 1.0f), 0.5f);
    EXPECT_NEAR(gainToNormalized(0.1f, 0.0f, 1.0f), 0.0f, 1e-7);
    expectClose(gainToNormalized(2.0f, 0.0f, 1.0f), std::log10(2.0) / 2.0 + 0.5);
}

TEST(ValueCurves, SkewedLogarithmicCurvesInvertEachOther)
{
    struct Curve
    {
        float (*from)(float, float, float);
        float (*to)(float, float, float);
        double skew;
    };
    const Curve curves[] = {{logSkew065FromNormalized, logSkew065ToNormalized, 0.65},
                            {logSkew1164FromNormalized, logSkew1164ToNormalized, 1.164}};
    for (const Curve& curve : curves) {
        for (float x : {0.0f, 0.2f, 0.5f, 0.9f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << curve.skew << " " << x);
            const double plain = 0.5 * std::exp(std::pow(x, curve.skew) * std::log(8000.0 / 0.5));
            expectClose(curve.from(x, 0.5f, 8000.0f), plain);
            EXPECT_NEAR(curve.to(static_cast<float>(plain), 0.5f, 8000.0f), x, 1e-5);
        }
    }
}

} // namespace
