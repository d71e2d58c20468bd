// The texts and meter scales of the amp plug-ins' parameter and meter rows.
#include "plugins/guitaramp/dsp/AmpDisplayConverters.h"

#include <gtest/gtest.h>

#include <clocale>
#include <string>

namespace {

using namespace AmpDsp;

std::string text(void (*toText)(float, char*), float value)
{
    char buffer[256] = {};
    toText(value, buffer);
    return buffer;
}

// The texts never follow the process locale (the mixer's Qt sets it from the environment).
class AmpTexts : public testing::Test
{
protected:
    void SetUp() override { std::setlocale(LC_NUMERIC, "de_DE.UTF-8"); }
    void TearDown() override { std::setlocale(LC_NUMERIC, "C"); }
};

TEST_F(AmpTexts, KnobsShowTenths)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{0.0f, "0.0"}, {49.0f, "4.9"}, {50.0f, "5.0"}, {100.0f, "10.0"}};
    for (const auto& c : cases) {
        EXPECT_EQ(text(formatKnobTenths, c.value), c.text) << c.value;
    }
}

TEST_F(AmpTexts, OutputLevelInDecibels)
{
    const struct
    {
        float value;
        const char* text;
    } cases[] = {{0.0f, "-INFdB"},    {-5.0f, "-INFdB"},   {1.0f, "-84.2dB"},
                 {64.0f, "-11.9dB"},  {64.9f, "-11.9dB"},  {100.0f, "- 4.2dB"},
                 {126.0f, "- 0.1dB"}, {127.0f, "  0.0dB"}, {200.0f, "  0.0dB"}};
    for (const auto& c : cases) {
        EXPECT_EQ(text(formatOutputLevel, c.value), c.text) << c.value;
    }
    // Every text fits the table's 8 bytes.
    for (int32_t v = 0; v <= 127; ++v) {
        EXPECT_LE(text(formatOutputLevel, static_cast<float>(v)).size(), 7u) << v;
    }
}

TEST(AmpMeterScales, StepsAreTheFirstThresholdAboveTheValue)
{
    EXPECT_EQ(meterValueToStep36(0), 0);
    EXPECT_EQ(meterValueToStep36(5916), 0);
    EXPECT_EQ(meterValueToStep36(5917), 1);
    EXPECT_EQ(meterValueToStep36(8189), 35);
    EXPECT_EQ(meterValueToStep36(8190), 36);
    EXPECT_EQ(meterValueToStep34(0), 0);
    EXPECT_EQ(meterValueToStep34(1733), 1);
    EXPECT_EQ(meterValueToStep34(8170), 33);
    EXPECT_EQ(meterValueToStep34(8191), 34);
    EXPECT_EQ(meterValueToStep34(65535), 34);
}

TEST(AmpMeterScales, StepValuesMapBackToTheirSteps)
{
    for (int32_t step = 0; step <= 36; ++step) {
        EXPECT_EQ(meterValueToStep36(static_cast<uint16_t>(meterStep36ToValue(step))), step) << step;
    }
    for (int32_t step = 0; step <= 34; ++step) {
        EXPECT_EQ(meterValueToStep34(static_cast<uint16_t>(meterStep34ToValue(step))), step) << step;
    }
    EXPECT_EQ(meterStep36ToValue(99), 8191);
    EXPECT_EQ(meterStep34ToValue(99), 8191);
    // A negative step reads no table entry before the first.
    EXPECT_EQ(meterStep36ToValue(-1), 5916);
    EXPECT_EQ(meterStep34ToValue(-7), 1732);
}

TEST(AmpMeterScales, NormalizedPositionsAndTexts)
{
    EXPECT_EQ(meterValueToNormalized36(8190.0), 1.0);
    EXPECT_EQ(meterValueToNormalized36(0.0), 0.0);
    // The 13-bit mask: 8192 + 5917 reads as 5917.
    EXPECT_EQ(meterValueToNormalized36(8192.0 + 5917.0), 1.0 / 36.0);
    EXPECT_EQ(meterValueToNormalized34(9000.0), 1.0);
    EXPECT_EQ(meterValueToNormalized34(-1.0), 1.0); // as unsigned, past 8191
    EXPECT_EQ(meterValueToNormalized34(8170.0), 33.0 / 34.0);

    EXPECT_EQ(text(meterStepText36, 0.0f), "-24.0");
    EXPECT_EQ(text(meterStepText36, 8190.7f), "0");
    EXPECT_EQ(text(meterStepText36, 7299.0f), "-9.0");
    EXPECT_EQ(text(meterStepText34, 0.0f), "-oo");
    EXPECT_EQ(text(meterStepText34, 8170.0f), "0");
    EXPECT_EQ(text(meterStepText34, 9000.0f), "OVER");

    EXPECT_EQ(kMeterConverter36.toText, &meterStepText36);
    EXPECT_EQ(kMeterConverter36.fromNormalized(3.9f, 0.0f, 8191.0f), 6429.0f); // step 3
    EXPECT_EQ(kMeterConverter34.toNormalized(8191.0f, 0.0f, 8191.0f), 1.0f);
}

} // namespace
