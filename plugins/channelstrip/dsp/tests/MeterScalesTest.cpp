#include "plugins/channelstrip/dsp/MeterScales.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace ChannelStripMeters;

namespace {

double fromDb(double db)
{
    return std::pow(10.0, db / 20.0);
}

TEST(ChannelStripMeters, LevelPositions)
{
    struct Case
    {
        double level;
        int steps; // of 34
    };
    const Case cases[] = {
        {0.0, 0},           // silence
        {fromDb(-70.0), 0}, // below -63 dB (with the 0.0001 offset)
        {fromDb(-62.0), 1}, // -63 dB is the first step
        {0.1, 16},          // -20 dB: -63 ... -20 are sixteen thresholds
        {0.5, 28},          // -6.02 dB: up to -7 dB
        {fromDb(-3.0), 32}, // every dB threshold
        {0.999, 32},        // above -3 dB, below the last threshold
        {1.0, 34},          {7.0, 34},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(levelToMeterPosition34(c.level), c.steps / 34.0) << c.level;
    }
    EXPECT_EQ(levelToMeterPosition34(std::nan("")), 0.0);
}

TEST(ChannelStripMeters, GainPositions)
{
    struct Case
    {
        double gain;
        int steps; // of 36
    };
    const Case cases[] = {
        {0.0, 0},           {fromDb(-30.0), 0},
        {0.0615, 0},                            // under -24 dB even with the 0.001 that a gain below 1 gets
        {fromDb(-23.0), 0}, {fromDb(-21.0), 1}, // between -22 and -20 dB
        {fromDb(-9.0), 12},                     // exactly the -9 dB threshold, lifted by 0.001
        {0.5, 17},                              // -6.02 dB + 0.001 lies just under -6 dB
        {0.97, 35},                             // above -1/3 dB
        {0.9995, 36},                           // lifted to 1.0005
        {1.0, 36},          {3.0, 36},
    };
    for (const Case& c : cases) {
        EXPECT_DOUBLE_EQ(gainToMeterPosition36(c.gain), c.steps / 36.0) << c.gain;
    }
}

} // namespace
