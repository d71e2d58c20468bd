// The strip's block processing against a plain sample-by-sample model of its signal path written
// here: exponential cross-fade weights, per-sample meters, division by the linear threshold. Parameters change every block, so fades run all the time. The strip's precomputed
// shortcuts must not change its output beyond rounding.
#include "framework/core/dsp/CIirFilter.h"
#include "framework/core/dsp/CLevelMeter.h"
#include "plugins/channelstrip/dsp/ChannelStripLaws.h"
#include "plugins/channelstrip/dsp/MeterScales.h"
#include "plugins/channelstrip/dsp/NoiseSource.h"
#include "plugins/channelstrip/dsp/tests/ChannelStripTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

using namespace chstriptest;

namespace {

using Coefficients = CEqBandFilter::Coefficients;

struct ReferenceBand
{
    Coefficients designed, in, out;
    double s[4] = {0, 0, 0, 0};
    double os[4] = {0, 0, 0, 0};
    bool changed = true;
    int counter = 0;

    static double section(const Coefficients& c, double* st, double x)
    {
        const double y = c.b0 * x + c.b1 * st[0] + c.b2 * st[1] + c.f1 * st[2] + c.f2 * st[3];
        st[1] = st[0];
        st[0] = x;
        st[3] = st[2];
        st[2] = y;
        return y;
    }
    void redesign(const Coefficients& c)
    {
        designed = c;
        changed = true;
    }
    double process(double fs, double x)
    {
        const double n = fs * 10.0 / 1000.0;
        if (changed && counter >= n) {
            out = in;
            in = designed;
            std::copy(s, s + 4, os);
            std::fill(s, s + 4, 0.0);
            changed = false;
            counter = 0;
        }
        if (counter < n) {
            const double w = 1.0 / (1.0 + std::exp(-10.0 * (counter - n / 2.0) / n));
            const double yNew = section(in, s, x);
            const double yOld = section(out, os, x);
            ++counter;
            return (1.0 - w) * yOld + w * yNew;
        }
        return section(designed, s, x);
    }
};

double smooth(double current, double target, double k)
{
    const double d = (target - current) * k;
    return d > 0.0 ? std::min(target, current + d + 1.2e-7) : std::max(target, current + d - 1.2e-7);
}

class ReferenceStrip
{
public:
    ReferenceStrip(const Channel_Strip& strip, bool stereo) : strip_(strip), stereo_(stereo)
    {
        for (CIirFilter& hp : highPass_) {
            hp.designHighPass(1, 10.0, kRate);
        }
        for (int16_t band = 0; band < 4; ++band) {
            redesign(band);
        }
    }

    void setParameter(int32_t index, float plain)
    {
        const int32_t step = static_cast<int32_t>(plain);
        switch (index) {
        case 7:
        case 8:
        case 9:
            redesign(0);
            break;
        case 10:
        case 11:
            redesign(3);
            break;
        case 12:
        case 13:
        case 14:
            redesign(2);
            break;
        case 15:
        case 16:
            redesign(1);
            break;
        case 17:
            totalTarget_ = std::pow(10.0, ChannelStripLaws::gainFromStep(step) / 20.0);
            break;
        case 18:
            eqBypass_ = step;
            break;
        case 19:
            compBypass_ = step;
            break;
        case 21:
            bypassTarget_ = plain != 0.0f ? 1.0 : 0.0;
            break;
        default:
            break;
        }
    }

