#include "framework/core/dsp/CLevelMeter.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// Runs one block of samples and answers the meter's output after it.
double runBlock(CLevelMeter& meter, const std::vector<double>& samples)
{
    meter.beginBlock(static_cast<int32_t>(samples.size()));
    for (double x : samples) {
        meter.process(x);
    }
    return meter.output();
}

TEST(CLevelMeter, HoldsPeaksAndReleasesByEightPercentPerBlock)
{
    CLevelMeter meter(44100.0);
    EXPECT_EQ(meter.sampleRate(), 44100.0);
    EXPECT_DOUBLE_EQ(runBlock(meter, {0.25, -1.0, 0.5}), 1.0); // magnitude of a negative sample
    EXPECT_DOUBLE_EQ(runBlock(meter, {0.0, 0.0, 0.0}), 0.92);
    EXPECT_DOUBLE_EQ(runBlock(meter, {0.0, 0.0, 0.0}), 0.8464);
    // A higher peak is taken at once.
    EXPECT_DOUBLE_EQ(runBlock(meter, {0.1, 0.9, -0.2}), 0.9);
    // A lower one is approached: 0.9 + (0.4 - 0.9) * 0.08.
    EXPECT_DOUBLE_EQ(runBlock(meter, {0.4}), 0.86);
}

TEST(CLevelMeter, OutputChangesOnlyWhenTheBlockCompletes)
{
    CLevelMeter meter(48000.0);
    meter.beginBlock(3);
    meter.process(0.7);
    meter.process(0.2);
    EXPECT_EQ(meter.output(), 0.0);
    EXPECT_EQ(meter.peak(), 0.7);
    EXPECT_EQ(meter.countdown(), 1);
    meter.process(0.1);
    EXPECT_DOUBLE_EQ(meter.output(), 0.7);
    // Samples past the block's end do not complete it again.
    meter.process(0.95);
    EXPECT_DOUBLE_EQ(meter.output(), 0.7);
}

TEST(CLevelMeter, EmptyBlockNeverCompletes)
{
    CLevelMeter meter(48000.0);
    runBlock(meter, {0.5, 0.5});
    meter.beginBlock(0);
    EXPECT_EQ(meter.blockLength(), 0);
    for (int i = 0; i < 10; ++i) {
        meter.process(1.0);
    }
    EXPECT_LT(meter.countdown(), 0);
    EXPECT_DOUBLE_EQ(meter.output(), 0.5);
    EXPECT_DOUBLE_EQ(runBlock(meter, {0.75}), 0.75);
}

TEST(CLevelMeter, ResetClearsOnlyTheHold)
{
    CLevelMeter meter(48000.0);
    runBlock(meter, {1.0});
    meter.reset();
    EXPECT_EQ(meter.held(), 0.0);
    EXPECT_DOUBLE_EQ(meter.output(), 1.0);
    EXPECT_DOUBLE_EQ(meter.peak(), 1.0);
    // With the hold cleared a lower peak is taken at once.
    EXPECT_DOUBLE_EQ(runBlock(meter, {0.3}), 0.3);
    EXPECT_DOUBLE_EQ(meter.holdPeak(0.3), 0.3);
    EXPECT_DOUBLE_EQ(meter.holdPeak(0.8), 0.8);
}

} // namespace
