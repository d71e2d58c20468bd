// The cabinet: its records, the designed block, the delay line, the speaker stage, and the
// oversampling filter.
#include "plugins/guitaramp/dsp/AmpCabinet.h"
#include "plugins/guitaramp/dsp/CabinetDelay.h"
#include "plugins/guitaramp/dsp/Oversampling.h"
#include "plugins/guitaramp/tests/AmpTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <complex>
#include <numeric>
#include <vector>

namespace {

using namespace AmpDsp;

TEST(CabinetRecords, SelectionAndVariantNameARecord)
{
    const struct
    {
        int32_t selection;
        int32_t variant;
        int32_t record;
    } cases[] = {{0, 0, 0}, {0, 1, 0},   {1, 0, 1},   {4, 0, 7},    {6, 0, 11}, {8, 0, 15},
                 {1, 1, 2}, {10, 1, 20}, {11, 0, 19}, {300, 9, 20}, {-4, 0, 0}, {3, -1, 5}};
    for (const auto& c : cases) {
        EXPECT_EQ(cabinetRecordIndex(c.selection, c.variant), c.record) << c.selection << " " << c.variant;
    }
}

TEST(CabinetRecords, LongestDelayOfTheTable)
{
    EXPECT_DOUBLE_EQ(maxCabinetDelaySeconds(), 24.8f * 0.001);
    EXPECT_EQ(kCabinetRecords[11].delay2Ms, 24.8f);
    EXPECT_EQ(kCabinetRecords[12].delay2Ms, 24.8f);
}

TEST(CabinetDesign, LeadDelaysInSamples)
{
    CabinetBlock block;
    designCabinet(44100.0, kCabinetRecords[1], 2, block);
    EXPECT_EQ(block.delay1, 560);
    EXPECT_EQ(block.delay2, 997);
    EXPECT_DOUBLE_EQ(block.refl, 2 * 0.8f * 0.25);
    EXPECT_DOUBLE_EQ(block.direct, 0.5);
    EXPECT_DOUBLE_EQ(block.damp, 0.25);
    setCabinetResonance(kCabinetRecords[1], 0, block);
    EXPECT_EQ(block.refl, 0.0);
}

TEST(CabinetDesign, NoCabinetMakesTheLowPassAOneSampleDelay)
{
    CabinetBlock block;
    designCabinet(48000.0, kCabinetRecords[0], 2, block);
    EXPECT_EQ(block.lowPass.b0, 0.0);
    EXPECT_EQ(block.lowPass.b1, 0.25);
    EXPECT_EQ(block.lowPass.a1, 0.0);
    EXPECT_EQ(block.lowPass.a2, 0.0);
    EXPECT_EQ(block.refl, 0.0);
}

TEST(CabinetDesign, LeadSectionAIsALowPassPlusAScaledHighPass)
{
    const double fs = 48000.0;
    CabinetBlock block;
    designCabinet(fs, kCabinetRecords[1], 2, block);
    for (double f : {30.0, 482.544, 1000.0, 1597.04, 9000.0}) {
        // The bilinear first-order sections, from their analog prototypes 1/(s + 1) and s/(s + 1).
        const std::complex<double> z1 = std::polar(1.0, -2.0 * AmpTest::kPi * f / fs);
        const std::complex<double> s = 2.0 * fs * (1.0 - z1) / (1.0 + z1);
        const double wl = 2.0 * fs * std::tan(kPi * 482.544f / fs);
        const double wh = 2.0 * fs * std::tan(kPi * 1597.04f / fs);
        const std::complex<double> expected = wl / (s + wl) + double{1.122f} * s / (s + wh);
        // The block holds the section quartered.
        BiquadCoefs a = block.sectionA;
        for (double* v : {&a.b0, &a.b1, &a.b2, &a.a1, &a.a2}) {
            *v *= 4.0;
        }
        EXPECT_NEAR(std::abs(AmpTest::response(a, f, fs) - expected), 0.0, 1e-9) << f;
    }
}

TEST(CabinetDelayLine, ReadsWhatWasWrittenThatManySamplesAgo)
{
    CabinetDelay line;
    ASSERT_EQ(line.allocateDelay(1000), 0);
    EXPECT_EQ(line.length(), 1024);
    for (int32_t n = 0; n < 3000; ++n) {
        line.writeDelay(0, n);
        EXPECT_EQ(line.readDelay(0), n);
        if (n >= 997) {
            EXPECT_EQ(line.readDelay(997), n - 997);
        }
        if (n >= 1023) {
            EXPECT_EQ(line.readDelay(1023), n - 1023);
        }
        line.advanceDelay();
    }
    line.clearDelay();
    EXPECT_EQ(line.readDelay(5), 0.0);
}

TEST(CabinetDelayLine, SizesAndFailure)
{
    CabinetDelay line;
    const struct
    {
        int32_t n;
        int32_t length;
    } sizes[] = {{2381, 4096}, {2048, 2048}, {1, 1}, {0, 1}, {-5, 1}};
    for (const auto& s : sizes) {
        ASSERT_EQ(line.allocateDelay(s.n), 0) << s.n;
        EXPECT_EQ(line.length(), s.length) << s.n;
    }
    // The same length keeps its buffer, cleared.
    ASSERT_EQ(line.allocateDelay(3000), 0);
    line.writeDelay(7, 1.5);
    const double* buffer = line.data();
    ASSERT_EQ(line.allocateDelay(4000), 0);
    EXPECT_EQ(line.data(), buffer);
    EXPECT_EQ(line.readDelay(7), 0.0);

    // Past the largest line: no buffer, silent reads, dropped writes.
    EXPECT_EQ(line.allocateDelay(CabinetDelay::kMaxLength + 1), 1);
    EXPECT_EQ(line.length(), 0);
    EXPECT_EQ(line.data(), nullptr);
    line.writeDelay(0, 1.0);
    EXPECT_EQ(line.readDelay(0), 0.0);
    line.advanceDelay();
    line.freeDelay();
    EXPECT_EQ(line.length(), 0);
}

// With no reflections and no resonant high-pass, the speaker is its three sections in series
// (each stored quartered) after the direct gain.
TEST(SpeakerStage, SmallSignalsRunThroughItsSectionsInSeries)
{
    const double fs = 48000.0;
    CabinetBlock block;
    designCabinet(fs, kCabinetRecords[1], 0, block);
    block.resRate = 0.0;
    block.apCoef = allpassCoef(fs, 100.0);
    CabinetDelay line;
    ASSERT_EQ(line.allocateDelay(2048), 0);
    SpeakerState st;

    struct Section
    {
        BiquadCoefs c;
        double x1 = 0.0, x2 = 0.0, y1 = 0.0, y2 = 0.0;
        double run(double x)
        {
            const double y = 4.0 * (c.b0 * x + c.b1 * x1 + c.b2 * x2 + c.a1 * y1 + c.a2 * y2);
            x2 = x1;
            x1 = x;
            y2 = y1;
            y1 = y;
            return y;
        }
    };
    Section chain[3] = {{block.lowPass}, {block.sectionA}, {block.sectionB}};
    chain[0].c.b2 = chain[0].c.b0;

    for (int32_t n = 0; n < 2000; ++n) {
        const double x = n == 0 ? 0.01 : 0.0;
        double expected = 2.0 * block.direct * x;
        for (Section& s : chain) {
            expected = s.run(expected);
        }
        EXPECT_NEAR(speakerStage(x, block, st, line), expected, 1e-15) << n;
        line.advanceDelay();
    }
}

TEST(SpeakerStage, ReflectionsArriveAfterTheirDelays)
{
    const double fs = 48000.0;
    CabinetBlock block;
    designCabinet(fs, kCabinetRecords[1], 2, block);
    block.apCoef = allpassCoef(fs, 100.0);
    CabinetDelay line;
    ASSERT_EQ(line.allocateDelay(2048), 0);
    SpeakerState st;
    for (int32_t n = 0; n < block.delay1; ++n) {
        speakerStage(n == 0 ? 0.1 : 0.0, block, st, line);
        EXPECT_EQ(st.refl, 0.0) << n; // nothing has come back yet
        line.advanceDelay();
    }
    speakerStage(0.0, block, st, line);
    EXPECT_GT(std::fabs(st.refl), 0.0);
}

TEST(Oversampling, TapsAreALowPassAtAQuarterOfTheOversampledRate)
{
    double taps[kOversamplingTapCount] = {};
    ASSERT_TRUE(loadOversamplingTaps(1, 5, 2, taps));
    EXPECT_NEAR(std::accumulate(std::begin(taps), std::end(taps), 0.0), 1.0, 1e-12);
    const auto gainDb = [&](double f) { // f as a fraction of the oversampled rate
        std::complex<double> h = 0.0;
        for (int32_t k = 0; k < kOversamplingTapCount; ++k) {
            h += taps[k] * std::polar(1.0, -2.0 * AmpTest::kPi * f * k);
        }
        return AmpTest::db(std::abs(h));
    };
    for (int32_t i = 0; i <= 100; ++i) {
        EXPECT_NEAR(gainDb(0.1 * i / 100.0), 0.0, 0.02) << i; // up to 9.6 kHz at 96 kHz
    }
    EXPECT_LT(gainDb(0.25), -38.0); // the base rate's Nyquist
    for (int32_t i = 0; i <= 200; ++i) {
        EXPECT_LT(gainDb(0.3 + 0.2 * i / 200.0), -55.0) << i; // what would alias below 19.2 kHz
    }

    double other[kOversamplingTapCount] = {};
    EXPECT_FALSE(loadOversamplingTaps(0, 0, 0, other));
    EXPECT_EQ(other[0], 0.0);
}

TEST(Oversampling, DecimatorOrderAndSettling)
{
    double taps[kOversamplingTapCount] = {};
    ASSERT_TRUE(loadOversamplingTaps(1, 5, 2, taps));

    // The newest value meets taps[0], the one before taps[1], and each earlier pair the next two.
    OversamplingHistory newest;
    OversamplingHistory older;
    for (int32_t n = 0; n < 16; ++n) {
        EXPECT_EQ(decimateFir(n == 0 ? 1.0 : 0.0, 0.0, taps, newest), taps[2 * n]) << n;
        EXPECT_EQ(decimateFir(0.0, n == 0 ? 1.0 : 0.0, taps, older), taps[2 * n + 1]) << n;
    }
    EXPECT_EQ(decimateFir(0.0, 0.0, taps, newest), 0.0);
    EXPECT_EQ(newest.at(0), 0.0);

    OversamplingHistory constant;
    double y = 0.0;
    for (int32_t n = 0; n < 40; ++n) {
        y = decimateFir(0.5, 0.5, taps, constant);
    }
    EXPECT_NEAR(y, 0.5, 1e-12);
    EXPECT_EQ(decimateFir(3.0, 3.0, taps, constant) <= 1.0, true);
}

} // namespace