    void process(const float* inL, const float* inR, float* outL, float* outR, int frames)
    {
        const double k = 1.0 - std::exp(-1.0 / (kRate * 0.01));
        const double t = strip_.getEffectiveThreshold();
        const double linearThreshold = std::pow(10.0, t / 20.0);
        const int knee = t == 0.0 ? 2 : strip_.getKnee();
        const double a = 6.25 * strip_.getAttackPerSample();
        const double c = 1.8e-4;
        const double s = std::sqrt(c / a);
        gr_.beginBlock(frames);
        levels_[0].beginBlock(frames);
        if (stereo_) {
            levels_[1].beginBlock(frames);
        }
        for (int i = 0; i < frames; ++i) {
            const double n = (noise_.next() - 16384) * 1e-16;
            double l = inL[i] + n;
            double r = stereo_ ? inR[i] + n : 0.0;
            const double dryL = l, dryR = r;
            if (compBypass_ == 0) {
                makeup_ = smooth(makeup_, strip_.getMakeupTarget(), k);
                const double sl = bands_[0][0].process(kRate, highPass_[0].process(l)) / linearThreshold;
                double p = std::fabs(sl);
                if (stereo_) {
                    const double sr = bands_[0][1].process(kRate, highPass_[1].process(r)) / linearThreshold;
                    p = std::max(std::fabs(sl), std::fabs(sr));
                }
                const double level = p < 0.0316 ? -1.5 : std::log10(p);
                const double e = level - envelope_;
                double step;
                if (e > 0.0) {
                    step = a * std::pow(std::max(0.0, s + e), 2.0) - c;
                    if (step > 0.0) {
                        step = std::min(step, 0.925 * e);
                    }
                } else {
                    step = std::max(8.0 * (a * std::pow(std::max(0.0, s + e / 8.0), 2.0) - c),
                                    -0.4 * strip_.getReleasePerSample());
                }
                envelope_ += step;
                const double g = envelope_;
                ratio_ = smooth(ratio_, strip_.getRatioFactorTarget(), k);
                double v = 1.0;
                if (knee == 0) {
                    v = g > 1.3
                            ? std::pow(10.0, -ratio_ * g)
                            : (g > -1.3 ? std::pow(10.0, -ratio_ * 0.19231 * (g + 1.3) * (g + 1.3)) : 1.0);
                } else if (knee == 1) {
                    v = g > 0.5 ? std::pow(10.0, -ratio_ * g)
                                : (g > -0.5 ? std::pow(10.0, -ratio_ * 0.5 * (g + 0.5) * (g + 0.5)) : 1.0);
                } else {
                    v = g > 0.0 ? std::pow(10.0, -ratio_ * g) : 1.0;
                }
                gr_.process(1.0 / v);
                l = makeup_ * v * l;
                r = makeup_ * v * r;
            } else {
                gr_.process(1.0);
            }
            total_ = smooth(total_, totalTarget_, k);
            l *= total_;
            r *= total_;
            if (eqBypass_ == 0) {
                l = bands_[3][0].process(kRate, bands_[2][0].process(kRate, bands_[1][0].process(kRate, l)));
                if (stereo_) {
                    r = bands_[3][1].process(kRate,
                                             bands_[2][1].process(kRate, bands_[1][1].process(kRate, r)));
                }
            }
            bypass_ = smooth(bypass_, bypassTarget_, k);
            outL[i] = static_cast<float>(bypass_ * dryL + (1.0 - bypass_) * l);
            levels_[0].process(outL[i]);
            if (stereo_) {
                outR[i] = static_cast<float>(bypass_ * dryR + (1.0 - bypass_) * r);
                levels_[1].process(outR[i]);
            }
        }
    }

    std::vector<float> meters() const
    {
        const float x = std::clamp(static_cast<float>(1.0 / gr_.output()), 0.0f, 1.0f);
        std::vector<float> m = {
            static_cast<float>(1.0 - ChannelStripMeters::gainToMeterPosition36(x)),
            static_cast<float>(ChannelStripMeters::levelToMeterPosition34(levels_[0].output()))};
        if (stereo_) {
            m.push_back(static_cast<float>(ChannelStripMeters::levelToMeterPosition34(levels_[1].output())));
        }
        return m;
    }

    static constexpr double kRate = 48000.0;

private:
    void redesign(int16_t band)
    {
        for (int32_t channel = 0; channel < 2; ++channel) {
            bands_[band][channel].redesign(strip_.getBandFilter(band, channel).designedCoefficients());
        }
    }

