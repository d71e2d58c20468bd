// The drive engine's own parts: the voicing tables and their bilinear read, what each of the six
// amp types selects (third section, corners, treble capacitor, table variant), that the six sound
// different, and the oversampled power stage.
#include "plugins/guitaramp/dsp/VstVintoraDrive.h"
#include "plugins/guitaramp/dsp/DriveVoicing.h"
#include "plugins/guitaramp/tests/AmpEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using AmpDsp::BiquadCoefs;
using AmpDsp::FirstOrderCoefs;
using AmpDsp::kDriveVoicing;
using AmpTest::EngineRig;
using AmpTest::sine;
using AmpTest::tailRms;

TEST(DriveVoicing, TablesHoldTheKnownRows)
{
    const float a0row0[5] = {2.255f, 2.246f, 2.272f, 2.27f, 2.26f};
    const float a0row5[5] = {2.462f, 2.477f, 2.428f, 2.373f, 2.258f};
    const float a1row10[5] = {-13.7f, -13.2f, -12.1f, -10.1f, -7.5f};
    const float a3row10[5] = {13.9f, 14.7f, 14.2f, 12.6f, 10.25f};
    const float b1row10[5] = {-11.9f, -11.8f, -10.9f, -9.8f, -7.4f};
    for (int32_t c = 0; c < 5; ++c) {
        EXPECT_EQ(kDriveVoicing[0][0][0][c], a0row0[c]) << c;
        EXPECT_EQ(kDriveVoicing[0][0][5][c], a0row5[c]) << c;
        EXPECT_EQ(kDriveVoicing[0][1][10][c], a1row10[c]) << c;
        EXPECT_EQ(kDriveVoicing[0][3][10][c], a3row10[c]) << c;
        EXPECT_EQ(kDriveVoicing[1][1][10][c], b1row10[c]) << c;
        EXPECT_NEAR(kDriveVoicing[0][4][0][c], -1.16f, 0.01f) << c;
        EXPECT_NEAR(kDriveVoicing[0][4][10][c], -2.97f, 0.01f) << c;
    }
}

// The two shelves from the table entries at one row and column, designed directly.
AmpDsp::DriveVoicingSections designedAt(double fs, int32_t variant, int32_t row, int32_t column)
{
    const auto& t = kDriveVoicing[variant];
    const BiquadCoefs s1 =
        AmpDsp::designFilterByCode(6, fs, std::pow(10.0, t[0][row][column]), t[1][row][column], 1.0, 1.0, 0);
    const BiquadCoefs s2 =
        AmpDsp::designFilterByCode(6, fs, std::pow(10.0, t[2][row][column]), t[3][row][column], 1.0,
                                   std::pow(10.0, t[4][row][column] / 20.0) * 0.25, 0);
    return {{s1.b0, s1.b1, s1.a1}, {s2.b0, s2.b1, s2.a1}};
}

void expectSame(const FirstOrderCoefs& a, const FirstOrderCoefs& b)
{
    EXPECT_NEAR(a.b0, b.b0, 1e-12);
    EXPECT_NEAR(a.b1, b.b1, 1e-12);
    EXPECT_NEAR(a.pole, b.pole, 1e-12);
}

TEST(DriveVoicing, ReadsTheTableAtItsCorners)
{
    const double fs = 96000.0;
    // TREBLE 100 reads row 10 (its upper row is itself); PRESENCE 100 with voicing 3 and no third
    // section reads column 4, in variant B for presence form 0 (Modern2).
    const AmpDsp::DriveVoicingSections modern2 = AmpDsp::driveVoicing(fs, 1.0, 1.0, 3, 0, 0);
    const AmpDsp::DriveVoicingSections corner = designedAt(fs, 1, 10, 4);
    expectSame(modern2.section1, corner.section1);
    expectSame(modern2.section2, corner.section2);
    // A third section fixes the column: 0 for voicing 3, 1 otherwise, whatever PRESENCE.
    expectSame(AmpDsp::driveVoicing(fs, 0.0, 0.8, 3, 1, 1).section1, designedAt(fs, 0, 0, 0).section1);
    expectSame(AmpDsp::driveVoicing(fs, 0.0, 0.8, 2, 0, 1).section2, designedAt(fs, 0, 0, 1).section2);
    // Voicing 2 without a third section: column 1 + 1.526 PRESENCE.
    expectSame(AmpDsp::driveVoicing(fs, 0.5, 0.0, 2, 1, 0).section1, designedAt(fs, 0, 5, 1).section1);
}

