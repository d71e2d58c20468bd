// Threshold logic, the static curve of the three knees and the dynamics of the detector.
#include "plugins/channelstrip/dsp/CompressorMath.h"
#include "plugins/channelstrip/dsp/tests/ChannelStripTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace chstriptest;

namespace {

class CompressorSettings : public ::testing::Test
{
protected:
    void SetUp() override { applyProgram(strip, kInit1); }
    void set(int32_t index, float step) { strip.setParameterOld(index, step); }

    MeterRecordingEffect effect;
    Channel_Strip strip{&effect, ChannelStripLayout::Stereo};
};

TEST_F(CompressorSettings, LightDrivePullsTheThresholdTowardsZero)
{
    set(kCsThresholdOffset, 50); // -10 dB
    set(kCsDrive, 10);           // -2 dB
    EXPECT_NEAR(strip.getEffectiveThreshold(), (-2.0 - 10.0) * (-2.0 / -6.2), 1e-12);
    EXPECT_NEAR(strip.getEffectiveThreshold(), -3.871, 1e-3);
    set(kCsDrive, 100); // -20 dB: no pull
    EXPECT_NEAR(strip.getEffectiveThreshold(), -30.0, 1e-12);
    set(kCsDrive, 200);
    set(kCsThresholdOffset, 0); // -40 - 20 dB stops at -54 dB
    EXPECT_NEAR(strip.getEffectiveThreshold(), -54.0, 1e-12);
    set(kCsDrive, 0);
    set(kCsThresholdOffset, 200); // +20 dB is limited to 0 dB
    EXPECT_EQ(strip.getEffectiveThreshold(), 0.0);
}

TEST_F(CompressorSettings, MakeUpRestoresTheStaticReductionOfAFullScaleSignal)
{
    set(kCsDrive, 100);
    set(kCsRatio, 60);         // 4:1, factor 0.75
    set(kCsMakeupAmount, 100); // 0.5
    EXPECT_NEAR(20.0 * std::log10(strip.getMakeupTarget()), 7.5, 1e-9);
    set(kCsMakeupAmount, 200);
    set(kCsKnee, 2);
    EXPECT_NEAR(strip.transferCurve(0.0) + 20.0 * std::log10(strip.getMakeupTarget()), 0.0, 1e-9);
    set(kCsMakeupAmount, 0);
    EXPECT_EQ(strip.getMakeupTarget(), 1.0);
}

TEST_F(CompressorSettings, ZeroThresholdForcesTheHardKneeAndUnityMakeUp)
{
    set(kCsDrive, 0);
    set(kCsKnee, 0);
    EXPECT_EQ(strip.getEffectiveThreshold(), 0.0);
    EXPECT_EQ(strip.getMakeupTarget(), 1.0);
    // A soft knee would already reduce 5 dB below the threshold.
    EXPECT_EQ(strip.transferCurve(-5.0), -5.0);
    EXPECT_NEAR(strip.transferCurve(6.0), 6.0 - 6.0 * strip.getRatioFactorTarget(), 1e-9);
}

TEST_F(CompressorSettings, StaticCurveOfTheThreeKnees)
{
    // T = -20 dB, ratio 4 (factor 0.75).
    set(kCsDrive, 100);
    set(kCsThresholdOffset, 100);
    set(kCsRatio, 60);
    struct Row
    {
        int32_t knee;
        double expected[6];
    };
    const double inputs[6] = {-60.0, -46.0, -30.0, -20.0, -10.0, 0.0};
    const Row rows[] = {
        {2, {-60.0, -46.0, -30.0, -20.0, -17.5, -15.0}},
        {1, {-60.0, -46.0, -30.0, -21.875, -17.5, -15.0}},
        {0, {-60.0, -46.0, -31.846, -24.875, -19.346, -15.260}},
        {7, {-60.0, -46.0, -30.0, -20.0, -17.5, -15.0}}, // any other knee is hard
    };
    for (const Row& row : rows) {
        set(kCsKnee, static_cast<float>(row.knee));
        for (int i = 0; i < 6; ++i) {
            EXPECT_NEAR(strip.transferCurve(inputs[i]), row.expected[i], 1e-3)
                << row.knee << " " << inputs[i];
        }
    }
}

TEST_F(CompressorSettings, InfiniteRatioHoldsTheOutputAtTheThreshold)
{
    set(kCsDrive, 100);
    set(kCsRatio, 120);
    set(kCsKnee, 2);
    EXPECT_NEAR(strip.getRatioFactorTarget(), 1.0 - 1.0 / 3000.0, 1e-15);
    for (double x : {-19.0, -10.0, 0.0, 12.0}) {
        EXPECT_NEAR(strip.transferCurve(x), -20.0, 0.011) << x;
    }
}

TEST_F(CompressorSettings, TimeConstantsFollowTheSampleRate)
{
    set(kCsAttack, 60);  // 0.1 ms
    set(kCsRelease, 28); // 10 ms
    EXPECT_NEAR(strip.getAttackPerSample(), 1.0 / (0.1e-3 * 44100.0), 1e-12);
    EXPECT_NEAR(strip.getReleasePerSample(), 1.0 / (10e-3 * 44100.0), 1e-12);
    strip.setSampleRateOld(96000.0);
    EXPECT_NEAR(strip.getAttackPerSample(), 1.0 / (0.1e-3 * 96000.0), 1e-12);
    EXPECT_NEAR(strip.getReleasePerSample(), 1.0 / (10e-3 * 96000.0), 1e-12);
    strip.setSampleRateOld(8000.0); // 0.1 ms is less than a sample: capped at 1
    EXPECT_EQ(strip.getAttackPerSample(), 1.0);
}

TEST(CompressorEnvelope, RisesWithoutOvershootAndFallsNoFasterThanTheRelease)
{
    const double attack = 1.0 / (12.49e-3 * 48000.0);
    const double release = 1.0 / (100.1e-3 * 48000.0);
    const CompressorMath::EnvelopeTiming timing = CompressorMath::EnvelopeTiming::make(attack, release);
    const double target = std::log10(4.0); // 12 dB over the threshold
    double e = CompressorMath::kEnvelopeFloor;
    for (int i = 0; i < 48000; ++i) {
        const double next = CompressorMath::followEnvelope(e, 4.0, timing);
        ASSERT_GE(next, e) << i;
        ASSERT_LE(next, target) << i;
        e = next;
    }
    EXPECT_NEAR(e, target, 1e-3);
    // Silence: the level counts as 30 dB below the threshold, and the fall is capped.
    for (int i = 0; i < 48000; ++i) {
        const double next = CompressorMath::followEnvelope(e, 0.0, timing);
        ASSERT_LE(next, e) << i;
        ASSERT_GE(next - e, -0.4 * release - 1e-15) << i;
        ASSERT_GE(next, CompressorMath::kEnvelopeFloor) << i;
        e = next;
    }
    EXPECT_NEAR(e, CompressorMath::kEnvelopeFloor, 1e-3);
}

TEST(CompressorSmoothing, TenMillisecondOnePoleThatLandsOnItsTarget)
{
    const double fs = 48000.0;
    const double k = 1.0 - std::exp(-1.0 / (0.01 * fs));
    double v = 0.0;
    for (int i = 0; i < 480; ++i) {
        v = CompressorMath::smoothTowards(v, 1.0, k);
    }
    EXPECT_NEAR(v, 1.0 - std::exp(-1.0), 1e-4);
    int steps = 480;
    while (v != 1.0 && steps < 100000) {
        v = CompressorMath::smoothTowards(v, 1.0, k);
        ++steps;
    }
    EXPECT_EQ(v, 1.0);
    for (int i = 0; i < 100000 && v != 0.25; ++i) {
        v = CompressorMath::smoothTowards(v, 0.25, k);
    }
    EXPECT_EQ(v, 0.25);
}

} // namespace
