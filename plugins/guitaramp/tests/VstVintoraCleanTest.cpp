// The clean engine's own parts: the saturation curve and its look-up past the tube curves' range,
// the distortion table, the chorus and vibrato (an LFO that runs, a delay that moves, what SPEED
// and DEPTH do and when), BLEND, the chorus line at high rates, and the live trims.
#include "plugins/guitaramp/dsp/VstVintoraClean.h"
#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/SaturationCurve.h"
#include "plugins/guitaramp/tests/AmpEngineTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

using AmpDsp::saturationCurve;
using AmpDsp::tubeLookup;
using AmpTest::EngineRig;
using AmpTest::sine;
using AmpTest::tailRms;

TEST(SaturationCurve, PassesTheKnownEntriesAndFalls)
{
    const int16_t known[9] = {32767, 2450, 1273, 859, 649, 521, 435, 374, 328};
    ASSERT_EQ(saturationCurve.length, 1025);
    ASSERT_EQ(saturationCurve.centre, 512);
    for (int32_t k = 0; k < 9; ++k) {
        EXPECT_EQ(saturationCurve.values[k * 128], known[k]) << k;
    }
    for (int32_t i = 1; i < saturationCurve.length; ++i) {
        ASSERT_LE(saturationCurve.values[i], saturationCurve.values[i - 1]) << i;
    }
}

TEST(SaturationCurve, TheLookUpReadsTheWholeCurve)
{
    // The 257-entry tube curves end at index 256; this one goes on to 1024, and the look-up reads
    // its own entries there (not the last tube entry).
    const auto level = [](int32_t i) { return saturationCurve.values[i] / 32768.0; };
    EXPECT_EQ(tubeLookup(-1.0, saturationCurve), level(0));
    EXPECT_EQ(tubeLookup(0.0, saturationCurve), level(512));
    EXPECT_EQ(tubeLookup(0.75, saturationCurve), level(896));
    EXPECT_EQ(tubeLookup(1.0, saturationCurve), level(1024));
    EXPECT_EQ(tubeLookup(3.0, saturationCurve), level(1024));
    EXPECT_EQ(tubeLookup(-3.0, saturationCurve), level(0));
    // Half way between two entries past the tube curves' end.
    const double u = (640.5 - 512.0) / 512.0;
    EXPECT_DOUBLE_EQ(tubeLookup(u, saturationCurve), (level(640) + level(641)) / 2.0);
}

TEST(VstVintoraClean, DistortionInterpolatesItsTable)
{
    const double fs = 48000.0;
    // DISTORTION 100: row 4 alone.
    const AmpDsp::CleanDistortion full = AmpDsp::cleanDistortion(fs, 1.0);
    EXPECT_DOUBLE_EQ(full.preGain, 50.0 / 256.0);
    EXPECT_DOUBLE_EQ(full.postGain, 100.0 * static_cast<double>(0.08f) * 0.0625);
    EXPECT_DOUBLE_EQ(full.threshold, 0.01);
    EXPECT_DOUBLE_EQ(full.drive, static_cast<double>(0.7f) * 100.0 / 256.0);
    EXPECT_DOUBLE_EQ(full.scale, 1.0); // (1 - 1/L) L / 99 with L = 100
    // DISTORTION 30: a fifth of the way from row 1 to row 2; the filter frequency geometrically.
    const AmpDsp::CleanDistortion part = AmpDsp::cleanDistortion(fs, 0.3);
    EXPECT_NEAR(part.preGain, (0.8 * 2.8 + 0.2 * 8.0) / 256.0, 1e-7);
    const AmpDsp::InputFilterCoefs filter =
        AmpDsp::inputFilterCoefs(fs, 12000.0 * std::pow(5500.0 / 12000.0, 0.2));
    EXPECT_NEAR(part.inputFilter.k, filter.k, 1e-12);
    EXPECT_NEAR(part.inputFilter.m, filter.m, 1e-12);
    EXPECT_EQ(part.mix, -1.0);
    EXPECT_EQ(AmpDsp::cleanDistortion(fs, 0.0).mix, 0.0);
    // Past the knob's range the table's last row holds.
    EXPECT_EQ(AmpDsp::cleanDistortion(fs, 655.35).preGain, full.preGain);
}