TEST(DriveVoicing, InterpolatesBilinearly)
{
    // Half way between rows 3 and 4 and columns 1 and 2: the mean of the four entries.
    const double fs = 88200.0;
    const AmpDsp::DriveVoicingSections v = AmpDsp::driveVoicing(fs, 0.35, 0.375, 3, 1, 0);
    const auto& t = kDriveVoicing[0];
    const auto mean = [&](int32_t s) {
        return (static_cast<double>(t[s][3][1]) + t[s][3][2] + t[s][4][1] + t[s][4][2]) / 4.0;
    };
    const BiquadCoefs s1 = AmpDsp::designFilterByCode(6, fs, std::pow(10.0, mean(0)), mean(1), 1.0, 1.0, 0);
    expectSame(v.section1, {s1.b0, s1.b1, s1.a1});
}

struct TypeCase
{
    int32_t type;
    const char* name;
    int32_t third; // 0 presence network, 1 43-Hz shelf, 2 20-kHz low-pass
    double highPassHz;
    double biasHz;
    double trebleCapacitor;
};

const TypeCase kTypes[] = {
    {0, "Raw1", 1, 8.5, 8.5, 5e-10},     {1, "Raw2", 0, 4.3, 4.3, 5e-10},
    {2, "Vintage1", 1, 8.5, 8.5, 5e-10}, {3, "Vintage2", 0, 4.3, 4.3, 5e-10},
    {4, "Modern1", 0, 4.3, 13.5, 5e-10}, {5, "Modern2", 2, 4.3, 13.5, 6.8e-10},
};

TEST(VstVintoraDrive, EachAmpTypeSelectsItsSectionsAndCorners)
{
    const double rate = 48000.0;
    const double f = 2.0 * rate; // the power stage's rate
    for (const TypeCase& c : kTypes) {
        EngineRig<VstVintoraDrive> rig(rate);
        rig.set(VstVintoraDrive::kAmpType, c.type);
        rig.set(VstVintoraDrive::kPresence, 30);
        const AmpDsp::DriveAmpType& flags = AmpDsp::kDriveAmpTypes[c.type];

        FirstOrderCoefs third;
        if (c.third == 0) {
            const bool form1 = flags.presenceForm == 1;
            const AmpDsp::PresenceNetwork network = {1e6,
                                                     4700.0,
                                                     form1 ? 44000.0 : 580000.0,
                                                     flags.voicing == 3 ? 100000.0 : 25000.0,
                                                     1e-7,
                                                     form1 ? 26.7 : 26.3,
                                                     0.0,
                                                     0.0,
                                                     0.0};
            third = AmpDsp::presenceNetworkShelf(f, network, AmpDsp::potTaper(0.7, 0));
        } else if (c.third == 1) {
            // A first-order high shelf of -10.8 dB at 43 Hz: unity at DC, -10.8 dB at Nyquist.
            const BiquadCoefs s = AmpDsp::firstOrderHighShelf(f, 43.0, -10.8);
            third = {s.b0, s.b1, s.a1};
            EXPECT_NEAR((s.b0 - s.b1) / (1.0 + s.a1), std::pow(10.0, -10.8 / 20.0), 1e-9) << c.name;
        } else {
            third = AmpDsp::matchedOnePole(f, AmpDsp::kTwoPi * 20000.0, 0.832);
        }
        const FirstOrderCoefs packed = AmpDsp::packFirstOrder(third);
        EXPECT_EQ(rig.engine.smoother(VstVintoraDrive::kThird).target, packed.b0) << c.name;
        EXPECT_EQ(rig.engine.smoother(VstVintoraDrive::kThird + 1).target, packed.b1) << c.name;
        EXPECT_EQ(rig.engine.smoother(VstVintoraDrive::kThird + 2).target, packed.pole) << c.name;

        EXPECT_EQ(rig.engine.finalHighPassRate(), AmpDsp::bilinearOnePoleCoef(f, c.highPassHz)) << c.name;
        EXPECT_EQ(rig.engine.pushPull().rate, 2.0 * AmpDsp::onePoleCoef44k(f, c.biasHz)) << c.name;
        EXPECT_DOUBLE_EQ(rig.engine.toneStack().hiRate,
                         1.0 - std::exp(-1.0 / (250000.0 * c.trebleCapacitor * f)))
            << c.name;

        // The voicing ladders from the type's table variant.
        const AmpDsp::DriveVoicingSections v =
            AmpDsp::driveVoicing(f, 0.5, 0.3, flags.voicing, flags.presenceForm, flags.third);
        EXPECT_EQ(rig.engine.smoother(VstVintoraDrive::kVoicing1).target, v.section1.b0) << c.name;
        EXPECT_EQ(rig.engine.smoother(VstVintoraDrive::kVoicing2).target, 4.0 * v.section2.b0) << c.name;
    }
}

