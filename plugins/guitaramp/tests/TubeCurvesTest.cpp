// The six tube curves: through their known entries, monotonic between them, and smooth.
#include "plugins/guitaramp/dsp/TubeCurves.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

using namespace AmpDsp;

struct KnownCurve
{
    const char* name;
    const TubeCurve* curve;
    int16_t known[9]; // entries 0, 32, ..., 256
};

const KnownCurve kCurves[] = {
    {"A", &tubeCurveA, {-32768, -32235, -26999, -19405, -10331, -1922, -154, -24, 0}},
    {"B", &tubeCurveB, {-32724, -28135, -20105, -11704, -3427, -1909, -1130, -510, 0}},
    {"C", &tubeCurveC, {-32766, -32664, -30022, -24014, -15920, -7485, -2145, -504, -8}},
    {"D", &tubeCurveD, {-32749, -30609, -24297, -16206, -6021, -2, -5, -5, -5}},
    {"E", &tubeCurveE, {-32768, -32767, -32473, -30798, -26459, -18527, -7159, 0, 0}},
    {"F", &tubeCurveF, {-32768, -32758, -32353, -30564, -26337, -18954, -8508, -89, -17}},
};

int sign(int v)
{
    return (v > 0) - (v < 0);
}

TEST(TubeCurves, PassThroughTheirKnownEntries)
{
    for (const KnownCurve& k : kCurves) {
        ASSERT_EQ(k.curve->length, 257) << k.name;
        ASSERT_EQ(k.curve->centre, 128) << k.name;
        for (int32_t p = 0; p < 9; ++p) {
            EXPECT_EQ(k.curve->values[32 * p], k.known[p]) << k.name << " entry " << 32 * p;
        }
    }
}

TEST(TubeCurves, MoveBetweenKnownEntriesOnlyInTheirDirection)
{
    for (const KnownCurve& k : kCurves) {
        for (int32_t p = 0; p < 8; ++p) {
            const int direction = sign(k.known[p + 1] - k.known[p]);
            for (int32_t i = 32 * p; i < 32 * (p + 1); ++i) {
                const int step = sign(k.curve->values[i + 1] - k.curve->values[i]);
                EXPECT_TRUE(step == 0 || step == direction) << k.name << " entry " << i;
            }
        }
    }
}

TEST(TubeCurves, HaveNoKinks)
{
    // Straight lines between the known entries would bend by up to 146 units at a known entry.
    for (const KnownCurve& k : kCurves) {
        for (int32_t i = 1; i < 256; ++i) {
            const int bend = k.curve->values[i + 1] - 2 * k.curve->values[i] + k.curve->values[i - 1];
            EXPECT_LE(std::abs(bend), 32) << k.name << " entry " << i;
        }
    }
}

TEST(TubeCurves, LevelsAndStepsAreTheEntriesScaled)
{
    for (const KnownCurve& k : kCurves) {
        const TubeCurve& c = *k.curve;
        for (int32_t i = 0; i < 257; ++i) {
            EXPECT_EQ(c.level(i), c.values[i] / 32768.0) << k.name << " " << i;
            EXPECT_EQ(c.step(i), i < 256 ? (c.values[i + 1] - c.values[i]) / 32768.0 : 0.0)
                << k.name << " " << i;
        }
        EXPECT_EQ(c.lowest, -0.25);
        EXPECT_EQ(c.highest, 0.25);
    }
}

// The tube stages give rest - level and the differences of two levels without a limit: that holds
// only while every entry lies in -32768..0.
TEST(TubeCurves, StayWithinTheRangeTheStagesRelyOn)
{
    for (const KnownCurve& k : kCurves) {
        for (int32_t i = 0; i < 257; ++i) {
            EXPECT_GE(k.curve->values[i], -32768) << k.name << " " << i;
            EXPECT_LE(k.curve->values[i], 0) << k.name << " " << i;
        }
    }
}

} // namespace
