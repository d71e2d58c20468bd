#include "plugins/channelstrip/dsp/ChannelStripLaws.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace ChannelStripLaws;

namespace {

struct Anchor
{
    int32_t index;
    double value;
};

void expectAnchors(const char* law, double (*f)(int32_t), std::initializer_list<Anchor> anchors,
                   double tolerance)
{
    for (const Anchor& a : anchors) {
        EXPECT_NEAR(f(a.index), a.value, tolerance) << law << "(" << a.index << ")";
    }
}

TEST(ChannelStripLaws, AnchorPoints)
{
    expectAnchors("frequency", frequencyFromIndex,
                  {{0, 16.0},
                   {1, 17.0},
                   {4, 20.0},
                   {5, 21.2},
                   {16, 40.0},
                   {72, 1000.0},
                   {73, 1060.0},
                   {84, 2000.0},
                   {112, 10000.0},
                   {124, 20000.0}},
                  1e-9);
    expectAnchors("gain", gainFromStep, {{0, -18.0}, {180, 0.0}, {360, 18.0}, {185, 0.5}}, 1e-9);
    expectAnchors("q", qFromIndex, {{0, 0.50}, {1, 0.53}, {12, 1.00}, {20, 1.59}, {60, 16.00}}, 1e-12);
    expectAnchors("attack", attackFromIndex,
                  {{0, 0.010},
                   {27, 0.037},
                   {28, 0.039},
                   {57, 0.092},
                   {60, 0.100},
                   {83, 0.200},
                   {183, 4.000},
                   {221, 12.49},
                   {283, 80.00}},
                  1e-12);
    expectAnchors("release", releaseFromIndex,
                  {{0, 6.2},
                   {24, 9.3},
                   {28, 10.0},
                   {100, 33.9},
                   {164, 100.1},
                   {200, 184.0},
                   {250, 428.8},
                   {300, 999.0}},
                  1e-12);
    expectAnchors("ratio", ratioFromIndex,
                  {{0, 1.0},     {1, 1.05},    {60, 4.0},    {61, 4.1},    {70, 5.0},    {71, 5.2},
                   {80, 7.0},    {81, 7.5},    {86, 10.0},   {87, 11.0},   {96, 20.0},   {97, 22.0},
                   {106, 40.0},  {107, 45.0},  {112, 70.0},  {113, 80.0},  {114, 90.0},  {115, 100.0},
                   {116, 150.0}, {117, 200.0}, {118, 300.0}, {119, 500.0}, {120, 3000.0}},
                  1e-12);
    expectAnchors("drive", thresholdFromDrive, {{0, 0.0}, {10, -2.0}, {100, -20.0}, {200, -40.0}}, 1e-12);
    expectAnchors("offset", thresholdOffsetFromStep, {{0, -20.0}, {50, -10.0}, {100, 0.0}, {200, 20.0}},
                  1e-12);
    expectAnchors("makeup", makeupFromStep, {{0, 0.0}, {100, 0.5}, {200, 1.0}}, 1e-12);
}

TEST(ChannelStripLaws, TablesAnswerZeroOutsideTheirRange)
{
    for (auto law : {frequencyFromIndex, qFromIndex, attackFromIndex, releaseFromIndex, ratioFromIndex}) {
        EXPECT_EQ(law(-1), 0.0);
        EXPECT_EQ(law(-100000), 0.0);
        EXPECT_EQ(law(100000), 0.0);
    }
    EXPECT_EQ(frequencyFromIndex(kFrequencyCount), 0.0);
    EXPECT_EQ(qFromIndex(kQCount), 0.0);
    EXPECT_EQ(attackFromIndex(kAttackCount), 0.0);
    EXPECT_EQ(releaseFromIndex(kReleaseCount), 0.0);
    EXPECT_EQ(ratioFromIndex(kRatioCount), 0.0);
}

TEST(ChannelStripLaws, FrequenciesFollowTheR40Series)
{
    // R40 values are the 40th roots of ten rounded to three significant digits (at most 1.3 % off).
    for (int32_t i = 0; i < kFrequencyCount; ++i) {
        const double exact = std::pow(10.0, (i + 48) / 40.0); // 16 Hz is 1.60 of the 10 Hz decade
        EXPECT_NEAR(frequencyFromIndex(i) / exact, 1.0, 0.013) << i;
        if (i > 0) {
            EXPECT_GT(frequencyFromIndex(i), frequencyFromIndex(i - 1)) << i;
        }
        if (i + 40 < kFrequencyCount) {
            EXPECT_NEAR(frequencyFromIndex(i + 40), 10.0 * frequencyFromIndex(i), 1e-9) << i;
        }
    }
}

TEST(ChannelStripLaws, QAndAttackFollowTheirFormulas)
{
    for (int32_t i = 0; i < kQCount; ++i) {
        EXPECT_NEAR(qFromIndex(i), 0.5 * std::pow(2.0, i / 12.0), 0.005 + 1e-12) << i;
    }
    for (int32_t i = 28; i < kAttackCount; ++i) {
        const double exact = 0.2 * std::pow(20.0, (i - 83) / 100.0);
        EXPECT_NEAR(attackFromIndex(i), exact, (exact < 10.0 ? 0.0005 : 0.005) + 1e-12) << i;
        EXPECT_GE(attackFromIndex(i), attackFromIndex(i - 1)) << i;
    }
}

TEST(ChannelStripLaws, ReleaseTimesRiseByAboutTwoPercent)
{
    for (int32_t i = 1; i < kReleaseCount; ++i) {
        const double previous = releaseFromIndex(i - 1);
        const double value = releaseFromIndex(i);
        // The device's 0.1 ms from its first step (24) up, 0.01 ms below.
        const double resolution = i >= 24 ? 0.1 : 0.01;
        EXPECT_NEAR(value / resolution, std::round(value / resolution), 1e-9) << i;
        EXPECT_GT(value, previous) << i;
        // Under 2 %, give or take the resolution.
        EXPECT_LT(value, previous * 1.02 + resolution) << i;
    }
}

TEST(ChannelStripLaws, RatiosRiseThroughEveryRun)
{
    for (int32_t i = 1; i < kRatioCount; ++i) {
        EXPECT_GT(ratioFromIndex(i), ratioFromIndex(i - 1)) << i;
    }
}

} // namespace