TEST(VstVintoraDrive, TheSixAmpTypesSoundDifferent)
{
    std::vector<std::vector<float>> outputs;
    for (const TypeCase& c : kTypes) {
        EngineRig<VstVintoraDrive> rig(48000.0);
        rig.set(VstVintoraDrive::kAmpType, c.type);
        rig.set(VstVintoraDrive::kGain, 75);
        rig.set(VstVintoraDrive::kPresence, 90);
        EXPECT_TRUE(rig.settle());
        outputs.push_back(rig.runMono(sine(48000.0, 147.0, 0.1, 0.3)));
        EXPECT_GT(tailRms(outputs.back()), 0.001) << c.name;
    }
    for (size_t a = 0; a < outputs.size(); ++a) {
        for (size_t b = a + 1; b < outputs.size(); ++b) {
            EXPECT_NE(outputs[a], outputs[b]) << kTypes[a].name << " " << kTypes[b].name;
        }
    }
}

TEST(VstVintoraDrive, GainNetworkFollowsTheType)
{
    // Raw types use network 0, the others network 1; the second section is doubled.
    for (int32_t type : {0, 4}) {
        EngineRig<VstVintoraDrive> rig(44100.0);
        rig.set(VstVintoraDrive::kAmpType, type);
        rig.set(VstVintoraDrive::kGain, 60);
        const AmpDsp::GainNetwork network =
            type == 0 ? AmpDsp::GainNetwork{48700.0, 2200000.0, 8.2e-11, 250000.0, 1e-9, 0.0}
                      : AmpDsp::GainNetwork{48700.0, 519400.0, 2.082e-9, 250000.0, 1e-9, 0.0};
        AmpDsp::GainNetworkCoefs g = AmpDsp::gainNetworkCoefs(44100.0, network, AmpDsp::potTaper(0.6, 0));
        EXPECT_EQ(rig.engine.smoother(VstVintoraDrive::kGain1).target, g.section1.b0) << type;
        EXPECT_EQ(rig.engine.smoother(VstVintoraDrive::kGain2).target, 2.0 * g.section2.b0) << type;
    }
}

TEST(VstVintoraDrive, OversamplesUpTo48kHz)
{
    const struct
    {
        double rate;
        double factor;
    } cases[] = {{44100.0, 2.0}, {48000.0, 2.0}, {88200.0, 1.0}, {96000.0, 1.0}};
    for (const auto& c : cases) {
        EngineRig<VstVintoraDrive> rig(c.rate);
        EXPECT_EQ(rig.engine.oversamplingFactor(), c.factor) << c.rate;
        rig.runMono(AmpTest::noise(c.rate, 0.5, 0.05, 1));
        double history = 0.0;
        for (double v : rig.engine.signalState().history.ring) {
            history += std::fabs(v);
        }
        EXPECT_EQ(history > 0.0, c.factor == 2.0) << c.rate;
        EXPECT_EQ(rig.engine.cabinet().delay2, static_cast<int32_t>(24.8f * c.rate * 0.001 + 0.5)) << c.rate;
    }
}

TEST(VstVintoraDrive, TrimsWaitForTheNextRateChange)
{
    EngineRig<VstVintoraDrive> reference(48000.0);
    EngineRig<VstVintoraDrive> trimmed(48000.0);
    trimmed.set(VstVintoraDrive::kOutputTrim, 70);
    trimmed.set(VstVintoraDrive::kInputTrim, 60);
    const std::vector<float> signal = sine(48000.0, 200.0, 0.3, 0.1);
    EXPECT_EQ(trimmed.runMono(signal), reference.runMono(signal));
    trimmed.engine.setSampleRate(48000.0);
    reference.engine.setSampleRate(48000.0);
    EXPECT_NE(trimmed.runMono(signal), reference.runMono(signal));
}

} // namespace