TEST(VstVintoraClean, DistortionFadesItsPathInFullyAtAnyAmount)
{
    for (int32_t amount : {0, 1, 50, 100}) {
        EngineRig<VstVintoraClean> rig(48000.0);
        rig.set(VstVintoraClean::kDistortion, amount);
        ASSERT_TRUE(rig.settle());
        EXPECT_EQ(rig.engine.smoother(VstVintoraClean::kDistortionMix).current, amount == 0 ? 0.0 : -1.0)
            << amount;
    }
    const auto render = [](int32_t amount) {
        EngineRig<VstVintoraClean> rig(48000.0);
        rig.set(VstVintoraClean::kVolume, 60);
        rig.set(VstVintoraClean::kDistortion, amount);
        rig.set(VstVintoraClean::kChorus, VstVintoraClean::kChorusOff);
        EXPECT_TRUE(rig.settle());
        return rig.runMono(sine(48000.0, 220.0, 0.5, 0.3));
    };
    EXPECT_NE(render(0), render(100));
}

TEST(VstVintoraClean, ChorusOffLeavesOnlyTheDryPath)
{
    EngineRig<VstVintoraClean> rig(44100.0);
    rig.set(VstVintoraClean::kChorus, VstVintoraClean::kChorusOff);
    EXPECT_EQ(rig.engine.smoother(VstVintoraClean::kDryGain).target, 0.5);
    EXPECT_EQ(rig.engine.smoother(VstVintoraClean::kWetGain).target, 0.0);
    // The output trim scales it: +6 dB.
    rig.set(VstVintoraClean::kOutputTrim, 70);
    EXPECT_DOUBLE_EQ(rig.engine.smoother(VstVintoraClean::kDryGain).target, 0.5 * AmpDsp::tenPowFortieth(12));
}

TEST(VstVintoraClean, BlendWeighsDryAndWet)
{
    const struct
    {
        int32_t blend;
        int32_t g;
    } cases[] = {{0, 30}, {50, 65}, {100, 100}};
    for (const auto& c : cases) {
        EngineRig<VstVintoraClean> rig(44100.0);
        rig.set(VstVintoraClean::kChorus, VstVintoraClean::kChorusOn);
        rig.set(VstVintoraClean::kBlend, c.blend);
        EXPECT_DOUBLE_EQ(rig.engine.smoother(VstVintoraClean::kDryGain).target,
                         0.5 * AmpDsp::reverseAudioTaper(c.g / 200.0))
            << c.blend;
        EXPECT_DOUBLE_EQ(rig.engine.smoother(VstVintoraClean::kWetGain).target,
                         0.5 * AmpDsp::reverseAudioTaper((200 - c.g) / 200.0))
            << c.blend;
    }
    EngineRig<VstVintoraClean> equal(44100.0);
    equal.set(VstVintoraClean::kBlend, 100);
    EXPECT_EQ(equal.engine.smoother(VstVintoraClean::kDryGain).target,
              equal.engine.smoother(VstVintoraClean::kWetGain).target);
}

TEST(VstVintoraClean, SpeedAndDepthMoveTheVibratoOnly)
{
    const auto targets = [](const VstVintoraClean& e) {
        return std::vector<double>{e.smoother(VstVintoraClean::kLfoSpeed).target,
                                   e.smoother(VstVintoraClean::kChorusOffset).target,
                                   e.smoother(VstVintoraClean::kChorusDepth).target,
                                   e.smoother(VstVintoraClean::kDelaySmoothing).target};
    };
    for (int32_t mode : {VstVintoraClean::kChorusOn, VstVintoraClean::kChorusOff}) {
        EngineRig<VstVintoraClean> rig(48000.0);
        rig.set(VstVintoraClean::kChorus, mode);
        const std::vector<double> before = targets(rig.engine);
        rig.set(VstVintoraClean::kSpeed, 3);
        rig.set(VstVintoraClean::kDepth, 97);
        EXPECT_EQ(targets(rig.engine), before) << mode;
        EXPECT_EQ(before[0], AmpDsp::lfoIncrement(48000.0, -1.0));
    }
    EngineRig<VstVintoraClean> vibrato(48000.0);
    vibrato.set(VstVintoraClean::kChorus, VstVintoraClean::kVibrato);
    const std::vector<double> before = targets(vibrato.engine);
    vibrato.set(VstVintoraClean::kSpeed, 3);
    vibrato.set(VstVintoraClean::kDepth, 97);
    const std::vector<double> after = targets(vibrato.engine);
    EXPECT_NE(after[0], before[0]);
    EXPECT_NE(after[1], before[1]);
    EXPECT_NE(after[2], before[2]);
    EXPECT_EQ(after[0], AmpDsp::lfoIncrement(48000.0, AmpDsp::potTaper(0.03, 0)));
}

