// Band designs checked against the transfer function evaluated here from the coefficients, and
// the cross-fade of a redesign.
#include "plugins/channelstrip/dsp/CEqBandFilter.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <functional>
#include <vector>

namespace {

constexpr double kPi = 3.141592653589793;

// |H(e^jw)| in dB of y = b0 x + b1 x1 + b2 x2 + f1 y1 + f2 y2.
double responseDb(const CEqBandFilter::Coefficients& c, double frequency, double sampleRate)
{
    const std::complex<double> z = std::exp(std::complex<double>(0.0, -2.0 * kPi * frequency / sampleRate));
    const std::complex<double> h = (c.b0 + c.b1 * z + c.b2 * z * z) / (1.0 - c.f1 * z - c.f2 * z * z);
    return 20.0 * std::log10(std::abs(h));
}

enum class Kind
{
    Peaking,
    LowShelf,
    HighShelf,
};

void design(CEqBandFilter& filter, Kind kind, double frequency, double gainDb, double sampleRate,
            double q = 1.0)
{
    switch (kind) {
    case Kind::Peaking:
        filter.designPeaking(frequency, gainDb, q, 0.70, 18.0, sampleRate);
        break;
    case Kind::LowShelf:
        filter.designLowShelf(frequency, gainDb, 0.32, 18.0, sampleRate);
        break;
    case Kind::HighShelf:
        filter.designHighShelf(frequency, gainDb, 0.32, 18.0, sampleRate);
        break;
    }
}

double designedDb(Kind kind, double frequency, double gainDb, double sampleRate, double at, double q = 1.0)
{
    CEqBandFilter filter;
    design(filter, kind, frequency, gainDb, sampleRate, q);
    return responseDb(filter.designedCoefficients(), at, sampleRate);
}

struct PeakCase
{
    double frequency;
    double gainDb;
    double q;
    double sampleRate;
};

TEST(CEqBandFilterPeaking, CentreGainIsTheBandGainWhateverQAndRate)
{
    // The Q correction above the corner narrows the band but keeps its centre gain.
    const PeakCase cases[] = {{1000.0, 12.0, 1.0, 48000.0},    {200.0, 6.0, 4.0, 44100.0},
                              {5000.0, -9.0, 0.5, 44100.0},    {15000.0, 18.0, 2.0, 96000.0},
                              {12500.0, -18.0, 16.0, 88200.0}, {63.0, 0.1, 0.53, 192000.0}};
    for (const PeakCase& c : cases) {
        EXPECT_NEAR(designedDb(Kind::Peaking, c.frequency, c.gainDb, c.sampleRate, c.frequency, c.q),
                    c.gainDb, 1e-9)
            << c.frequency << " Hz " << c.gainDb << " dB";
    }
}

TEST(CEqBandFilterPeaking, HalfGainEdgesFollowTheGainDependentQ)
{
    // +12 dB, Q 1 at 1 kHz: Qe = (10^(-6/20))^0.7 = 0.61660, so the 6 dB points lie where
    // |1/W - W| = sqrt(V)/Qe with W = tan(pi f/fs)/tan(pi f0/fs): 284.462 Hz and 3464.439 Hz.
    EXPECT_NEAR(designedDb(Kind::Peaking, 1000.0, 12.0, 48000.0, 284.462), 6.0, 1e-3);
    EXPECT_NEAR(designedDb(Kind::Peaking, 1000.0, 12.0, 48000.0, 3464.439), 6.0, 1e-3);
}

// The bilinear peaking boost with an explicit effective Q, built here.
CEqBandFilter::Coefficients peakingBoost(double frequency, double gainDb, double qe, double fs)
{
    const double k = std::tan(kPi * frequency / fs);
    const double v = std::pow(10.0, gainDb / 20.0);
    const double w = k / qe;
    const double d = 1.0 + w + k * k;
    return {(1.0 + v * w + k * k) / d, 2.0 * (k * k - 1.0) / d, (1.0 - v * w + k * k) / d,
            -2.0 * (k * k - 1.0) / d, -(1.0 - w + k * k) / d};
}

TEST(CEqBandFilterPeaking, QCorrectionNarrowsHighBandsOnly)
{
    // +12 dB scales Q by (10^(-6/20))^0.7. At 48 kHz the row (2000 Hz, 1.25686, 0.02143,
    // 4.103e-5) gives m = 0.84656 at 10 kHz with Q 1; at 5 kHz m is above 1 and Q stays.
    const double fs = 48000.0;
    const double gainQ = std::pow(std::pow(10.0, -6.0 / 20.0), 0.7);
    struct Case
    {
        double frequency;
        double qe;
    };
    for (const Case c : {Case{10000.0, 0.84656 * gainQ}, Case{5000.0, gainQ}}) {
        CEqBandFilter filter;
        filter.designPeaking(c.frequency, 12.0, 1.0, 0.70, 18.0, fs);
        const CEqBandFilter::Coefficients expected = peakingBoost(c.frequency, 12.0, c.qe, fs);
        for (double f : {1000.0, 3000.0, 7000.0, 9000.0, 12000.0, 16000.0}) {
            EXPECT_NEAR(responseDb(filter.designedCoefficients(), f, fs), responseDb(expected, f, fs), 1e-4)
                << c.frequency << " at " << f;
        }
    }
}

TEST(CEqBandFilterShelves, GainAtDcAndNyquist)
{
    const double fs = 48000.0;
    const double nearNyquist = fs / 2.0 - 1e-6;
    for (double g : {-18.0, -6.5, 3.0, 18.0}) {
        EXPECT_NEAR(designedDb(Kind::LowShelf, 100.0, g, fs, 0.0), g, 1e-9);
        EXPECT_NEAR(designedDb(Kind::LowShelf, 100.0, g, fs, nearNyquist), 0.0, 1e-6);
        EXPECT_NEAR(designedDb(Kind::HighShelf, 10000.0, g, fs, 0.0), 0.0, 1e-9);
        EXPECT_NEAR(designedDb(Kind::HighShelf, 10000.0, g, fs, nearNyquist), g, 1e-6);
    }
}

TEST(CEqBandFilterShelves, GainAtTheCornerFollowsTheSlopeLaw)
{
    // At its own frequency a first-order shelf with slope exponent e and reference R gives
    // 10 log10((1 + c^2 V^(2-2e)) / (1 + c^2 V^(-2e))), c = 10^(R e / 20): 15.058 dB for +18 dB.
    const double c = std::pow(10.0, 18.0 * 0.32 / 20.0);
    for (double g : {6.0, 12.0, 18.0}) {
        const double v = std::pow(10.0, g / 20.0);
        const double expected =
            10.0 * std::log10((1.0 + c * c * std::pow(v, 1.36)) / (1.0 + c * c * std::pow(v, -0.64)));
        EXPECT_NEAR(designedDb(Kind::LowShelf, 100.0, g, 48000.0, 100.0), expected, 1e-9) << g;
        EXPECT_NEAR(designedDb(Kind::HighShelf, 10000.0, g, 48000.0, 10000.0), expected, 1e-9) << g;
    }
    EXPECT_NEAR(designedDb(Kind::LowShelf, 100.0, 18.0, 48000.0, 100.0), 15.058, 1e-3);
    EXPECT_NEAR(designedDb(Kind::LowShelf, 100.0, 6.0, 48000.0, 100.0), 4.9272, 1e-4);
}

TEST(CEqBandFilterDesigns, CutIsTheInverseOfTheBoost)
{
    const Kind kinds[] = {Kind::Peaking, Kind::LowShelf, Kind::HighShelf};
    for (Kind kind : kinds) {
        for (double g : {1.0, 7.5, 12.0, 18.0}) {
            for (double f : {30.0, 500.0, 2000.0, 10000.0, 20000.0}) {
                const double boost = designedDb(kind, 1200.0, g, 48000.0, f, 2.0);
                const double cut = designedDb(kind, 1200.0, -g, 48000.0, f, 2.0);
                EXPECT_NEAR(cut, -boost, 1e-9) << static_cast<int>(kind) << " " << g << " dB at " << f;
            }
        }
    }
}

TEST(CEqBandFilterDesigns, ZeroGainIsFlatAndPassThroughBelow44k)
{
    for (Kind kind : {Kind::Peaking, Kind::LowShelf, Kind::HighShelf}) {
        for (double f : {20.0, 1000.0, 15000.0}) {
            EXPECT_NEAR(designedDb(kind, 1000.0, 0.0, 48000.0, f), 0.0, 1e-9);
        }
        // 20 kHz lies above 32000/2 - 10 Hz: the band passes the signal unchanged.
        CEqBandFilter filter;
        design(filter, kind, 20000.0, 12.0, 32000.0);
        const CEqBandFilter::Coefficients c = filter.designedCoefficients();
        EXPECT_EQ(c.b0, 1.0);
        EXPECT_EQ(c.b1, 0.0);
        EXPECT_EQ(c.b2, 0.0);
        EXPECT_EQ(c.f1, 0.0);
        EXPECT_EQ(c.f2, 0.0);
        EXPECT_TRUE(filter.isChanged());
    }
}

TEST(CEqBandFilterDesigns, MagnitudeDbAgreesWithTheTransferFunction)
{
    CEqBandFilter filter;
    filter.designPeaking(800.0, -7.3, 3.0, 0.70, 18.0, 44100.0);
    for (double f : {20.0, 400.0, 800.0, 3000.0, 21000.0}) {
        EXPECT_NEAR(filter.magnitudeDb(f, 44100.0), responseDb(filter.designedCoefficients(), f, 44100.0),
                    1e-9);
    }
    CEqBandFilter silent;
    EXPECT_EQ(silent.magnitudeDb(1000.0, 48000.0), -100.0);
}

// Runs a sine through the filter and answers its output.
std::vector<double> run(CEqBandFilter& filter, const BandFadeCurve& fade, double frequency, double fs,
                        int from, int count)
{
    std::vector<double> out;
    for (int n = from; n < from + count; ++n) {
        out.push_back(filter.process(fade, std::sin(2.0 * kPi * frequency * n / fs)));
    }
    return out;
}

double peak(const std::vector<double>& v, size_t from = 0)
{
    double p = 0.0;
    for (size_t i = from; i < v.size(); ++i) {
        p = std::max(p, std::fabs(v[i]));
    }
    return p;
}

TEST(CEqBandFilterFade, NewFilterIsSilentThenFadesIn)
{
    BandFadeCurve fade;
    fade.setSampleRate(48000.0);
    ASSERT_EQ(fade.length(), 480);
    CEqBandFilter filter;
    filter.designPeaking(1000.0, 6.0, 1.0, 0.70, 18.0, 48000.0);
    const std::vector<double> out = run(filter, fade, 1000.0, 48000.0, 0, 4800);
    for (int i = 0; i < 480; ++i) {
        ASSERT_EQ(out[static_cast<size_t>(i)], 0.0) << i;
    }
    // After the fade-in the sine comes out with the designed gain.
    EXPECT_NEAR(20.0 * std::log10(peak(out, 2400)), filter.magnitudeDb(1000.0, 48000.0), 0.01);
    EXPECT_FALSE(filter.isChanged());
}

TEST(CEqBandFilterFade, LogisticWeights)
{
    BandFadeCurve fade;
    fade.setSampleRate(44100.0);
    EXPECT_EQ(fade.length(), 441);
    EXPECT_DOUBLE_EQ(fade.weight(0), 1.0 / (1.0 + std::exp(5.0)));
    EXPECT_DOUBLE_EQ(fade.weight(441), 1.0 / (1.0 + std::exp(-10.0 * 220.5 / 441.0)));
    fade.setSampleRate(22050.0); // N = 220.5: 221 samples
    EXPECT_EQ(fade.length(), 221);
    EXPECT_DOUBLE_EQ(fade.weight(110), 1.0 / (1.0 + std::exp(-10.0 * (110.0 - 110.25) / 220.5)));
    // Past the table the weights are computed on the fly, with the same formula.
    fade.setSampleRate(768000.0);
    EXPECT_EQ(fade.length(), 7680);
    EXPECT_DOUBLE_EQ(fade.weight(5000), 1.0 / (1.0 + std::exp(-10.0 * (5000.0 - 3840.0) / 7680.0)));
}

TEST(CEqBandFilterFade, RedesignDuringAFadeWaitsForItsEnd)
{
    const double fs = 48000.0;
    BandFadeCurve fade;
    fade.setSampleRate(fs);
    CEqBandFilter filter;
    filter.designPeaking(1000.0, 0.0, 1.0, 0.70, 18.0, fs);
    run(filter, fade, 1000.0, fs, 0, 2000); // settled on the flat design
    filter.designPeaking(1000.0, 12.0, 1.0, 0.70, 18.0, fs);
    run(filter, fade, 1000.0, fs, 2000, 100); // 100 samples into the fade to +12 dB
    EXPECT_EQ(filter.fadeCounter(), 100);
    filter.designPeaking(1000.0, -12.0, 1.0, 0.70, 18.0, fs);
    run(filter, fade, 1000.0, fs, 2100, 379);
    EXPECT_EQ(filter.fadeCounter(), 479);
    EXPECT_TRUE(filter.isChanged()); // still waiting
    run(filter, fade, 1000.0, fs, 2479, 2);
    EXPECT_EQ(filter.fadeCounter(), 1); // the next fade started right after the first one's 480 samples
    EXPECT_FALSE(filter.isChanged());
    const std::vector<double> settled = run(filter, fade, 1000.0, fs, 2481, 3000);
    EXPECT_NEAR(20.0 * std::log10(peak(settled, 1500)), -12.0, 0.01);
}

TEST(CEqBandFilterFade, RedesignCrossFadesWithoutAClick)
{
    // A sine at 0 dB, then the band jumps to +18 dB: the largest sample-to-sample step during the
    // fade stays within that of the louder steady sine.
    const double fs = 48000.0;
    const double f = 1000.0;
    BandFadeCurve fade;
    fade.setSampleRate(fs);
    CEqBandFilter filter;
    filter.designPeaking(f, 0.0, 1.0, 0.70, 18.0, fs);
    run(filter, fade, f, fs, 0, 2000);
    filter.designPeaking(f, 18.0, 1.0, 0.70, 18.0, fs);
    const std::vector<double> out = run(filter, fade, f, fs, 2000, 2000);
    double largestStep = 0.0;
    for (size_t i = 1; i < 960; ++i) {
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 1]));
    }
    const double loudStep = 2.0 * std::sin(kPi * f / fs) * std::pow(10.0, 18.0 / 20.0);
    EXPECT_LE(largestStep, 1.05 * loudStep);
    EXPECT_NEAR(20.0 * std::log10(peak(out, 1200)), 18.0, 0.01);
}

} // namespace
