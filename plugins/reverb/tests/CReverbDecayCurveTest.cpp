// The decay picture against the measured envelopes, worked by hand from the segment lists, and
// the handle inverses, including positions at and before the initial delay.
#include "plugins/reverb/graph/CReverbDecayCurve.h"
#include "plugins/reverb/dsp/ReverbValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

struct Type
{
    const ReverbEnvelope* envelope;
    int16_t type, roomSize, step, decay;
};

const Type kHall{&kHallEnvelope, 0, 30, 26, 51};
const Type kRoom{&kRoomEnvelope, 1, 19, 2, 26};
const Type kPlate{&kPlateEnvelope, 2, 15, 25, 0};

// Set up as the graph model does, at the type's reference settings.
CReverbDecayCurve makeCurve(const Type& type)
{
    CReverbDecayCurve curve;
    curve.setEnvelope(*type.envelope);
    curve.computeBuildUpTime();
    curve.computeTailSlope();
    curve.setReference(type.type, type.roomSize, type.step);
    curve.setReferenceDecay(type.decay);
    curve.setRoomSize(type.roomSize);
    curve.setReverbTime(type.step);
    curve.setDecay(type.decay);
    return curve;
}

double db(double level)
{
    return 20.0 * std::log10(level);
}

TEST(ReverbDecayCurveTest, TablesFollowTheMeasuredEnvelopes)
{
    const CReverbDecayCurve hall = makeCurve(kHall);
    const CReverbDecayCurve room = makeCurve(kRoom);
    const CReverbDecayCurve plate = makeCurve(kPlate);
    // (segments·4000 + build-up)/44.1, truncated.
    EXPECT_EQ(1909, hall.tableLength());
    EXPECT_EQ(517, room.tableLength());
    EXPECT_EQ(2113, plate.tableLength());
    EXPECT_NEAR(8199 / 44.1, hall.buildUpTime(), 1e-3);
    EXPECT_NEAR(-2.62085e-05 * 44.1, hall.tailSlope(), 1e-7);

    struct Case
    {
        const CReverbDecayCurve* curve;
        int32_t ms;
        double expectedDb;
    };
    const Case cases[] = {
        // Build-up: sample 4410 on the rise.
        {&hall, 100, db(4410 * 2.593975)},
        // Sample 22050: segment (22050 - 8199)/4000 = 3, 1851 samples in.
        {&hall, 500, db(10426 * std::exp(-2.85989e-05 * 1851))},
        // Sample 44100: (44100 - 8199)/4000 = 8, 3901 samples in.
        {&hall, 1000, db(1768 * std::exp(-0.00014447 * 3901))},
        // Room, sample 4410: segment 0, 1602 samples in.
        {&room, 100, db(24015 * std::exp(-0.000244 * 1602))},
        // Plate, sample 882 on the rise.
        {&plate, 20, db(882 * 16.21247)},
    };
    for (const Case& c : cases) {
        EXPECT_NEAR(c.expectedDb, c.curve->levelDbAt(c.ms), 1e-3) << c.ms;
        EXPECT_NEAR(c.expectedDb, c.curve->tableAt(c.ms), 1e-3) << c.ms;
    }
    // The first point continues the line of the next two.
    EXPECT_FLOAT_EQ(2.0f * hall.tableAt(1) - hall.tableAt(2), hall.tableAt(0));
}

TEST(ReverbDecayCurveTest, AtTheReferenceSettingsTheCurveIsTheTable)
{
    for (const Type* type : {&kHall, &kRoom, &kPlate}) {
        const CReverbDecayCurve curve = makeCurve(*type);
        EXPECT_NEAR(curve.buildUpTime(), curve.breakpoint(), 1e-2);
        for (int32_t band = 0; band < 3; ++band) {
            for (int32_t ms : {1, 50, 150, 400, 510}) {
                EXPECT_NEAR(curve.tableAt(ms), curve.valueAt(band, static_cast<float>(ms)), 2e-2) << ms;
            }
        }
        // Halfway between two points, their mean.
        EXPECT_NEAR(0.5f * (curve.tableAt(300) + curve.tableAt(301)), curve.valueAt(1, 300.5f), 2e-2);
        // From the last point on, it continues from that point with the last segment's slope.
        const int32_t length = curve.tableLength();
        const float last = curve.tableAt(length - 1);
        EXPECT_NEAR(last, curve.valueAt(1, static_cast<float>(length) - 0.5f), 2e-2);
        EXPECT_NEAR(last + 100.0f * curve.tailSlope() * 8.685889638f,
                    curve.valueAt(1, static_cast<float>(length + 100)), 0.1);
    }
}

