// The strip against its reference copy (the processing as it was before the speed work): the same
// host calls on both, and their outputs are the same samples and their meters the same values,
// across settings, sample rates, block sizes (odd ones, one frame, several chunks), mono, in-place
// buffers and parameter changes that start cross-fades while audio runs.
#include "plugins/channelstrip/dsp/CompressorMath.h"
#include "plugins/channelstrip/dsp/LaneMath.h"
#include "plugins/channelstrip/dsp/NoiseSource.h"
#include "plugins/channelstrip/dsp/reference/Channel_Strip.h"
#include "plugins/channelstrip/dsp/tests/ChannelStripTestSupport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

using namespace chstriptest;

namespace {

using Program = std::array<float, kCsParameterCount>;

struct Setting
{
    const char* name;
    std::vector<std::pair<int32_t, float>> changes; // applied over the factory program
};

const Setting kSettings[] = {
    {"factory", {}},
    {"typical", {{kCsDrive, 120}, {kCsRatio, 60}, {kCsLowGain, 240}, {kCsMidGain, 240}, {kCsHighGain, 240}}},
    {"typical with total gain, middle knee, slow release",
     {{kCsDrive, 140}, {kCsRatio, 90}, {kCsKnee, 1}, {kCsRelease, 200}, {kCsTotalGain, 203}, {kCsMidGain, 120}}},
    {"soft knee, fast attack, cut bands",
     {{kCsKnee, 0}, {kCsAttack, 57}, {kCsRelease, 24}, {kCsDrive, 200}, {kCsLowGain, 0}, {kCsHighGain, 40}}},
    {"hard knee, limiting, side-chain boost",
     {{kCsKnee, 2}, {kCsRatio, 120}, {kCsDrive, 160}, {kCsSideChainGain, 360}}},
    {"threshold 0 dB", {{kCsDrive, 0}, {kCsThresholdOffset, 100}}},
    {"compressor bypassed", {{kCsCompressorBypass, 1}, {kCsTotalGain, 240}}},
    {"equalizer bypassed", {{kCsEqualizerBypass, 1}, {kCsDrive, 150}}},
    {"bypassed", {{kCsBypass, 1}}},
};

// A signal with a level that swings from -50 dB to +3 dB, independent per channel.
std::vector<float> signal(uint32_t seed, int32_t frames)
{
    std::mt19937 rng(seed);
    std::normal_distribution<double> white(0.0, 1.0);
    std::vector<float> v(static_cast<size_t>(frames));
    double pink = 0.0;
    for (int32_t i = 0; i < frames; ++i) {
        pink = 0.97 * pink + 0.2 * white(rng);
        const double level = std::pow(10.0, (-50.0 + 53.0 * (0.5 + 0.5 * std::sin(i * 2e-4))) / 20.0);
        v[static_cast<size_t>(i)] = static_cast<float>(level * pink);
    }
    return v;
}

struct HostRun
{
    bool stereo;
    int32_t block;
    bool inPlace;
    bool changeWhileRunning;
    double sampleRate = 48000.0;
};

void compare(const Setting& setting, const HostRun& run)
{
    const std::string what = std::string(setting.name) + (run.stereo ? " stereo" : " mono") + " block " +
                             std::to_string(run.block) + (run.inPlace ? " in place" : "") +
                             (run.changeWhileRunning ? " with changes" : "") + " at " +
                             std::to_string(static_cast<int32_t>(run.sampleRate)) + " Hz";
    const int32_t channels = run.stereo ? 2 : 1;
    MeterRecordingEffect effect;
    MeterRecordingEffect referenceEffect;
    Channel_Strip strip(&effect, run.stereo ? ChannelStripLayout::Stereo : ChannelStripLayout::Mono);
    using ReferenceLayout = ChannelStripReference::ChannelStripLayout;
    ChannelStripReference::Channel_Strip reference(&referenceEffect, run.stereo ? ReferenceLayout::Stereo
                                                                                : ReferenceLayout::Mono);
    const auto set = [&](int32_t index, float value) {
        strip.setParameterOld(index, value);
        reference.setParameterOld(index, value);
    };
    strip.setSampleRateOld(run.sampleRate);
    reference.setSampleRateOld(run.sampleRate);
    for (int32_t i = 0; i < kCsParameterCount; ++i) {
        set(i, kInit1[static_cast<size_t>(i)]);
    }
    for (const auto& [index, value] : setting.changes) {
        set(index, value);
    }

    constexpr int32_t kFrames = 48000;
    const std::vector<float> source[2] = {signal(7, kFrames), signal(8, kFrames)};
    std::vector<float> out[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> expected[2] = {std::vector<float>(kFrames), std::vector<float>(kFrames)};
    std::vector<float> work[2] = {std::vector<float>(static_cast<size_t>(run.block)),
                                  std::vector<float>(static_cast<size_t>(run.block))};
    std::vector<float> referenceIn[2] = {work[0], work[1]};
    std::vector<float> referenceOut[2] = {work[0], work[1]};
    // The first sample of each channel that differs, and how many do.
    int32_t firstDifference[2] = {-1, -1};
    int32_t differences[2] = {0, 0};
    double worstMeter = 0.0;
    int32_t blockNumber = 0;
    for (int32_t start = 0; start < kFrames; start += run.block, ++blockNumber) {
        const int32_t frames = std::min(run.block, kFrames - start);
        if (run.changeWhileRunning && blockNumber % 23 == 5) {
            // EQ and side-chain changes start cross-fades; the others move the smoothed values.
            const int32_t step = (blockNumber * 37) % 361;
            set(blockNumber % 2 == 0 ? kCsMidGain : kCsSideChainGain, static_cast<float>(step));
            set(kCsTotalGain, static_cast<float>(160 + step % 40));
            set(kCsRatio, static_cast<float>(step % 121));
        }
        float* inputs[2];
        float* outputs[2];
        float* referenceInputs[2];
        float* referenceOutputs[2];
        for (int32_t c = 0; c < 2; ++c) {
            const auto cs = static_cast<size_t>(c);
            std::copy_n(source[cs].begin() + start, frames, work[cs].begin());
            std::copy_n(source[cs].begin() + start, frames, referenceIn[cs].begin());
            inputs[c] = work[cs].data();
            outputs[c] = run.inPlace ? work[cs].data() : out[cs].data() + start;
            referenceInputs[c] = referenceIn[cs].data();
            referenceOutputs[c] = referenceOut[cs].data();
        }
        strip.processBlock(inputs, channels, outputs, channels, frames);
        reference.processBlock(referenceInputs, channels, referenceOutputs, channels, frames);
        for (int32_t c = 0; c < channels; ++c) {
            const auto cs = static_cast<size_t>(c);
            for (int32_t i = 0; i < frames; ++i) {
                if (outputs[c][i] != referenceOutputs[c][i]) {
                    firstDifference[cs] = firstDifference[cs] < 0 ? start + i : firstDifference[cs];
                    ++differences[cs];
                }
            }
        }
        for (const auto& [meter, value] : referenceEffect.last) {
            worstMeter = std::max(worstMeter, static_cast<double>(std::fabs(effect.last.at(meter) - value)));
        }
    }
    for (int32_t c = 0; c < channels; ++c) {
        EXPECT_EQ(differences[c], 0) << what << " channel " << c << ", first at sample " << firstDifference[c];
    }
    EXPECT_EQ(worstMeter, 0.0) << what;
    EXPECT_EQ(effect.last.size(), referenceEffect.last.size()) << what;
}

TEST(ChannelStripAgreement, EverySettingAgreesWithTheReferenceAtTheHostsBlockSizeAndEveryRate)
{
    for (const double rate : {44100.0, 48000.0, 88200.0, 96000.0, 192000.0}) {
        for (const Setting& setting : kSettings) {
            compare(setting, {true, 256, false, false, rate});
            compare(setting, {false, 256, false, false, rate});
        }
    }
}

TEST(ChannelStripAgreement, BlockSizesInPlaceBuffersAndChangesWhileRunning)
{
    const HostRun runs[] = {
        {true, 1, false, true},     {true, 7, true, true},    {false, 31, false, true},
        {true, 64, true, false},    {false, 129, true, true}, {true, 1000, false, true},
        {false, 1000, true, false}, {true, 4099, true, true},
    };
    for (const Setting* setting : {&kSettings[0], &kSettings[1], &kSettings[2]}) {
        for (const HostRun& run : runs) {
            compare(*setting, run);
        }
    }
}

TEST(LaneMath, ExpAndLogStayWithinAnUlpOfTheLibrary)
{
    std::mt19937_64 rng(3);
    std::uniform_real_distribution<double> exponent(-700.0, 700.0);
    std::uniform_real_distribution<double> decade(-300.0, 300.0);
    double worstExp = 0.0;
    double worstLog = 0.0;
    for (int32_t i = 0; i < 200000; ++i) {
        const double a = exponent(rng);
        const double b = exponent(rng) * 1e-3;
        const LaneMath::Lanes e = LaneMath::exp(LaneMath::Lanes{a, b});
        worstExp =
            std::max({worstExp, std::fabs(e[0] / std::exp(a) - 1.0), std::fabs(e[1] / std::exp(b) - 1.0)});
        const double x = std::pow(10.0, decade(rng));
        const double y = 1.0 + exponent(rng) * 1e-6;
        const LaneMath::Lanes l = LaneMath::log(LaneMath::Lanes{x, y});
        worstLog = std::max(worstLog, std::fabs(l[0] - std::log(x)) / std::fabs(std::log(x)));
        if (y != 1.0) {
            worstLog = std::max(worstLog, std::fabs(l[1] - std::log(y)) / std::fabs(std::log(y)));
        }
    }
    EXPECT_LT(worstExp, 2.3e-16);
    EXPECT_LT(worstLog, 2.3e-16);
    // A gain below the knee is exactly 1, and the logarithm of 1 exactly 0.
    EXPECT_EQ(LaneMath::exp(LaneMath::Lanes{0.0, -0.0})[0], 1.0);
    EXPECT_EQ(LaneMath::exp(LaneMath::Lanes{0.0, -0.0})[1], 1.0);
    EXPECT_EQ(LaneMath::log(LaneMath::Lanes{1.0, 2.0})[0], 0.0);
}

TEST(NoiseSource, FillGivesTheValuesOfNextInOrder)
{
    for (int32_t count : {0, 1, 2, 7, 128}) {
        NoiseSource one;
        NoiseSource block;
        for (int32_t round = 0; round < 3; ++round) {
            std::vector<int32_t> values(static_cast<size_t>(count));
            block.fill(values.data(), count);
            for (int32_t i = 0; i < count; ++i) {
                ASSERT_EQ(values[static_cast<size_t>(i)], one.next()) << "count " << count << " value " << i;
            }
        }
        EXPECT_EQ(block.next(), one.next());
    }
}

TEST(CompressorMath, LaneFormsComputeTheScalarValues)
{
    using CompressorMath::EnvelopeTiming;
    const EnvelopeTiming timing = EnvelopeTiming::make(0.01, 0.002);
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    for (int32_t i = 0; i < 10000; ++i) {
        const double envelope = value(rng);
        const double level = value(rng);
        const double next = CompressorMath::followLevel(envelope, level, timing);
        const LaneMath::Lanes lanes = CompressorMath::followLevelOf<LaneMath::Lanes>(
            LaneMath::splat(envelope), LaneMath::splat(level), timing);
        ASSERT_EQ(lanes[0], next);
        for (int32_t knee = 0; knee < 3; ++knee) {
            const double rho = 0.5 + 0.1 * knee;
            ASSERT_EQ(CompressorMath::kneeExponentOf<LaneMath::Lanes>(LaneMath::splat(envelope),
                                                                      LaneMath::splat(rho), knee)[0],
                      CompressorMath::kneeExponent(envelope, rho, knee));
        }
    }
}

TEST(CompressorMath, TheFallsScaledFormComputesTheWrittenOne)
{
    // The reference copy keeps the fall as written: 8 (a max(0, s + e/8)^2 - c).
    std::mt19937 rng(12);
    std::uniform_real_distribution<double> value(-3.0, 3.0);
    std::uniform_real_distribution<double> perSample(1e-5, 1.0);
    for (int32_t i = 0; i < 100000; ++i) {
        const double attack = perSample(rng);
        const double release = perSample(rng);
        const auto timing = CompressorMath::EnvelopeTiming::make(attack, release);
        const auto written = ChannelStripReference::CompressorMath::EnvelopeTiming::make(attack, release);
        const double envelope = value(rng);
        const double p = std::pow(10.0, value(rng));
        ASSERT_EQ(CompressorMath::followEnvelope(envelope, p, timing),
                  ChannelStripReference::CompressorMath::followEnvelope(envelope, p, written))
            << "envelope " << envelope << " p " << p;
    }
}

} // namespace
