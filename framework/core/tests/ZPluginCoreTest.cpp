#include "framework/core/tests/EffectTestDoubles.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>

namespace {

using effecttest::RecordingCore;
using effecttest::RecordingEffect;
using effecttest::RecordingWrapper;

constexpr int32_t kFrames = 8;

// A stereo block with separate input and output buffers; the output starts as stale garbage.
class CoreBlock : public ::testing::Test
{
protected:
    void SetUp() override
    {
        for (int32_t c = 0; c < 2; ++c) {
            for (int32_t i = 0; i < kFrames; ++i) {
                in[c][i] = 0.0f;
                out[c][i] = 7.0f;
            }
            inputs[c] = in[c].data();
            outputs[c] = out[c].data();
        }
        data = ZProcessData{kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0,
                            kFrames,           0,          0,      nullptr};
    }

    // The log entries that name a processing route.
    std::vector<std::string> routes() const
    {
        std::vector<std::string> found;
        for (const std::string& line : log) {
            if (line.rfind("core p", 0) == 0) {
                found.push_back(line);
            }
        }
        return found;
    }

    std::vector<std::string> log;
    RecordingEffect effect{nullptr, log};
    RecordingCore core{&effect, log};
    std::array<std::array<float, kFrames>, 2> in{};
    std::array<std::array<float, kFrames>, 2> out{};
    float* inputs[2]{};
    float* outputs[2]{};
    ZProcessData data{};
};

TEST_F(CoreBlock, QuietOutputOfASilentBlockPassesTheNextSilentBlockThrough)
{
    data.silenceFlags = 3;
    ASSERT_EQ(core.process(&data), 0);
    EXPECT_EQ(core.detectSilence(&data), 0);
    EXPECT_EQ(core.getSilenceState(), 1);
    EXPECT_EQ(data.silenceFlags, 3u);

    log.clear();
    ASSERT_EQ(core.process(&data), 0);
    EXPECT_EQ(routes(), std::vector<std::string>{"core passThrough"});

    // A block the host does not flag silent resets the state and is processed again.
    data.silenceFlags = 0;
    core.detectSilence(&data);
    EXPECT_EQ(core.getSilenceState(), 0);
    log.clear();
    core.process(&data);
    EXPECT_EQ(routes(), std::vector<std::string>{"core processReplacing"});
}

// The threshold is 2^-30 in single precision: a sample of exactly that size is not silence.
TEST_F(CoreBlock, SilenceDetectionStopsAtTheFirstSampleReachingTheThreshold)
{
    struct Case
    {
        float sample;
        bool silent;
    };
    const float threshold = std::ldexp(1.0f, -30);
    const Case cases[] = {
        {0.0f, true},
        {std::nextafter(threshold, 0.0f), true},
        {-std::nextafter(threshold, 0.0f), true},
        {threshold, false},
        {-threshold, false},
        {0.5f, false},
        {std::numeric_limits<float>::quiet_NaN(), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.sample);
        RecordingCore fresh{&effect, log};
        for (auto& channel : out) {
            channel.fill(0.0f);
        }
        out[1][5] = c.sample;
        data.silenceFlags = 1;
        fresh.detectSilence(&data);
        EXPECT_EQ(fresh.getSilenceState(), c.silent ? 1 : 0);
        EXPECT_EQ(data.silenceFlags, c.silent ? 1u : 0u);
    }
}

TEST_F(CoreBlock, SilentStateSkipsDetectionUntilFlagsClear)
{
    for (auto& channel : out) {
        channel.fill(0.0f);
    }
    data.silenceFlags = 1;
    core.detectSilence(&data);
    ASSERT_EQ(core.getSilenceState(), 1);
    out[0][0] = 1.0f; // loud, but the state already says silent
    core.detectSilence(&data);
    EXPECT_EQ(core.getSilenceState(), 1);
    EXPECT_EQ(data.silenceFlags, 1u);
}

TEST_F(CoreBlock, SampleSizeOtherThanFloatIsRefusedAndLeavesOutputsUntouched)
{
    data.sampleSize = 1;
    data.processMode = kZProcessOffline;
    EXPECT_EQ(core.process(&data), 999);
    EXPECT_EQ(core.processBypassed(&data), 999);
    EXPECT_TRUE(routes().empty());
    EXPECT_EQ(out[0][0], 7.0f);
    EXPECT_EQ(core.process(nullptr), 999);
}

// The bypass copy fills every output channel, not only the first.
TEST_F(CoreBlock, BypassedProcessingCopiesEveryChannel)
{
    for (int32_t i = 0; i < kFrames; ++i) {
        in[0][i] = 0.25f;
        in[1][i] = -0.5f;
    }
    ASSERT_EQ(core.processBypassed(&data), 0);
    EXPECT_EQ(routes(), std::vector<std::string>{"core processBypassedReplacing"});
    for (int32_t i = 0; i < kFrames; ++i) {
        EXPECT_EQ(out[0][i], 0.25f);
        EXPECT_EQ(out[1][i], -0.5f);
    }
}

TEST_F(CoreBlock, PassThroughClearsOutputsWithoutAnInput)
{
    data.inputChannelCount = 1;
    in[0].fill(0.5f);
    data.silenceFlags = 1;
    core.detectSilence(&data); // output all 7.0: loud
    ASSERT_EQ(core.getSilenceState(), 0);
    for (auto& channel : out) {
        channel.fill(0.0f);
    }
    data.silenceFlags = 1;
    core.detectSilence(&data);
    ASSERT_EQ(core.getSilenceState(), 1);
    out[1].fill(7.0f);
    core.processBypassed(&data);
    EXPECT_EQ(routes().back(), "core passThrough");
    EXPECT_EQ(out[0][3], 0.5f);
    EXPECT_EQ(out[1][3], 0.0f);
}

TEST_F(CoreBlock, InPlaceBuffersSurviveTheCopy)
{
    in[0].fill(0.125f);
    data.outputs = data.inputs;
    core.processBypassed(&data);
    EXPECT_EQ(in[0][7], 0.125f);
}

// Outside a block record the copy follows the hub's channel pair.
TEST_F(CoreBlock, DirectCopyUsesTheHubChannelPair)
{
    in[1].fill(0.75f);
    core.passThrough(inputs, outputs, kFrames);
    EXPECT_EQ(out[1][0], 7.0f) << "hub pair is 1/1 at construction";
    effect.setChannelCount(2, 2);
    core.passThrough(inputs, outputs, kFrames);
    EXPECT_EQ(out[1][0], 0.75f);
}

TEST(PluginCore, NegotiatesChannelsWithinItsMaxima)
{
    struct Case
    {
        int32_t in, out;
        int32_t wantIn, wantOut, result;
    };
    const Case cases[] = {
        {1, 2, 1, 1, 2}, {2, 2, 2, 2, 0}, {1, 1, 1, 1, 0}, {3, 3, 2, 2, 2}, {2, 1, 2, 2, 2}, {4, 1, 2, 2, 2},
    };
    std::vector<std::string> log;
    for (const Case& c : cases) {
        RecordingCore core{nullptr, log};
        int32_t in = c.in;
        int32_t out = c.out;
        log.clear();
        EXPECT_EQ(core.negotiateChannels(&in, &out), c.result) << c.in << "/" << c.out;
        EXPECT_EQ(in, c.wantIn);
        EXPECT_EQ(out, c.wantOut);
        ASSERT_EQ(log.size(), 1u);
        EXPECT_EQ(log[0], "core channels " + std::to_string(c.wantIn) + "/" + std::to_string(c.wantOut));
    }
    RecordingCore core{nullptr, log};
    int32_t in = 2;
    EXPECT_EQ(core.negotiateChannels(&in, nullptr), 0);
}

TEST(PluginCore, OldCoreRoutesTheNewerOperations)
{
    std::vector<std::string> log;
    RecordingCore core{nullptr, log};
    ZPluginCore& base = core;
    base.setSampleRate(48000.0);
    base.setBlockSize(256);
    base.setProgram(3);
    EXPECT_EQ(base.setActive(true), 0);
    EXPECT_EQ(base.setActive(false), 0);
    EXPECT_EQ(log, (std::vector<std::string>{"core rate 48000", "core block 256", "core program 3",
                                             "core resume", "core suspend"}));
    int32_t sideChain = -1;
    EXPECT_EQ(base.getSideChainChannels(2, &sideChain), 0);
    EXPECT_EQ(sideChain, 0);
    base.setCoreFlag(0x5A);
    EXPECT_EQ(base.getCoreFlag(), 0x5A);
    EXPECT_EQ(core.getOldEffect(), nullptr);
}

} // namespace