TEST(VstVintoraClean, ChorusOffsetAndDepthGrowWithTheRate)
{
    for (double rate : {44100.0, 96000.0}) {
        EngineRig<VstVintoraClean> rig(rate);
        const double s = std::sqrt(rate / 44100.0);
        EXPECT_DOUBLE_EQ(rig.engine.smoother(VstVintoraClean::kChorusOffset).target, s * 0.255000002682209);
        EXPECT_DOUBLE_EQ(rig.engine.smoother(VstVintoraClean::kChorusDepth).target, s * -0.17500000447034836);
    }
}

// The LFO's direction flips and the range the delay modulation covers, sample by sample.
struct LfoTrace
{
    std::vector<int32_t> flips; // sample positions
    double lowestMod = 1.0;
    double highestMod = 0.0;
};

LfoTrace traceLfo(int32_t chorus, int32_t speed, int32_t depth, double seconds)
{
    EngineRig<VstVintoraClean> rig(48000.0);
    rig.set(VstVintoraClean::kChorus, chorus);
    rig.set(VstVintoraClean::kSpeed, speed);
    rig.set(VstVintoraClean::kDepth, depth);
    EXPECT_TRUE(rig.settle());
    // The delay follows its smoothed target with a time constant of its own.
    rig.runMono(std::vector<float>(48000, 0.0f));
    LfoTrace trace;
    float x = 0.0f;
    float* channel[1] = {&x};
    double dir = rig.engine.signalState().chorus.dir;
    const auto samples = static_cast<int32_t>(48000.0 * seconds);
    for (int32_t n = 0; n < samples; ++n) {
        x = 0.0f;
        rig.engine.process(channel, channel, 1, 0);
        const VstVintoraClean::ChorusState& c = rig.engine.signalState().chorus;
        if (c.dir != dir) {
            trace.flips.push_back(n);
            dir = c.dir;
        }
        trace.lowestMod = std::min(trace.lowestMod, c.mod);
        trace.highestMod = std::max(trace.highestMod, c.mod);
    }
    return trace;
}

// Samples between the last two flips of the same direction: one LFO period.
int32_t period(const LfoTrace& t)
{
    const size_t n = t.flips.size();
    return n >= 3 ? t.flips[n - 1] - t.flips[n - 3] : 0;
}

TEST(VstVintoraClean, TheLfoIsATriangleThatTurnsAtRegularIntervals)
{
    const LfoTrace chorus = traceLfo(VstVintoraClean::kChorusOn, 50, 50, 6.0);
    ASSERT_GE(chorus.flips.size(), 4u);
    // Regular: the last two periods agree.
    const size_t n = chorus.flips.size();
    EXPECT_NEAR(chorus.flips[n - 1] - chorus.flips[n - 3], chorus.flips[n - 2] - chorus.flips[n - 4], 48);
    // The chorus runs at its own slow rate (a period of a second or more), SPEED does not touch it.
    EXPECT_GT(period(chorus), 48000);
    EXPECT_EQ(period(traceLfo(VstVintoraClean::kChorusOn, 100, 50, 6.0)), period(chorus));
    // The vibrato follows SPEED, and runs faster than the chorus.
    const int32_t slow = period(traceLfo(VstVintoraClean::kVibrato, 0, 50, 3.0));
    const int32_t fast = period(traceLfo(VstVintoraClean::kVibrato, 100, 50, 3.0));
    EXPECT_GT(slow, 0);
    EXPECT_GT(fast, 0);
    EXPECT_LT(fast, slow);
    EXPECT_LT(slow, period(chorus));
}

TEST(VstVintoraClean, TheDelayMovesWithTheLfoByDepth)
{
    const LfoTrace chorus = traceLfo(VstVintoraClean::kChorusOn, 50, 50, 3.0);
    EXPECT_GT(chorus.highestMod - chorus.lowestMod, 0.1);
    // Vibrato at DEPTH 0 holds the delay still at its offset; DEPTH 100 sweeps it.
    const LfoTrace still = traceLfo(VstVintoraClean::kVibrato, 50, 0, 1.0);
    const double offset = std::sqrt(48000.0 / 44100.0) * 2.0 * 0.215;
    EXPECT_NEAR(still.highestMod, offset, 1e-6);
    EXPECT_NEAR(still.lowestMod, offset, 1e-6);
    const LfoTrace deep = traceLfo(VstVintoraClean::kVibrato, 50, 100, 1.0);
    EXPECT_GT(deep.highestMod - deep.lowestMod, 0.1);
}

