// Block behaviour of the strip: bypass fades, section bypasses, the mono build, meters, the
// host's channel layouts and bad parameter values.
#include "framework/core/effect/ZParameterChangeQueue.h"
#include "plugins/channelstrip/dsp/tests/ChannelStripTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

using namespace chstriptest;

namespace {

constexpr double kRate = 48000.0;

// A strip on the factory program at 48 kHz, run past its start-up fades.
class StripFixture : public ::testing::Test
{
protected:
    explicit StripFixture(ChannelStripLayout layout = ChannelStripLayout::Stereo)
        : strip(std::make_unique<Channel_Strip>(&effect, layout))
    {
        strip->setSampleRateOld(kRate);
        applyProgram(*strip, kInit1);
    }

    void settle(int32_t frames = 9600)
    {
        const std::vector<float> quiet = sine(440.0, 0.01, kRate, frames);
        std::vector<std::vector<float>> in(strip->getLayout() == ChannelStripLayout::Stereo ? 2 : 1, quiet);
        runBlocks(*strip, in, 256);
    }

    MeterRecordingEffect effect;
    std::unique_ptr<Channel_Strip> strip;
};

TEST_F(StripFixture, MainBypassFadesOverTenMilliseconds)
{
    // Two identical strips; one switches its main bypass on. The other one's output is the
    // processed signal, so the first one's output tells the fade position b per sample.
    MeterRecordingEffect otherEffect;
    Channel_Strip wet(&otherEffect, ChannelStripLayout::Stereo);
    wet.setSampleRateOld(kRate);
    applyProgram(wet, kInit1);
    for (Channel_Strip* s : {strip.get(), &wet}) {
        s->setParameterOld(kCsMidGain, 300); // +12 dB: processed and dry differ clearly
    }
    const std::vector<float> tone = sine(1000.0, 0.05, kRate, 9600);
    runBlocks(*strip, {tone, tone}, 256);
    runBlocks(wet, {tone, tone}, 256);

    strip->setParameterOld(kCsBypass, 1.0f);
    const std::vector<float> next = sine(1000.0, 0.05, kRate, 4800, 9600);
    const auto bypassed = runBlocks(*strip, {next, next}, 256);
    const auto processed = runBlocks(wet, {next, next}, 256);

    // b after n steps of the 10 ms one-pole is 1 - e^(-n/480): 1 - 1/e at 10 ms.
    int checked = 0;
    for (size_t i = 400; i < 560; ++i) {
        const double span = static_cast<double>(next[i]) - processed[0][i];
        if (std::fabs(span) > 0.02) {
            const double b = (bypassed[0][i] - processed[0][i]) / span;
            EXPECT_NEAR(b, 1.0 - std::exp(-(i + 1.0) / 480.0), 1e-3) << i;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(std::fabs(bypassed[0][100] - next[100]), 1e-4);
    // Within 200 ms the fade has landed on the dry signal (the input plus the 1e-12 offset).
    const std::vector<float> later = sine(1000.0, 0.05, kRate, 4800, 14400);
    const auto landed = runBlocks(*strip, {later, later}, 256);
    for (size_t i = 0; i < later.size(); ++i) {
        ASSERT_NEAR(landed[0][i], later[i], 1e-9) << i;
        ASSERT_NEAR(landed[1][i], later[i], 1e-9) << i;
    }
}

TEST_F(StripFixture, SectionBypassesActAtOnce)
{
    strip->setParameterOld(kCsMidGain, 300);
    strip->setParameterOld(kCsDrive, 200); // heavy compression
    const std::vector<float> tone = sine(1000.0, 0.5, kRate, 9600);
    const auto before = runBlocks(*strip, {tone, tone}, 256);
    EXPECT_GT(std::fabs(before[0][9000] - tone[9000]), 0.01f);

    strip->setParameterOld(kCsCompressorBypass, 1.0f);
    strip->setParameterOld(kCsEqualizerBypass, 1.0f);
    const std::vector<float> next = sine(1000.0, 0.5, kRate, 256, 9600);
    const auto after = runBlocks(*strip, {next, next}, 256);
    for (size_t i = 0; i < next.size(); ++i) {
        ASSERT_NEAR(after[0][i], next[i], 1e-9) << i; // total gain 0 dB: the very first sample is dry
        ASSERT_NEAR(after[1][i], next[i], 1e-9) << i;
    }
}

TEST_F(StripFixture, CompressorKeepsRunningUnderTheMainBypass)
{
    strip->setParameterOld(kCsDrive, 200);
    strip->setParameterOld(kCsBypass, 1.0f);
    const std::vector<float> loud = sine(1000.0, 0.7, kRate, 9600);
    const auto out = runBlocks(*strip, {loud, loud}, 256);
    EXPECT_NEAR(out[0][9599], loud[9599], 1e-9);
    ASSERT_EQ(effect.last.count(0), 1u);
    EXPECT_GT(effect.last[0], 0.5f); // the gain-reduction meter shows the reduction
}

TEST_F(StripFixture, RedesignedBandSwitchesWithoutAClick)
{
    strip->setParameterOld(kCsCompressorBypass, 1.0f);
    strip->setParameterOld(kCsMidFrequency, 72); // 1 kHz
    const std::vector<float> tone = sine(1000.0, 0.05, kRate, 9600);
    runBlocks(*strip, {tone, tone}, 256);
    strip->setParameterOld(kCsMidGain, 360); // 0 dB to +18 dB at once
    const std::vector<float> next = sine(1000.0, 0.05, kRate, 4800, 9600);
    const auto out = runBlocks(*strip, {next, next}, 256);
    double largestStep = 0.0;
    for (size_t i = 1; i < out[0].size(); ++i) {
        largestStep = std::max(largestStep, std::fabs(static_cast<double>(out[0][i]) - out[0][i - 1]));
    }
    const double loudStep = 0.05 * 2.0 * std::sin(kPi * 1000.0 / kRate) * std::pow(10.0, 18.0 / 20.0);
    EXPECT_LE(largestStep, 1.05 * loudStep);
    EXPECT_NEAR(*std::max_element(out[0].begin() + 2400, out[0].end()), 0.05 * std::pow(10.0, 18.0 / 20.0),
                0.002);
}

TEST_F(StripFixture, BlockOfZeroFramesPublishesThePreviousMeters)
{
    settle();
    const auto before = effect.last;
    effect.pushed.clear();
    float left = 0.0f;
    float right = 0.0f;
    float* inputs[2] = {&left, &right};
    strip->processBlock(inputs, 2, inputs, 2, 0);
    ASSERT_EQ(effect.pushed.size(), 3u);
    for (const auto& entry : effect.pushed) {
        EXPECT_EQ(entry.value, before.at(entry.channel)) << entry.channel;
    }
}

TEST_F(StripFixture, SuspendClearsTheThreeMeters)
{
    settle();
    strip->suspendOld();
    ASSERT_EQ(effect.reset.size(), 3u);
    for (int32_t i = 0; i < 3; ++i) {
        EXPECT_EQ(effect.reset[static_cast<size_t>(i)].channel, i);
        EXPECT_EQ(effect.reset[static_cast<size_t>(i)].value, 0.0f);
    }
}

class MonoStrip : public StripFixture
{
protected:
    MonoStrip() : StripFixture(ChannelStripLayout::Mono) {}
};

TEST_F(MonoStrip, NeverReadsASecondInputAndPublishesTwoMeters)
{
    MeterRecordingEffect referenceEffect;
    Channel_Strip reference(&referenceEffect, ChannelStripLayout::Mono);
    reference.setSampleRateOld(kRate);
    applyProgram(reference, kInit1);

    const std::vector<float> tone = sine(300.0, 0.6, kRate, 4096);
    std::vector<float> poison(tone.size(), std::numeric_limits<float>::quiet_NaN());
    std::vector<float> left(tone.size()), second(tone.size(), 5.0f), alone(tone.size());
    float* inputs[2] = {const_cast<float*>(tone.data()), poison.data()};
    float* outputs[2] = {left.data(), second.data()};
    ZProcessData data{kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, 4096, 0, 0, nullptr};
    ASSERT_EQ(strip->process(&data), 0);

    float* onlyInput[1] = {const_cast<float*>(tone.data())};
    float* onlyOutput[1] = {alone.data()};
    reference.processBlock(onlyInput, 1, onlyOutput, 1, 4096);

    EXPECT_EQ(left, alone);
    EXPECT_TRUE(std::all_of(second.begin(), second.end(), [](float v) { return v == 0.0f; }));
    for (const auto& entry : effect.pushed) {
        EXPECT_LT(entry.channel, 2);
    }
    EXPECT_EQ(effect.last.count(1), 1u);
    strip->suspendOld();
    EXPECT_EQ(effect.reset.size(), 2u);
}

TEST_F(StripFixture, StereoDetectorIsLinked)
{
    // A loud left channel compresses the silent-looking right channel as well.
    strip->setParameterOld(kCsDrive, 200);
    const std::vector<float> loud = sine(1000.0, 0.7, kRate, 9600);
    const std::vector<float> soft = sine(1000.0, 0.01, kRate, 9600);
    const auto out = runBlocks(*strip, {loud, soft}, 256);
    const double gain = *std::max_element(out[1].begin() + 4800, out[1].end()) / 0.01;
    EXPECT_LT(20.0 * std::log10(gain), -6.0);
}

struct Layout
{
    const char* name;
    int32_t inputs; // channel count given
    int32_t outputs;
    bool nullInputs; // the pointer array itself
    bool nullOutputs;
    int32_t nullInputChannel; // a null channel pointer, -1 for none
    int32_t nullOutputChannel;
    int32_t processed; // channels the strip must feed
};

class StripChannelLayouts : public StripFixture, public ::testing::WithParamInterface<Layout>
{
};

TEST_P(StripChannelLayouts, StaysInsideTheBuffersAndClearsWhatItDoesNotFeed)
{
    const Layout& layout = GetParam();
    constexpr int32_t kFrames = 64;
    constexpr size_t kGuard = 8;
    const std::vector<float> tone = sine(500.0, 0.3, kRate, kFrames);
    std::vector<std::vector<float>> in(4, std::vector<float>(kFrames + kGuard, 9.0f));
    std::vector<std::vector<float>> out(4, std::vector<float>(kFrames + kGuard, 7.0f));
    std::vector<float*> inputs(4), outputs(4);
    for (size_t c = 0; c < 4; ++c) {
        std::copy(tone.begin(), tone.end(), in[c].begin());
        inputs[c] = static_cast<int32_t>(c) == layout.nullInputChannel ? nullptr : in[c].data();
        outputs[c] = static_cast<int32_t>(c) == layout.nullOutputChannel ? nullptr : out[c].data();
    }
    ZProcessData data{kZProcessRealtime,
                      kZSample32,
                      layout.nullInputs ? nullptr : inputs.data(),
                      layout.nullOutputs ? nullptr : outputs.data(),
                      nullptr,
                      layout.inputs,
                      layout.outputs,
                      0,
                      kFrames,
                      0,
                      0,
                      nullptr};
    ASSERT_EQ(strip->process(&data), 0);

    for (int32_t c = 0; c < 4; ++c) {
        const std::vector<float>& o = out[static_cast<size_t>(c)];
        for (size_t i = kFrames; i < o.size(); ++i) {
            ASSERT_EQ(o[i], 7.0f) << layout.name << " wrote past the block of output " << c;
        }
        if (layout.nullOutputs || c >= layout.outputs || c == layout.nullOutputChannel) {
            EXPECT_EQ(o[0], 7.0f) << layout.name << " touched output " << c;
        } else if (c < layout.processed) {
            EXPECT_NE(o[kFrames - 1], 7.0f) << layout.name << " left output " << c;
            EXPECT_TRUE(std::isfinite(o[kFrames - 1]));
        } else if (c < layout.outputs && (layout.nullOutputChannel < 0 || c < layout.nullOutputChannel)) {
            EXPECT_TRUE(std::all_of(o.begin(), o.begin() + kFrames, [](float v) { return v == 0.0f; }))
                << layout.name << " left stale data in output " << c;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Hosts, StripChannelLayouts,
                         ::testing::Values(Layout{"stereo", 2, 2, false, false, -1, -1, 2},
                                           Layout{"mono in stereo out", 1, 2, false, false, -1, -1, 1},
                                           Layout{"stereo in mono out", 2, 1, false, false, -1, -1, 1},
                                           Layout{"four channels", 4, 4, false, false, -1, -1, 2},
                                           Layout{"no inputs", 0, 2, false, false, -1, -1, 0},
                                           Layout{"null input array", 2, 2, true, false, -1, -1, 0},
                                           Layout{"null output array", 2, 2, false, true, -1, -1, 0},
                                           Layout{"null right input", 2, 2, false, false, 1, -1, 1},
                                           Layout{"null left output", 2, 2, false, false, -1, 0, 0},
                                           Layout{"negative counts", -3, -1, false, false, -1, -1, 0}),
                         [](const ::testing::TestParamInfo<Layout>& info) {
                             std::string name = info.param.name;
                             std::replace(name.begin(), name.end(), ' ', '_');
                             return name;
                         });

TEST_F(StripFixture, ProcessRefusesOtherSampleSizesAndClearsTheSilenceFlags)
{
    std::vector<float> in(32, 0.25f), out(32, 7.0f);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    ZProcessData data{kZProcessRealtime, 1, inputs, outputs, nullptr, 2, 2, 0, 32, 3, 0, nullptr};
    EXPECT_EQ(strip->process(&data), 999);
    EXPECT_EQ(out[0], 7.0f);
    EXPECT_EQ(data.silenceFlags, 3u);
    EXPECT_EQ(strip->process(nullptr), 999);
    data.sampleSize = kZSample32;
    EXPECT_EQ(strip->processBypassed(&data), 0); // the host's bypass still runs the strip
    EXPECT_EQ(data.silenceFlags, 0u);
    EXPECT_NE(out[0], 7.0f);
}

// The hub hands queued changes to its core as they are; this one takes them as plain steps.
class PlainEffect : public MeterRecordingEffect
{
public:
    void updateParameter(int32_t index, float value) override
    {
        if (getCore() != nullptr) {
            getCore()->setParameter(index, value);
        }
    }
};

TEST(Channel_StripProcess, QueuedChangesApplyOnlyOffline)
{
    PlainEffect effect;
    auto owned = std::make_unique<Channel_Strip>(&effect, ChannelStripLayout::Stereo);
    Channel_Strip* strip = owned.get();
    effect.setCore(owned.release());
    strip->setSampleRateOld(kRate);
    applyProgram(*strip, kInit1);
    ZParameterChangeQueue queue;
    queue.reserve(4);
    queue.addChange(0, kCsKnee, 0.0f);
    std::vector<float> in(16, 0.0f), out(16, 0.0f);
    float* inputs[2] = {in.data(), in.data()};
    float* outputs[2] = {out.data(), out.data()};
    ZProcessData data{kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, 16, 0, 0, &queue};
    ASSERT_EQ(strip->process(&data), 0);
    EXPECT_EQ(strip->getKnee(), 1);
    data.processMode = kZProcessOffline;
    ASSERT_EQ(strip->process(&data), 0);
    EXPECT_EQ(strip->getKnee(), 0);
}

TEST(Channel_StripProcess, ProcessReplacingUsesTheNegotiatedChannels)
{
    MeterRecordingEffect effect; // a fresh hub has one input and one output channel
    Channel_Strip strip(&effect, ChannelStripLayout::Stereo);
    std::vector<float> in(16, 0.25f), out0(16, 7.0f), out1(16, 7.0f);
    float* inputs[1] = {in.data()};
    float* outputs[2] = {out0.data(), out1.data()};
    strip.processReplacing(inputs, outputs, 16);
    EXPECT_EQ(out1[0], 7.0f);
    effect.setChannelCount(2, 2);
    float* both[2] = {in.data(), in.data()};
    strip.processReplacing(both, outputs, 16);
    EXPECT_NE(out1[15], 7.0f);
}

TEST_F(StripFixture, BadValuesNeverReachTheFilters)
{
    const float bad[] = {std::numeric_limits<float>::quiet_NaN(),
                         std::numeric_limits<float>::infinity(),
                         -std::numeric_limits<float>::infinity(),
                         -1.0f,
                         -1.0e9f,
                         1.0e9f,
                         3.4e38f,
                         361.0f};
    const std::vector<float> noise = [] {
        std::vector<float> v(512);
        uint32_t s = 7;
        for (float& x : v) {
            s = s * 1664525u + 1013904223u;
            x = static_cast<float>(static_cast<int32_t>(s) / 2147483648.0 * 0.9);
        }
        return v;
    }();
    for (int32_t index = -1; index <= kCsParameterCount; ++index) {
        for (float value : bad) {
            strip->setParameterOld(index, value);
            const auto out = runBlocks(*strip, {noise, noise}, 256);
            for (const auto& channel : out) {
                ASSERT_TRUE(
                    std::all_of(channel.begin(), channel.end(), [](float v) { return std::isfinite(v); }))
                    << "parameter " << index << " value " << value;
            }
            for (double f : {20.0, 1000.0, 20000.0}) {
                ASSERT_TRUE(std::isfinite(strip->getEqResponse(f, 0))) << index << " " << value;
            }
            ASSERT_TRUE(std::isfinite(strip->transferCurve(-10.0))) << index << " " << value;
        }
    }
}

TEST_F(StripFixture, StepsOutsideARangeTakeItsNearestEnd)
{
    struct Case
    {
        int32_t index;
        float outside;
        float end;
    };
    const Case cases[] = {{kCsRatio, 500.0f, 120.0f},       {kCsRatio, -4.0f, 0.0f},
                          {kCsMidQ, -5.0f, 0.0f},           {kCsMidFrequency, 1000.0f, 124.0f},
                          {kCsLowFrequency, 100.0f, 72.0f}, {kCsHighFrequency, 3.0f, 60.0f},
                          {kCsHighGain, 400.0f, 360.0f},    {kCsDrive, -50.0f, 0.0f},
                          {kCsSideChainQ, 1.0e9f, 60.0f},   {kCsAttack, 0.0f, 57.0f}};
    for (const Case& c : cases) {
        MeterRecordingEffect e1, e2;
        Channel_Strip a(&e1, ChannelStripLayout::Stereo), b(&e2, ChannelStripLayout::Stereo);
        for (Channel_Strip* s : {&a, &b}) {
            s->setSampleRateOld(kRate);
            applyProgram(*s, kInit1);
        }
        a.setParameterOld(c.index, c.outside);
        b.setParameterOld(c.index, c.end);
        EXPECT_EQ(a.getRatioFactorTarget(), b.getRatioFactorTarget()) << c.index;
        EXPECT_EQ(a.getEffectiveThreshold(), b.getEffectiveThreshold()) << c.index;
        EXPECT_EQ(a.getAttackPerSample(), b.getAttackPerSample()) << c.index;
        for (double f : {50.0, 1000.0, 15000.0}) {
            EXPECT_EQ(a.getEqResponse(f, 0), b.getEqResponse(f, 0)) << c.index;
        }
    }
    // NaN keeps the value the parameter had.
    const double before = strip->getEqResponse(2000.0, 2);
    strip->setParameterOld(kCsMidGain, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(strip->getEqResponse(2000.0, 2), before);
}

TEST_F(StripFixture, GraphQueries)
{
    strip->setParameterOld(kCsLowGain, 240);  // +6 dB
    strip->setParameterOld(kCsMidGain, 60);   // -12 dB
    strip->setParameterOld(kCsHighGain, 270); // +9 dB
    EXPECT_EQ(strip->getBandFrequency(1), 100.0);
    EXPECT_EQ(strip->getBandFrequency(2), 2000.0);
    EXPECT_EQ(strip->getBandFrequency(3), 10000.0);
    EXPECT_NEAR(strip->getBandGain(1), 6.0, 1e-12);
    EXPECT_NEAR(strip->getBandGain(2), -12.0, 1e-12);
    EXPECT_NEAR(strip->getBandGain(3), 9.0, 1e-12);
    EXPECT_EQ(strip->getBandFrequency(0), -1.0);
    EXPECT_EQ(strip->getBandGain(4), -1.0);

    EXPECT_NEAR(strip->getEqResponse(2000.0, 2), -12.0, 1e-9);
    for (int16_t band : {int16_t{0}, int16_t{4}, int16_t{-1}}) {
        EXPECT_NEAR(strip->getEqResponse(700.0, band),
                    strip->getEqResponse(700.0, 1) + strip->getEqResponse(700.0, 2) +
                        strip->getEqResponse(700.0, 3),
                    1e-12);
    }
    EXPECT_EQ(strip->getEqResponse(23900.0, 3), strip->getEqResponse(0.48 * kRate, 3));
}

TEST(Channel_StripRates, BandNearNyquistPassesBelow44k)
{
    MeterRecordingEffect effect;
    Channel_Strip strip(&effect, ChannelStripLayout::Stereo);
    applyProgram(strip, kInit1);
    strip.setParameterOld(kCsMidFrequency, 124); // 20 kHz
    strip.setParameterOld(kCsMidGain, 360);
    strip.setSampleRateOld(32000.0);
    for (double f : {100.0, 5000.0, 15000.0}) {
        EXPECT_NEAR(strip.getEqResponse(f, 2), 0.0, 1e-12);
    }
    for (double rate : {0.0, -48000.0, std::nan(""), HUGE_VAL, 10.0}) {
        strip.setSampleRateOld(rate);
        EXPECT_EQ(strip.getSampleRate(), 32000.0) << rate;
    }
}

} // namespace
