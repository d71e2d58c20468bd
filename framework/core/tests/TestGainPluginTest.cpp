// The test gain plug-in, built with the framework as a .vst3 bundle, run by the stand-in host:
// as the lx62-vst3host program and through the host library in this process.
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "standins/vst3host/AudioFile.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/Vst3Module.h"
#include "standins/vst3host/tests/RunProgram.h"
#include "sdk/vst/Vst2ClassId.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <iterator>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::vst3host::AudioData;
using lx62::vst3host::PluginInstance;
using lx62::vst3host::ProcessRunner;
using lx62::vst3host::Vst3Module;

const std::string kBundle = LX62_TEST_GAIN_BUNDLE;
const std::string kHost = LX62_VST3HOST_PROGRAM;
constexpr double kRate = 44100.0;
constexpr int64_t kFrames = 44100;

std::vector<uint8_t> readBytes(const std::filesystem::path& path)
{
    std::ifstream file(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::string text(const TChar* wide)
{
    std::string narrow;
    for (; *wide != 0; ++wide) {
        narrow.push_back(static_cast<char>(*wide));
    }
    return narrow;
}

class TestGainPlugin : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder = HostTest::workFolder(::testing::UnitTest::GetInstance()->current_test_info()->name());
        input = lx62::vst3host::makeSine(441.0, 0.5, kRate, kFrames, 2);
        std::string error;
        ASSERT_TRUE(lx62::vst3host::writeAudioFile((folder / "in.wav").string(), input, error)) << error;
    }

    HostTest::ProgramResult host(std::vector<std::string> args)
    {
        args.insert(args.begin(), kHost);
        HostTest::ProgramResult result = HostTest::runProgram(args, folder);
        EXPECT_EQ(result.exitCode, 0) << result.err << result.out;
        return result;
    }

    AudioData readOutput(const std::string& name)
    {
        AudioData data;
        std::string error;
        EXPECT_TRUE(lx62::vst3host::readAudioFile((folder / name).string(), data, error)) << error;
        return data;
    }

    // Every sample of `output` is the input times `before` up to `switchAt`, times `after` from there.
    void expectGain(const AudioData& output, float before, int64_t switchAt, float after)
    {
        ASSERT_EQ(output.channels.size(), 2u);
        ASSERT_EQ(output.frames(), kFrames);
        for (size_t c = 0; c < 2; ++c) {
            for (int64_t i = 0; i < kFrames; ++i) {
                const float factor = i < switchAt ? before : after;
                const float want = input.channels[c][static_cast<size_t>(i)] * factor;
                ASSERT_NEAR(output.channels[c][static_cast<size_t>(i)], want, 1e-6f)
                    << "channel " << c << " " << i;
            }
        }
    }

    std::filesystem::path folder;
    AudioData input;
};

TEST_F(TestGainPlugin, HostListsTheFactoryAndBothClasses)
{
    const HostTest::ProgramResult result = host({"list", kBundle});
    char8 processor[FUID::kTextSize];
    char8 controller[FUID::kTextSize];
    makeVst2CompatibleClassId(0x7447616E, "Test Gain", "LX Test Gain", false).toString(processor);
    makeVst2CompatibleClassId(0x7447616E, "Test Gain", "LX Test Gain", true).toString(controller);
    EXPECT_NE(result.out.find("vendor \"Korvat Media Technologies\""), std::string::npos) << result.out;
    EXPECT_NE(result.out.find("flags 16"), std::string::npos);
    EXPECT_NE(result.out.find("classes: 2"), std::string::npos);
    EXPECT_NE(result.out.find(std::string("class 0: cid ") + processor +
                              " category \"Private\" name \"Test Gain\""),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find(std::string("class 1: cid ") + controller +
                              " category \"Component Controller Class\" name \"Test Gain Controller\""),
              std::string::npos)
        << result.out;
    EXPECT_NE(result.out.find("sdk \"VST 3.5.2\""), std::string::npos);
}

TEST_F(TestGainPlugin, ProcessesAWavFileWithTheExpectedGain)
{
    host({"process", kBundle, "--in", (folder / "in.wav").string(), "--out", (folder / "out.wav").string(),
          "--param", "0=0.5"});
    expectGain(readOutput("out.wav"), testgain::gainFactor(-6.0f), 0, testgain::gainFactor(-6.0f));
}

// The change arrives through the processor's input queue in the middle of a block and takes
// effect at its sample.
TEST_F(TestGainPlugin, QueuedChangeTakesEffectAtItsSample)
{
    host({"process", kBundle, "--in", (folder / "in.wav").string(), "--out", (folder / "out.wav").string(),
          "--block", "512", "--param", "0=0.5@22050"});
    expectGain(readOutput("out.wav"), 1.0f, 22050, testgain::gainFactor(-6.0f));
}