TEST(VstVintoraClean, ChorusMakesASteadyToneBeat)
{
    // The wet copy's moving delay beats against the dry path: a steady sine comes out with a
    // changing level. Without the chorus it comes out steady.
    const auto swing = [](int32_t chorus) {
        EngineRig<VstVintoraClean> rig(48000.0);
        rig.set(VstVintoraClean::kVolume, 50);
        rig.set(VstVintoraClean::kBlend, 100);
        rig.set(VstVintoraClean::kChorus, chorus);
        EXPECT_TRUE(rig.settle());
        const std::vector<float> out = rig.runMono(sine(48000.0, 440.0, 0.05, 4.0));
        double lowest = 1e9;
        double highest = 0.0;
        for (size_t start = out.size() / 2; start + 2400 <= out.size(); start += 2400) {
            const double rms =
                tailRms(std::vector<float>(out.begin() + static_cast<std::ptrdiff_t>(start),
                                           out.begin() + static_cast<std::ptrdiff_t>(start + 2400)));
            lowest = std::min(lowest, rms);
            highest = std::max(highest, rms);
        }
        EXPECT_GT(lowest, 0.0);
        return highest / lowest;
    };
    EXPECT_LT(swing(VstVintoraClean::kChorusOff), 1.01);
    EXPECT_GT(swing(VstVintoraClean::kChorusOn), 1.1);
    EXPECT_GT(swing(VstVintoraClean::kVibrato), 1.1);
}

TEST(VstVintoraClean, TheChorusLineHoldsEveryReadAtEveryRate)
{
    // The delay reaches 2048 + 1 samples past the base delay, and the base delay grows with the
    // rate: a line of 2048 would wrap round into the newest samples from about 176 kHz on.
    const struct
    {
        double rate;
        int32_t base;
    } cases[] = {{44100.0, 113}, {48000.0, 123}, {96000.0, 246}, {192000.0, 492}, {384000.0, 983}};
    for (const auto& c : cases) {
        EngineRig<VstVintoraClean> rig(c.rate);
        EXPECT_EQ(rig.engine.chorusBaseDelay(), c.base) << c.rate;
        EXPECT_GE(rig.engine.chorusLine().length(), 2048 + c.base + 2) << c.rate;
    }
}

TEST(VstVintoraClean, TrimsTakeEffectAtOnce)
{
    EngineRig<VstVintoraClean> rig(48000.0);
    const double before = rig.engine.inputTrim();
    rig.set(VstVintoraClean::kInputTrim, 70);
    EXPECT_GT(rig.engine.inputTrim(), before);
    EXPECT_EQ(rig.engine.inputTrim(), (static_cast<int16_t>(AmpDsp::gainFromTable(70, 4)) >> 2) / 32768.0);
}

TEST(VstVintoraClean, ChunksRenderExactlyAsSingleSamples)
{
    // Chunks run the chain part by part over many samples; sample by sample it runs as it does
    // while the controls glide. The results must be the same to the last bit, over control
    // changes, bypass moves, odd block lengths and silent blocks.
    for (double rate : {44100.0, 96000.0}) {
        EngineRig<VstVintoraClean> chunks(rate);
        EngineRig<VstVintoraClean> single(rate);
        single.engine.setChunkedRendering(false);
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> d(-1.0f, 1.0f);
        std::vector<float> a(300);
        std::vector<float> b(300);
        for (int32_t block = 0; block < 300; ++block) {
            const auto frames = static_cast<int32_t>(1 + rng() % 300);
            const float level = (block / 40) % 2 != 0 ? 0.9f : 0.02f;
            for (int32_t i = 0; i < frames; ++i) {
                a[static_cast<size_t>(i)] = level * d(rng);
            }
            b = a;
            if (block % 11 == 0) {
                const auto index = static_cast<int32_t>(rng() % 11);
                const auto value = static_cast<int32_t>(rng() % 101);
                chunks.set(index, index == VstVintoraClean::kChorus ? value % 3 : value);
                single.set(index, index == VstVintoraClean::kChorus ? value % 3 : value);
            }
            float* ca[1] = {a.data()};
            float* cb[1] = {b.data()};
            chunks.engine.process(ca, ca, frames, 0);
            single.engine.process(cb, cb, frames, 0);
            ASSERT_EQ(a, b) << rate << " block " << block;
        }
    }
}

TEST(VstVintoraClean, UsesCabinetFifteen)
{
    EngineRig<VstVintoraClean> rig(44100.0);
    EXPECT_EQ(rig.engine.cabinet().delay1, static_cast<int32_t>(14.6f * 44100.0 * 0.001 + 0.5));
    EXPECT_EQ(rig.engine.cabinet().damp, 0.5 / 2.5);
}

} // namespace
