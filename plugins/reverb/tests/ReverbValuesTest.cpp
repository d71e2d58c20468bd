#include "plugins/reverb/dsp/ReverbValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <string>

namespace {

using namespace ReverbValues;

std::string text(void (*function)(float, char*), float value)
{
    char buffer[256];
    std::memset(buffer, 'x', sizeof buffer);
    function(value, buffer);
    return buffer;
}

TEST(ReverbValues, ReverbTimeScalesWithTheRoomAroundTheTypesReference)
{
    EXPECT_FLOAT_EQ(reverbTimeSeconds(1, 19, 23), 2.6f);
    EXPECT_FLOAT_EQ(reverbTimeSeconds(0, 30, 69), 30.0f);
    EXPECT_FLOAT_EQ(reverbTimeSeconds(1, 0, 0), 0.152f);
    EXPECT_FLOAT_EQ(reverbTimeSeconds(1, 31, 69), 45.332f);
    EXPECT_FLOAT_EQ(reverbTimeSeconds(2, 15, 47), 5.0f);
    EXPECT_FLOAT_EQ(reverbTimeSeconds(7, 30, 57), 10.0f); // any other type is Hall
    // Against the closed form, rounded to milliseconds (in float, so a half may round either way).
    for (int32_t room = 0; room <= 31; ++room) {
        const int32_t n = 15 - room;
        const double factor = n > 0 ? std::pow(0.965, n) : std::pow(1.035, -n);
        EXPECT_NEAR(reverbTimeSeconds(2, room, 30), std::round(factor * 3.3 * 1000.0) / 1000.0, 1.5e-3)
            << room;
    }
    // Steps past the table read its ends.
    EXPECT_FLOAT_EQ(reverbTimeSeconds(0, 30, 200), 30.0f);
    EXPECT_FLOAT_EQ(reverbTimeSeconds(0, 30, -4), 0.3f);
}

TEST(ReverbValues, StepsToValues)
{
    EXPECT_FLOAT_EQ(initialDelayMs(0), 0.1f);
    EXPECT_FLOAT_EQ(initialDelayMs(127), 200.0f);
    EXPECT_FLOAT_EQ(initialDelayMs(64), 100.8f); // 1 + 1999 * 64 / 127 = 1008.4
    EXPECT_FLOAT_EQ(initialDelayMs(500), 200.0f);
    EXPECT_FLOAT_EQ(initialDelayMs(-3), 0.1f);
    EXPECT_FLOAT_EQ(initialDelayMs(std::numeric_limits<float>::quiet_NaN()), 0.1f);

    EXPECT_EQ(hpfHz(-1), 20.0f);
    EXPECT_EQ(hpfHz(0), 20.0f);
    EXPECT_EQ(hpfHz(52.9f), 8000.0f);
    EXPECT_EQ(hpfHz(53), 8000.0f);
    EXPECT_EQ(lpfHz(33), 1000.0f);
    EXPECT_EQ(lpfHz(35), 1100.0f);
    EXPECT_EQ(lpfHz(61), 20000.0f);
    EXPECT_EQ(lowFreqHz(0), 22.0f);
    EXPECT_EQ(lowFreqHz(1), 22.0f);
    EXPECT_EQ(lowFreqHz(59), 18000.0f);
    EXPECT_EQ(lowFreqHz(60), 18000.0f);
    EXPECT_EQ(lowFreqHz(-std::numeric_limits<float>::infinity()), 22.0f);
}

TEST(ReverbValues, NearestStepOnALogarithmicScale)
{
    EXPECT_EQ(nearestFrequencyIndex(1050.0f), 35); // 1050/1100 > 1000/1050
    EXPECT_EQ(nearestFrequencyIndex(1048.0f), 34); // 1048/1100 < 1000/1048
    EXPECT_EQ(nearestFrequencyIndex(1000.0f), 34);
    EXPECT_EQ(nearestFrequencyIndex(5.0f), 0);
    EXPECT_EQ(nearestFrequencyIndex(30000.0f), 60);
    EXPECT_EQ(nearestFrequencyIndex(std::numeric_limits<float>::quiet_NaN()), 60);
    EXPECT_EQ(nearestHpfStep(30000.0f), 52.0f);
    EXPECT_EQ(nearestLpfStep(500.0f), 34.0f);
    EXPECT_EQ(nearestLowFreqStep(10.0f), 1.0f);
    EXPECT_EQ(nearestLowFreqStep(19000.0f), 59.0f);
    EXPECT_EQ(nearestInitialDelayStep(0.0f), 0.0f);
    EXPECT_EQ(nearestInitialDelayStep(250.0f), 127.0f);
    EXPECT_EQ(nearestDelayStep(250.0f), 127.0f);
    // Every step maps back to itself.
    for (int32_t step = 0; step <= 127; ++step) {
        EXPECT_EQ(nearestDelayStep(initialDelayMs(static_cast<float>(step))), static_cast<float>(step));
    }
    for (int32_t step = 0; step <= 52; ++step) {
        EXPECT_EQ(nearestHpfStep(hpfHz(static_cast<float>(step))), static_cast<float>(step));
    }
}

TEST(ReverbValues, Texts)
{
    EXPECT_EQ(text(reverbTimeText, 0.152f), "0.152s");
    EXPECT_EQ(text(reverbTimeText, 2.6f), "2.60s");
    EXPECT_EQ(text(reverbTimeText, 30.0f), "30.0s");
    EXPECT_EQ(text(initialDelayText, 0), "0.1ms");
    EXPECT_EQ(text(initialDelayText, 127), "200.0ms");
    EXPECT_EQ(text(hpfText, 52), "8.0kHz");
    EXPECT_EQ(text(hpfText, 10), "  63Hz");
    EXPECT_EQ(text(lpfText, 60), " 20kHz");
    EXPECT_EQ(text(lpfText, 55), " 11kHz");
    EXPECT_EQ(text(lowFreqText, 1), "  22Hz");
    EXPECT_EQ(text(lowFreqText, 34), "1.0kHz");
    EXPECT_EQ(text(ratioText, 8), "0.8");
    EXPECT_EQ(text(ratioText, 14), "1.4");
    EXPECT_EQ(text(mixText, 1), "  0%");
    EXPECT_EQ(text(mixText, 2), "  0%");
    EXPECT_EQ(text(mixText, 63), " 49%");
    EXPECT_EQ(text(mixText, 64), " 50%");
    EXPECT_EQ(text(mixText, 127), "100%");
}

TEST(ReverbValues, ReverbTimeOfAStepShowsSecondsNotTheStep)
{
    EXPECT_EQ(text(reverbTimeStepText, 23), "2.60s");
    EXPECT_EQ(text(reverbTimeStepText, 0), "0.300s");
    EXPECT_EQ(text(reverbTimeStepText, 69), "30.0s");
    char buffer[256];
    reverbTimeTextAt(1, 0, 0, buffer);
    EXPECT_STREQ(buffer, "0.152s");
    reverbTimeTextAt(1, 31, 69, buffer);
    EXPECT_STREQ(buffer, "45.3s");
}

TEST(ReverbValues, ConvertersRoundStepsAndNormalizeLinearly)
{
    EXPECT_EQ(kReverbTimeConverter.toText, &reverbTimeStepText);
    EXPECT_EQ(kMixConverter.toText, &mixText);
    EXPECT_EQ(kLpfConverter.fromNormalized(0.0f, 34.0f, 60.0f), 34.0f);
    EXPECT_EQ(kLpfConverter.fromNormalized(0.5f, 34.0f, 60.0f), 47.0f);
    EXPECT_EQ(kRatioConverter.fromNormalized(0.52f, 1.0f, 14.0f), 8.0f); // 7.76 rounds up
    EXPECT_FLOAT_EQ(kHpfConverter.toNormalized(26.0f, 0.0f, 52.0f), 0.5f);
    EXPECT_EQ(text(integerConverter().toText, 12.0f), "12");
}

} // namespace