    const Channel_Strip& strip_;
    const bool stereo_;
    ReferenceBand bands_[4][2]; // side chain, low, mid, high
    CIirFilter highPass_[2];
    CLevelMeter gr_{44100.0};
    CLevelMeter levels_[2] = {CLevelMeter(44100.0), CLevelMeter(44100.0)};
    NoiseSource noise_;
    double makeup_ = 0.0, ratio_ = 0.0, total_ = 1.0, bypass_ = 0.0, envelope_ = -1.5;
    double totalTarget_ = 1.0, bypassTarget_ = 0.0;
    int32_t eqBypass_ = 0, compBypass_ = 0;
};

// Every block changes one parameter; the list walks through EQ, side chain, compressor and bypasses.
struct Change
{
    int32_t index;
    float step;
};
const Change kChanges[] = {{13, 260}, {12, 70}, {16, 60},  {11, 320}, {14, 40},  {8, 300}, {7, 90},
                           {0, 150},  {3, 60},  {4, 0},    {1, 100},  {2, 250},  {15, 10}, {10, 100},
                           {17, 200}, {9, 5},   {6, 180},  {5, 40},   {19, 1},   {13, 90}, {19, 0},
                           {18, 1},   {11, 30}, {18, 0},   {21, 1},   {12, 120}, {4, 2},   {21, 0},
                           {0, 30},   {5, 160}, {17, 150}, {3, 110},  {4, 1},    {16, 350}};

void compareWithReference(ChannelStripLayout layout)
{
    const bool stereo = layout == ChannelStripLayout::Stereo;
    MeterRecordingEffect effect;
    Channel_Strip strip(&effect, layout);
    strip.setSampleRateOld(ReferenceStrip::kRate);
    applyProgram(strip, kInit1);
    ReferenceStrip reference(strip, stereo);

    constexpr int kBlock = 256;
    uint32_t seed = 99;
    std::vector<float> in[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> out[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    std::vector<float> expected[2] = {std::vector<float>(kBlock), std::vector<float>(kBlock)};
    double worst = 0.0;
    for (int block = 0; block < 400; ++block) {
        const Change& change = kChanges[static_cast<size_t>(block) % std::size(kChanges)];
        strip.setParameterOld(change.index, change.step);
        reference.setParameter(change.index, change.step);
        // Noise whose level swings between -50 dB and -3 dB from block to block.
        const double level = std::pow(10.0, (-50.0 + 47.0 * (0.5 + 0.5 * std::sin(block * 0.37))) / 20.0);
        for (int c = 0; c < 2; ++c) {
            for (float& x : in[c]) {
                seed = seed * 1664525u + 1013904223u;
                x = static_cast<float>(level * (static_cast<int32_t>(seed) / 2147483648.0));
            }
        }
        float* inputs[2] = {in[0].data(), in[1].data()};
        float* outputs[2] = {out[0].data(), out[1].data()};
        strip.processBlock(inputs, stereo ? 2 : 1, outputs, stereo ? 2 : 1, kBlock);
        reference.process(in[0].data(), in[1].data(), expected[0].data(), expected[1].data(), kBlock);
        for (int c = 0; c < (stereo ? 2 : 1); ++c) {
            for (int i = 0; i < kBlock; ++i) {
                const double d = std::fabs(static_cast<double>(out[c][static_cast<size_t>(i)]) -
                                           expected[c][static_cast<size_t>(i)]);
                worst = std::max(
                    worst,
                    d / std::max(1e-3, std::fabs(static_cast<double>(expected[c][static_cast<size_t>(i)]))));
            }
        }
        const std::vector<float> meters = reference.meters();
        for (size_t m = 0; m < meters.size(); ++m) {
            ASSERT_NEAR(effect.last.at(static_cast<int32_t>(m)), meters[m], 1e-6)
                << "block " << block << " meter " << m;
        }
    }
    EXPECT_LT(worst, 1e-5);
}

TEST(ChannelStripReference, StereoMatchesTheSampleBySampleModel)
{
    compareWithReference(ChannelStripLayout::Stereo);
}

TEST(ChannelStripReference, MonoMatchesTheSampleBySampleModel)
{
    compareWithReference(ChannelStripLayout::Mono);
}

} // namespace
