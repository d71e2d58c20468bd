// The graph model's setters, curves and point arrays, checked against the filters and curves it
// is built from, and the plane map against hand-worked points.
#include "plugins/reverb/graph/CReverbGraphModel.h"
#include "framework/core/dsp/CIirFilterEx.h"
#include "plugins/reverb/dsp/ReverbValues.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

constexpr double kRate = 44100.0;

TEST(ReverbGraphModelTest, SettersLimitTheirSteps)
{
    CReverbGraphModel model;
    model.setMix(0);
    EXPECT_EQ(1, model.getMix());
    model.setMix(300);
    EXPECT_EQ(127, model.getMix());
    model.setType(5);
    EXPECT_EQ(2, model.getType());
    // The plate curve: its table is the plate's.
    EXPECT_EQ(2113, model.currentCurve().tableLength());
    model.setType(-3);
    EXPECT_EQ(0, model.getType());
    EXPECT_EQ(1909, model.currentCurve().tableLength());
    model.setType(1);
    EXPECT_EQ(517, model.currentCurve().tableLength());
    model.setDiffusion(11);
    EXPECT_EQ(10, model.getDiffusion());
}

TEST(ReverbGraphModelTest, EnvelopeIsTheCurveOnAGridThroughThePeakOverTheFloorAndFilters)
{
    CReverbGraphModel model;
    model.setInitialDelay(127); // 199.9 ms
    model.setHpf(20);
    model.setLpf(40);
    model.timeSpan = 800.0f;
    model.pointCount = 400;
    std::vector<float> out(400);
    const CReverbDecayCurve& curve = model.currentCurve();
    const float delay = ReverbValues::initialDelayMs(127);
    const float a = 2.0f;
    const float phase = curve.peakTime() - std::trunc(curve.peakTime() / a) * a;
    for (int32_t band = 0; band < 3; ++band) {
        const double hz = band == 0 ? 100.0 : band == 1 ? 1000.0 : 10000.0;
        CIirFilterEx highPass;
        highPass.setOrder(2);
        highPass.designOnePoleHighPass(ReverbValues::hpfHz(20), kRate);
        CIirFilterEx lowPass;
        lowPass.setOrder(2);
        lowPass.designOnePole(ReverbValues::lpfHz(40), kRate);
        const float filters =
            static_cast<float>(highPass.magnitudeDb(hz, kRate) + lowPass.magnitudeDb(hz, kRate));
        model.renderEnvelope(out.data(), band);
        for (int32_t i = 0; i < 400; ++i) {
            const float d = static_cast<float>(i) * a + phase;
            const float v = d < delay ? 0.0f : std::max(curve.valueAt(band, d - delay), 0.0f);
            ASSERT_NEAR(v - 96.0f + filters, out[static_cast<size_t>(i)], 1e-3) << i;
        }
        // Before the initial delay: the floor and the filters alone.
        EXPECT_NEAR(-96.0f + filters, out[0], 1e-3);
    }
    // A point lands on the peak.
    const float peakIndex = (curve.peakTime() - phase) / a;
    EXPECT_NEAR(std::round(peakIndex), peakIndex, 1e-3);
    EXPECT_NEAR(std::max(std::trunc(curve.peakTime() / a), std::trunc(delay / a) + 3.0f) * a,
                model.peakTimeOnGrid(), 1e-4);
}

