// The crunch engine's own parts: its gain network's split of one gain over two sections, the
// presence network's smallest position, designs at the host rate whatever the rate, its cabinet,
// the TYPE switch and the trims that wait for a rate change.
#include "plugins/guitaramp/dsp/VstVintoraCrunch.h"
#include "plugins/guitaramp/tests/AmpEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using AmpDsp::crunchGainNetwork;
using AmpDsp::crunchPresence;
using AmpDsp::FirstOrderCoefs;
using AmpTest::EngineRig;
using AmpTest::sine;
using AmpTest::tailRms;

// DC gain of (b0 + b1 z^-1) / (1 - pole z^-1).
double dcGain(const FirstOrderCoefs& c)
{
    return (c.b0 + c.b1) / (1.0 - c.pole);
}

TEST(VstVintoraCrunch, NormalGainNetworkSplitsOneGainOverItsTwoSections)
{
    // Normal: section 1 is a plain gain, section 2 a low-pass whose DC gain is its share; the two
    // together give the network's divider ratio r/m, whatever the position, and neither share
    // drops below 0.01 unless the whole gain does.
    for (double position : {1e-6, 1e-5, 1e-4, 0.001, 0.01, 0.05, 0.2, 0.5, 0.9, 0.999}) {
        const AmpDsp::CrunchGainNetwork g = crunchGainNetwork(48000.0, position, false);
        const double c = position * 1e6;
        const double e = (1.0 - position) * 1e6;
        const double l = e + 21700.0;
        const double m = (l + 270000.0 + 520000.0) * c + l * 790000.0;
        const double ratio = c * 520000.0 / m;
        EXPECT_EQ(g.section1.b1, 0.0);
        EXPECT_EQ(g.section1.pole, 0.0);
        EXPECT_NEAR(g.section1.b0 * dcGain(g.section2), ratio, ratio * 1e-9) << position;
        EXPECT_GE(dcGain(g.section2), 0.00999) << position;
    }
}

TEST(VstVintoraCrunch, GainZeroSilencesTheFirstSectionInBothTypes)
{
    const AmpDsp::CrunchGainNetwork normal = crunchGainNetwork(44100.0, 0.0, false);
    EXPECT_EQ(normal.section1.b0, 0.0);
    const AmpDsp::CrunchGainNetwork bright = crunchGainNetwork(44100.0, 0.0, true);
    EXPECT_EQ(bright.section1.b0, 0.0);
    EXPECT_EQ(bright.section1.b1, 0.0);
    // Up from nothing both pass signal, Bright more of the highs.
    const AmpDsp::CrunchGainNetwork n = crunchGainNetwork(44100.0, 0.3, false);
    const AmpDsp::CrunchGainNetwork b = crunchGainNetwork(44100.0, 0.3, true);
    EXPECT_GT(n.section1.b0, 0.0);
    EXPECT_GT(dcGain(b.section1) * dcGain(b.section2), 0.0);
}

TEST(VstVintoraCrunch, PresenceZeroUsesTheSmallestPosition)
{
    const AmpDsp::PresenceCoefs zero = crunchPresence(48000.0, 0.0);
    const AmpDsp::PresenceCoefs smallest = crunchPresence(48000.0, 1e-6);
    EXPECT_EQ(zero.direct, smallest.direct);
    EXPECT_EQ(zero.feedbackGain, smallest.feedbackGain);
    EXPECT_EQ(zero.biasRate, smallest.biasRate);
    for (double p : {0.0, 0.3, 1.0}) {
        const AmpDsp::PresenceCoefs c = crunchPresence(48000.0, p);
        for (double v : {c.direct, c.feedbackLp, c.feedbackGain, c.biasRate}) {
            EXPECT_TRUE(std::isfinite(v) && std::fabs(v) <= 1.0) << p;
        }
    }
}

TEST(VstVintoraCrunch, DesignsAtTheHostRateWithCabinetSeven)
{
    // No oversampling: every rate-dependent design is made at the host rate itself.
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        EngineRig<VstVintoraCrunch> rig(rate);
        rig.set(VstVintoraCrunch::kPresence, 40);
        rig.set(VstVintoraCrunch::kGain, 70);
        EXPECT_EQ(rig.engine.pushPull().rate, crunchPresence(rate, 0.4).biasRate) << rate;
        const AmpDsp::CrunchGainNetwork g = crunchGainNetwork(rate, AmpDsp::potTaper(0.7, 0), false);
        EXPECT_EQ(rig.engine.secondTube().k, g.tubeRates.first) << rate;
        EXPECT_EQ(rig.engine.secondTube().k2, g.tubeRates.second) << rate;
        EXPECT_EQ(rig.engine.cabinet().delay1, static_cast<int32_t>(14.4f * rate * 0.001 + 0.5)) << rate;
        EXPECT_EQ(rig.engine.cabinet().delay2, static_cast<int32_t>(18.7f * rate * 0.001 + 0.5)) << rate;
    }
}

TEST(VstVintoraCrunch, BrightAndNormalSoundDifferent)
{
    const auto render = [](int32_t type) {
        EngineRig<VstVintoraCrunch> rig(48000.0);
        rig.set(VstVintoraCrunch::kType, type);
        rig.set(VstVintoraCrunch::kGain, 30);
        EXPECT_TRUE(rig.settle());
        return rig.runMono(sine(48000.0, 2000.0, 0.05, 0.3));
    };
    const std::vector<float> normal = render(0);
    const std::vector<float> bright = render(1);
    EXPECT_GT(tailRms(normal), 0.0);
    EXPECT_NE(normal, bright);
}

TEST(VstVintoraCrunch, TrimsWaitForTheNextRateChange)
{
    EngineRig<VstVintoraCrunch> reference(48000.0);
    EngineRig<VstVintoraCrunch> trimmed(48000.0);
    trimmed.set(VstVintoraCrunch::kOutputTrim, 70);
    trimmed.set(VstVintoraCrunch::kInputTrim, 60);
    const std::vector<float> signal = sine(48000.0, 200.0, 0.3, 0.1);
    EXPECT_EQ(trimmed.runMono(signal), reference.runMono(signal));

    trimmed.engine.setSampleRate(48000.0);
    reference.engine.setSampleRate(48000.0);
    EXPECT_NE(trimmed.runMono(signal), reference.runMono(signal));
}

} // namespace
