#include "framework/core/dsp/StandardConverters.h"

#include "framework/core/parameters/ZParameterStorageBase.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

namespace {

enum class Curve
{
    Linear,
    Stepped,
    Rounded,
    Log,
    Gain,
    Skew065,
    Skew1164
};

struct Row
{
    const char* text; // text of the plain value 40.5
    Curve curve;
};

// Plain value 40.5 through each row's text, and the curve each row's from-normalized follows.
const Row kRows[kStandardConverterCount] = {
    {"    40.500", Curve::Linear}, {"     40.50", Curve::Linear}, {" 40.50", Curve::Linear},
    {"40.500", Curve::Linear},     {"40.50", Curve::Linear},      {" 40.5", Curve::Linear},
    {"40", Curve::Stepped},        {"040", Curve::Stepped},       {"40", Curve::Stepped},
    {"40", Curve::Rounded},        {"    40.500", Curve::Log},    {"40.50", Curve::Log},
    {" 40.50", Curve::Log},        {"     40.50", Curve::Log},    {"405.00", Curve::Linear},
    {"365.50", Curve::Linear},     {"40.50", Curve::Gain},        {"    40.500", Curve::Linear},
    {"40.50", Curve::Skew065},     {"40.50", Curve::Skew1164},
};

// The curves' formulas in double, for the range 2 .. 200.
double expectedPlain(Curve curve, double x)
{
    const double minimum = 2.0;
    const double maximum = 200.0;
    const double linear = minimum + x * (maximum - minimum);
    switch (curve) {
    case Curve::Linear:
        return linear;
    case Curve::Stepped:
    case Curve::Rounded:
        return linear >= 0.0 ? std::floor(linear + 0.5) : std::ceil(linear - 0.5);
    case Curve::Log:
        return minimum * std::pow(maximum / minimum, x);
    case Curve::Gain:
        return std::pow(10.0, (x - 0.5) * 2.0);
    case Curve::Skew065:
        return minimum * std::pow(maximum / minimum, std::pow(x, 0.65));
    case Curve::Skew1164:
        return minimum * std::pow(maximum / minimum, std::pow(x, 1.164));
    }
    return 0.0;
}

TEST(StandardConverters, EveryRowHasItsTextAndCurves)
{
    for (size_t row = 0; row < kStandardConverterCount; ++row) {
        SCOPED_TRACE(row);
        const ZValueConverter& converter = kStandardConverters[row];
        ASSERT_NE(converter.toText, nullptr);
        ASSERT_NE(converter.fromNormalized, nullptr);
        ASSERT_NE(converter.toNormalized, nullptr);

        char text[256] = {};
        converter.toText(40.5f, text);
        EXPECT_STREQ(text, kRows[row].text);

        for (float x : {0.0f, 0.3f, 0.61f, 1.0f}) {
            SCOPED_TRACE(x);
            const double plain = expectedPlain(kRows[row].curve, x);
            const float actual = converter.fromNormalized(x, 2.0f, 200.0f);
            EXPECT_NEAR(actual, plain, 2e-6 * std::fabs(plain));
            // The way back is the curve's own, except for the integer rows, which go back linearly.
            const float back = converter.toNormalized(actual, 2.0f, 200.0f);
            const double expectedBack =
                kRows[row].curve == Curve::Stepped || kRows[row].curve == Curve::Rounded
                    ? (plain - 2.0) / 198.0
                    : x;
            EXPECT_NEAR(back, expectedBack, 1e-5);
        }
    }
}

TEST(StandardConverters, RowSeventeenMarksMinusFiftyFour)
{
    char text[256] = {};
    kStandardConverters[17].toText(-54.0f, text);
    EXPECT_STREQ(text, "[]");
}

TEST(StandardConverters, StorageTextsComeFromTheRows)
{
    // A gain on row 0 and a stepped frequency on row 6, as the plug-ins' tables give them.
    const ZParameterDef defs[] = {
        {kParameterContinuous, -12.0f, 12.0f, 1.0f / 24.0f, "Gain", "dB", &kStandardConverters[0], nullptr,
         0},
        {kParameterContinuous, -12.5f, 12.5f, 1.0f / 25.0f, "Offset", "", &kStandardConverters[6], nullptr,
         0},
    };
    const ZParameterInfo infos[] = {makeParameterInfo(defs[0]), makeParameterInfo(defs[1])};
    const float values[] = {-3.0f, 0.0f};
    const ZProgramInfo program{"Init1", values};
    ZParameterStorageBase storage;
    storage.initialize(infos, &program, 1, 2);

    char text[256] = {};
    storage.getValueText(0, text, 255);
    EXPECT_STREQ(text, "    -3.000");
    storage.normalizedToText(1, 0.0f, text, 255);
    EXPECT_STREQ(text, "-12");
    storage.normalizedToText(1, 1.0f, text, 255);
    EXPECT_STREQ(text, "13");
    EXPECT_EQ(storage.getPlain(1), 0.0f);
}

} // namespace