TEST(ReverbGraphModelTest, EqAndDecayTimeCurvesFollowTheFilters)
{
    CReverbGraphModel model;
    model.setHighRatio(10);
    model.setLowRatio(10);
    model.setInitialDelay(10);
    std::vector<float> times(90);
    model.renderDecayTimeCurve(times.data(), 90);
    // Flat shelves: the reverb time plus the initial delay everywhere.
    const float flat = model.currentCurve().reverbTimeMs() + ReverbValues::initialDelayMs(10);
    for (float t : times) {
        EXPECT_NEAR(flat, t, 0.05f);
    }
    // A high ratio of 0.5 shortens the top: at 20 kHz about half the time.
    model.setHighRatio(5);
    model.renderDecayTimeCurve(times.data(), 90);
    EXPECT_NEAR(flat, times.front(), 1.0f);
    EXPECT_LT(times.back(), 0.6f * flat);

    model.setHpf(52);
    model.setLpf(34);
    std::vector<float> eq(120);
    model.renderEqCurve(eq.data(), 120);
    CIirFilterEx highPass;
    highPass.setOrder(2);
    highPass.designOnePoleHighPass(ReverbValues::hpfHz(52), kRate);
    CIirFilterEx lowPass;
    lowPass.setOrder(2);
    lowPass.designOnePole(ReverbValues::lpfHz(34), kRate);
    for (int32_t i = 0; i < 120; ++i) {
        const double f = 20.0 * std::exp(i * std::log(1000.0) / 120);
        const double db = std::max(highPass.magnitudeDb(f, kRate) + lowPass.magnitudeDb(f, kRate), -96.0);
        EXPECT_NEAR(db, eq[static_cast<size_t>(i)], 1e-3) << f;
        EXPECT_GE(eq[static_cast<size_t>(i)], -96.0f);
    }
}

TEST(ReverbGraphModelTest, EveryExtremeRendersFiniteValues)
{
    CReverbGraphModel model;
    std::vector<float> out(1024);
    for (int16_t type = 0; type < 3; ++type) {
        model.setType(type);
        for (int16_t low : {0, 60}) {
            model.setReverbTime(low == 0 ? 0 : 69);
            model.setRoomSize(low == 0 ? 0 : 31);
            model.setDecay(low == 0 ? 0 : 63);
            model.setInitialDelay(low == 0 ? 0 : 127);
            model.setHpf(low == 0 ? 0 : 52);
            model.setLpf(low == 0 ? 34 : 60);
            model.setHighRatio(low == 0 ? 1 : 10);
            model.setLowRatio(low == 0 ? 1 : 14);
            model.setLowFreq(low == 0 ? -5 : 70);
            for (float span : {800.0f, 25600.0f}) {
                model.timeSpan = span;
                for (int32_t band = 0; band < 3; ++band) {
                    model.renderEnvelope(out.data(), band);
                    for (float v : out) {
                        ASSERT_TRUE(std::isfinite(v));
                    }
                }
            }
            model.renderEqCurve(out.data(), 1024);
            for (float v : out) {
                ASSERT_TRUE(std::isfinite(v));
            }
            model.renderDecayTimeCurve(out.data(), 1024);
            for (float v : out) {
                ASSERT_TRUE(std::isfinite(v));
            }
            EXPECT_TRUE(std::isfinite(model.peakTimeOnGrid()));
        }
    }
}

TEST(ReverbGraphModelTest, PlaneMapPlacesPointsOnTheObliqueAxes)
{
    PlaneMap map{};
    map.yAxisX = 20.0f; // preset: the field setPlaneMapX leaves
    // Source 0..100 x 0..50; origin (10, 200), x axis to (310, 150), y axis 100 tall.
    setPlaneMapX(map, 0, 0, 100, 50, 10, 200, 310, 150, -100);
    struct Case
    {
        int32_t x, y, mappedX, mappedY;
    };
    const Case cases[] = {
        {0, 0, 10, 200},    // the origin
        {100, 0, 310, 150}, // the x axis' end
        {0, 50, 30, 100},   // the y axis' end: y part -100, x part the preset 20
        {50, 25, 170, 125}, // the middle: 0.5·300 + 0.5·20 + 10, 0.5·(-100) + 0.5·(-50) + 200
    };
    for (const Case& c : cases) {
        int32_t x = c.x;
        int32_t y = c.y;
        mapPlanePoint(map, &x, &y);
        EXPECT_EQ(c.mappedX, x) << c.x << "," << c.y;
        EXPECT_EQ(c.mappedY, y) << c.x << "," << c.y;
    }
    // An empty source divides by nothing.
    PlaneMap empty{};
    setPlaneMapY(empty, 5, 5, 5, 5, 1, 2, 3, 4, 7);
    int32_t x = 9;
    int32_t y = 9;
    mapPlanePoint(empty, &x, &y);
    EXPECT_EQ(1, x);
    EXPECT_EQ(2, y);
}

} // namespace