TEST(ReverbDecayCurveTest, DecayMovesThePeakButNeverBeyondFourTenths)
{
    CReverbDecayCurve hall = makeCurve(kHall);
    hall.setDecay(63);
    const double g = (8199 / 44.1) / 2900.0;
    const double h = g * std::pow(16.0, 12.0 / 63.0);
    EXPECT_NEAR(0.109, h, 1e-3);
    EXPECT_NEAR(h * 2900.0, hall.breakpoint(), 0.05);
    // The handle's time gives the step back.
    EXPECT_EQ(63, hall.decayStepAt(hall.peakTime()));
    hall.setDecay(40);
    EXPECT_EQ(40, hall.decayStepAt(hall.peakTime()));
    for (int16_t rt : {0, 69}) {
        for (int16_t size : {0, 31}) {
            hall.setReverbTime(rt);
            hall.setRoomSize(size);
            hall.setDecay(63);
            EXPECT_LE(hall.breakpoint(), 0.4f * hall.reverbTimeMs() + 1e-3f);
        }
    }
}

TEST(ReverbDecayCurveTest, HandleTimesGiveTheirSteps)
{
    CReverbDecayCurve hall = makeCurve(kHall);
    hall.setInitialDelay(20.0f);
    // 0.3 s to 0.4 s at the reference room size: step 0.
    for (float ms : {300.0f, 340.0f, 399.0f}) {
        EXPECT_EQ(0, hall.reverbTimeStepAt(20.0f + ms)) << ms;
    }
    EXPECT_EQ(26, hall.reverbTimeStepAt(hall.reverbEndTime()));
    EXPECT_EQ(27, hall.reverbTimeStepAt(20.0f + 2960.0f)); // nearer 3.0 s than 2.9 s
    hall.setRoomSize(22);
    EXPECT_NEAR(22.0f, hall.roomSizeAt(hall.roomSizeTime()), 0.05f);
    hall.setRoomSize(31);
    EXPECT_NEAR(31.0f, hall.roomSizeAt(hall.roomSizeTime()), 0.05f);
    hall.setHighRatio(7);
    EXPECT_NEAR(7.0f, hall.highRatioAt(hall.highRatioTime()), 1e-3f);
    hall.setLowRatio(13);
    EXPECT_NEAR(13.0f, hall.lowRatioAt(hall.lowRatioTime()), 1e-3f);
}

// Every parameter extreme and every handle position, including at and left of the initial delay
// (where the logarithms have no value): finite values, steps inside their ranges.
TEST(ReverbDecayCurveTest, ExtremesStayFiniteAndInRange)
{
    const float positions[] = {
        -1e6f, -1.0f, 0.0f, 0.5f, 199.9f, 1e9f, std::numeric_limits<float>::infinity()};
    for (const Type* type : {&kHall, &kRoom, &kPlate}) {
        CReverbDecayCurve curve = makeCurve(*type);
        for (float delay : {0.0f, 199.9f}) {
            curve.setInitialDelay(delay);
            for (int16_t rt : {0, 69}) {
                for (int16_t size : {0, 31}) {
                    for (int16_t decay : {0, 63}) {
                        curve.setReverbTime(rt);
                        curve.setRoomSize(size);
                        curve.setDecay(decay);
                        for (int32_t band = 0; band < 3; ++band) {
                            curve.setBandGain(band, band == 0 ? 0.0f : 10.0f);
                        }
                        curve.updateMapping();
                        for (float t : {0.0f, 0.5f, 100.0f, 5000.0f, 60000.0f}) {
                            for (int32_t band = 0; band < 3; ++band) {
                                EXPECT_TRUE(std::isfinite(curve.valueAt(band, t))) << t;
                            }
                        }
                        for (float x : positions) {
                            const int32_t rtStep = curve.reverbTimeStepAt(x);
                            EXPECT_TRUE(rtStep >= 0 && rtStep <= 69) << x;
                            const int32_t sizeStep = curve.roomSizeStepAt(x);
                            EXPECT_TRUE(sizeStep >= 0 && sizeStep <= 31) << x;
                            const int32_t decayStep = curve.decayStepAt(x);
                            EXPECT_TRUE(decayStep >= 0 && decayStep <= 63) << x;
                            EXPECT_TRUE(curve.highRatioStepAt(x) >= 1 && curve.highRatioStepAt(x) <= 10);
                            EXPECT_TRUE(curve.lowRatioStepAt(x) >= 1 && curve.lowRatioStepAt(x) <= 14);
                            EXPECT_TRUE(std::isfinite(curve.roomSizeAt(x)));
                        }
                        // At and left of the initial delay: the smallest room and decay.
                        EXPECT_EQ(0, curve.roomSizeStepAt(delay));
                        EXPECT_EQ(0, curve.decayStepAt(delay - 5.0f));
                        EXPECT_TRUE(std::isfinite(curve.peakTime()));
                        EXPECT_TRUE(std::isfinite(curve.reverbEndTime()));
                    }
                }
            }
        }
    }
}

} // namespace