TEST_F(TestGainPlugin, SavedStateIs2620ChunkAndRestoresTheGain)
{
    const std::string state = (folder / "state.bin").string();
    host({"process", kBundle, "--in", (folder / "in.wav").string(), "--out", (folder / "out.wav").string(),
          "--param", "0=0.5", "--param", "1=1", "--state-out", state});
    const std::vector<uint8_t> expected = {'2',  '6',  '2',  '0',  0x3F, 0x00, 0x00, 0x00, 0x3F, 0x80,
                                           0x00, 0x00, 0x00, 0x00, 0x00, 0x00, 'T',  'G',  'C',  '1'};
    EXPECT_EQ(readBytes(state), expected);

    const HostTest::ProgramResult params = host({"params", kBundle, "--state-in", state});
    EXPECT_NE(params.out.find("\"Gain\" units \"dB\" steps 0"), std::string::npos) << params.out;
    EXPECT_NE(params.out.find("value 0.500000 \" -6.0\""), std::string::npos) << params.out;
    EXPECT_NE(params.out.find("\"Polarity\" units \"\" steps 1"), std::string::npos) << params.out;
    EXPECT_NE(params.out.find("\"Inverted\""), std::string::npos) << params.out;

    host({"process", kBundle, "--in", (folder / "in.wav").string(), "--out",
          (folder / "restored.wav").string(), "--state-in", state});
    const float inverted = -testgain::gainFactor(-6.0f);
    expectGain(readOutput("restored.wav"), inverted, 0, inverted);
}

TEST_F(TestGainPlugin, ControllerPublishesParametersTextsAndMeters)
{
    std::string error;
    std::shared_ptr<Vst3Module> module = Vst3Module::load(kBundle, error);
    ASSERT_TRUE(module) << error;
    std::unique_ptr<PluginInstance> plugin = PluginInstance::create(module, error);
    ASSERT_TRUE(plugin) << error;
    EXPECT_TRUE(plugin->isConnected());
    IEditController* controller = plugin->getController();
    ASSERT_EQ(controller->getParameterCount(), testgain::kParameterCount + testgain::kMeterCount);

    struct Expected
    {
        ParamID id;
        const char* title;
        const char* units;
        int32 steps;
        int32 flags;
    };
    const Expected table[] = {
        {0, "Gain", "dB", 0, ParameterInfo::kCanAutomate},
        {1, "Polarity", "", 1, ParameterInfo::kCanAutomate},
        {2, "Bypass", "", 1, ParameterInfo::kCanAutomate | ParameterInfo::kIsBypass},
        {0x10000000, "VU", "", 0, ParameterInfo::kIsReadOnly},
        {0x10000001, "VU", "", 0, ParameterInfo::kIsReadOnly},
    };
    for (int32 i = 0; i < 5; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(controller->getParameterInfo(i, info), kResultOk);
        EXPECT_EQ(info.id, table[i].id);
        EXPECT_EQ(text(info.title), table[i].title);
        EXPECT_EQ(text(info.units), table[i].units);
        EXPECT_EQ(info.stepCount, table[i].steps);
        EXPECT_EQ(info.flags, table[i].flags);
    }
    String128 display{};
    ASSERT_EQ(controller->getParamStringByValue(0, 0.5, display), kResultOk);
    EXPECT_EQ(text(display), " -6.0");
    controller->getParamStringByValue(1, 1.0, display);
    EXPECT_EQ(text(display), "Inverted");
    controller->getParamStringByValue(2, 1.0, display);
    EXPECT_EQ(text(display), "On");
    ParamValue parsed = -1.0;
    TChar typed[] = u"-6";
    ASSERT_EQ(controller->getParamValueByString(0, typed, parsed), kResultOk);
    EXPECT_DOUBLE_EQ(parsed, 0.5);

    // Meters come back from the processor as output parameter changes.
    ASSERT_TRUE(plugin->startProcessing(kRate, 512, 2, error)) << error;
    ProcessRunner runner(*plugin, ProcessRunner::Options{});
    ProcessRunner::Report report;
    runner.run(input.channels, 2048, {{0, 0, 0.5}}, {}, report);
    EXPECT_EQ(report.failedBlocks, 0);
    bool metered = false;
    for (const ProcessRunner::OutputChange& change : report.outputChanges) {
        if (change.id == 0x10000000 && change.blockStart == 1536) {
            metered = true;
            EXPECT_NEAR(change.value, 0.5 * testgain::gainFactor(-6.0f), 0.01);
        }
    }
    EXPECT_TRUE(metered);
    // The host hands the meter values to the controller as well.
    EXPECT_NEAR(plugin->getController()->getParamNormalized(0x10000000), 0.5 * testgain::gainFactor(-6.0f),
                0.01);

    std::vector<uint8_t> state;
    ASSERT_TRUE(plugin->saveState(state, error)) << error;
    ASSERT_GE(state.size(), 4u);
    EXPECT_EQ(std::string(state.begin(), state.begin() + 4), "2620");
    plugin->stopProcessing();
    std::unique_ptr<PluginInstance> other = PluginInstance::create(module, error);
    ASSERT_TRUE(other) << error;
    ASSERT_TRUE(other->loadState(state, error)) << error;
    EXPECT_DOUBLE_EQ(other->getController()->getParamNormalized(0), 0.5);
}

} // namespace
