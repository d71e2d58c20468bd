// The host library driving the test gain bundle: module, classes, instance, processing, state.
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/tests/RunProgram.h"
#include "standins/vst3host/tests/gainplugin/GainIds.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;

namespace {

std::shared_ptr<Vst3Module> loadGain()
{
    std::string error;
    std::shared_ptr<Vst3Module> module = Vst3Module::load(LX62_TEST_GAIN_BUNDLE, error);
    EXPECT_TRUE(module) << error;
    return module;
}

std::vector<float> sine(int64 frames, float amplitude)
{
    std::vector<float> samples(static_cast<size_t>(frames));
    for (int64 i = 0; i < frames; ++i) {
        samples[static_cast<size_t>(i)] =
            amplitude * static_cast<float>(std::sin(0.05 * static_cast<double>(i)));
    }
    return samples;
}

class GainPluginTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        module = loadGain();
        ASSERT_TRUE(module);
        std::string error;
        plugin = PluginInstance::create(module, error);
        ASSERT_TRUE(plugin) << error;
    }
    void start(int32 channels = 2)
    {
        std::string error;
        ASSERT_TRUE(plugin->startProcessing(44100.0, kBlock, channels, error)) << error;
        ProcessRunner::Options options;
        options.blockSize = kBlock;
        runner = std::make_unique<ProcessRunner>(*plugin, options);
    }

    static constexpr int32 kBlock = 256;
    std::shared_ptr<Vst3Module> module;
    std::unique_ptr<PluginInstance> plugin;
    std::unique_ptr<ProcessRunner> runner;
};

} // namespace

TEST(Vst3Module, ListsTheFactoryAndItsTwoClasses)
{
    std::shared_ptr<Vst3Module> module = loadGain();
    ASSERT_TRUE(module);
    EXPECT_NE(module->getModulePath().find("Lx62HostTestGain.vst3/Contents/x86_64-linux/Lx62HostTestGain.so"),
              std::string::npos);
    ASSERT_TRUE(module->hasFactoryInfo());
    EXPECT_STREQ(module->getFactoryInfo().vendor, "LX62 Test");
    EXPECT_EQ(module->getFactoryInfo().flags, PFactoryInfo::kUnicode);
    EXPECT_TRUE(module->getFactory2());
    EXPECT_TRUE(module->getFactory3());
    ASSERT_EQ(module->getClasses().size(), 2u);
    const Vst3Module::ClassRecord& processor = module->getClasses()[0];
    EXPECT_EQ(FUID(processor.info.cid), GainTest::kProcessorClass);
    EXPECT_STREQ(processor.info.category, "Private");
    ASSERT_TRUE(processor.hasInfo2);
    EXPECT_EQ(processor.info2.classFlags, 1u);
    EXPECT_STREQ(processor.info2.sdkVersion, "VST 3.5.2");
    const Vst3Module::ClassRecord& controller = module->getClasses()[1];
    EXPECT_STREQ(controller.info.category, "Component Controller Class");
    ASSERT_TRUE(controller.hasInfoW);
    EXPECT_EQ(std::u16string(controller.infoW.name), u"LX62 Test Gain Controller");
}

TEST(Vst3Module, TheBundleExportsOnlyTheThreeEntryPoints)
{
    std::shared_ptr<Vst3Module> module = loadGain();
    ASSERT_TRUE(module);
    HostTest::ProgramResult nm = HostTest::runProgram(
        {"/usr/bin/nm", "-D", "--defined-only", module->getModulePath()}, HostTest::workFolder("nm"));
    ASSERT_EQ(nm.exitCode, 0) << nm.err;
    std::vector<std::string> exported;
    std::istringstream lines(nm.out);
    std::string line;
    while (std::getline(lines, line)) {
        // "address type name"
        std::istringstream fields(line);
        std::string address, type, name;
        fields >> address >> type >> name;
        if (!name.empty()) {
            exported.push_back(name);
        }
    }
    std::sort(exported.begin(), exported.end());
    EXPECT_EQ(exported, (std::vector<std::string>{"GetPluginFactory", "ModuleEntry", "ModuleExit"}));
}

TEST(Vst3Module, ClearErrorsForPathsThatHoldNoModule)
{
    std::filesystem::path work = HostTest::workFolder("bad-bundles");
    std::filesystem::create_directories(work / "Empty.vst3" / "Contents");
    std::ofstream((work / "junk.so").string()) << "not an ELF file";
    struct Case
    {
        std::string path;
        std::string message;
    };
    const Case cases[] = {
        {(work / "missing.vst3").string(), "no such module"},
        {(work / "Empty.vst3").string(), "no x86_64-linux module in bundle"},
        {(work / "junk.so").string(), "cannot load"},
        {"/bin/true", "cannot load"},
    };
    for (const Case& c : cases) {
        std::string error;
        EXPECT_FALSE(Vst3Module::load(c.path, error)) << c.path;
        EXPECT_NE(error.find(c.message), std::string::npos) << c.path << ": " << error;
    }
}

TEST_F(GainPluginTest, ProcessorAndControllerAreCreatedAndConnected)
{
    EXPECT_TRUE(plugin->isConnected());
    EXPECT_EQ(plugin->getProcessorClass(), GainTest::kProcessorClass);
    EXPECT_EQ(plugin->getControllerClass(), GainTest::kControllerClass);
    // The processor's greeting travelled in a message the host made.
    EXPECT_GE(plugin->getHost().getMessagesCreated(), 1);
    IEditController* controller = plugin->getController();
    EXPECT_EQ(controller->getParamNormalized(GainTest::kLinkId), 1.0);

    ASSERT_EQ(controller->getParameterCount(), 5);
    ParameterInfo info{};
    ASSERT_EQ(controller->getParameterInfo(0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.title), u"Gain");
    EXPECT_EQ(std::u16string(info.units), u"dB");
    String128 text{};
    ASSERT_EQ(controller->getParamStringByValue(GainTest::kGainId, 0.25, text), kResultOk);
    EXPECT_EQ(std::u16string(text), u"-6.02");
    ASSERT_EQ(controller->getParamStringByValue(GainTest::kBypassId, 1.0, text), kResultOk);
    EXPECT_EQ(std::u16string(text), u"On");
    EXPECT_EQ(controller->normalizedParamToPlain(GainTest::kGainId, 0.25), 0.5);

    const PluginInstance::BusLayout& layout = plugin->getBusLayout();
    EXPECT_EQ(layout.inputChannels, 2);
    EXPECT_EQ(layout.outputChannels, 2);
    EXPECT_EQ(layout.eventInputBuses, 1);
}

TEST_F(GainPluginTest, AudioRunsWithTheGainAndAChangeAtItsSample)
{
    start();
    const int64 frames = 4000;
    std::vector<std::vector<float>> input{sine(frames, 0.5f), sine(frames, 0.25f)};
    std::vector<ProcessRunner::ScheduledChange> changes{{1000, GainTest::kGainId, 0.25}};
    ProcessRunner::Report report;
    std::vector<std::vector<float>> output = runner->run(input, frames, changes, {}, report);

    EXPECT_EQ(report.blocks, 16); // 15 full blocks of 256 and one of 160
    EXPECT_EQ(report.failedBlocks, 0);
    EXPECT_EQ(report.changesPassed, 1);
    ASSERT_EQ(output.size(), 2u);
    for (size_t c = 0; c < 2; ++c) {
        for (int64 i = 0; i < frames; ++i) {
            float expected = input[c][static_cast<size_t>(i)] * (i < 1000 ? 1.0f : 0.5f);
            ASSERT_FLOAT_EQ(output[c][static_cast<size_t>(i)], expected)
                << "channel " << c << " sample " << i;
        }
    }
    // Every block reported its peak and the host's tempo (120 / 300).
    int peaks = 0;
    for (const ProcessRunner::OutputChange& change : report.outputChanges) {
        if (change.id == GainTest::kPeakId) {
            ++peaks;
            EXPECT_LE(change.value, 0.5 + 1e-6);
        } else if (change.id == GainTest::kTempoId) {
            EXPECT_DOUBLE_EQ(change.value, 0.4);
        }
    }
    EXPECT_EQ(peaks, 16);
}

TEST_F(GainPluginTest, ValuesTheControllerPerformedReachTheNextBlock)
{
    start();
    std::vector<std::vector<float>> input{sine(512, 0.5f)};
    plugin->getHandler().performEdit(GainTest::kGainId, 0.0); // as an editor would report it
    ProcessRunner::Report report;
    std::vector<std::vector<float>> output = runner->run(input, 512, {}, {}, report);
    EXPECT_EQ(report.controllerEditsPassed, 1);
    for (const auto& channel : output) {
        for (float sample : channel) {
            ASSERT_EQ(sample, 0.0f);
        }
    }
}

TEST_F(GainPluginTest, MonoIsNegotiatedAndTheMonoInputFeedsIt)
{
    start(1);
    EXPECT_EQ(plugin->getBusLayout().inputChannels, 1);
    EXPECT_EQ(plugin->getBusLayout().outputChannels, 1);
    BusInfo info{};
    ASSERT_EQ(plugin->getComponent()->getBusInfo(kAudio, kInput, 0, info), kResultOk);
    EXPECT_EQ(std::u16string(info.name), u"Mono In");
    ProcessRunner::Report report;
    std::vector<std::vector<float>> output = runner->run({sine(300, 0.5f)}, 300, {}, {}, report);
    ASSERT_EQ(output.size(), 1u);
    EXPECT_FLOAT_EQ(output[0][40], sine(300, 0.5f)[40]);
}

TEST_F(GainPluginTest, NoteEventsArePassedAtTheirOffsets)
{
    start();
    ProcessRunner::ScheduledEvent note{};
    note.sample = 300;
    note.event.type = Event::kNoteOnEvent;
    note.event.noteOn.pitch = 64;
    note.event.noteOn.velocity = 0.5f;
    ProcessRunner::Report report;
    runner->run({sine(1024, 0.1f)}, 1024, {}, {note}, report);
    EXPECT_EQ(report.eventsPassed, 1);
    EXPECT_EQ(report.outputEvents, 1); // the plug-in echoes note-ons
}

TEST_F(GainPluginTest, StateRoundTripThroughProcessorAndController)
{
    start();
    ProcessRunner::Report report;
    runner->run({sine(256, 0.5f)}, 256, {{0, GainTest::kGainId, 0.125}, {0, GainTest::kBypassId, 0.0}}, {},
                report);
    std::vector<uint8_t> saved;
    std::string error;
    ASSERT_TRUE(plugin->saveState(saved, error)) << error;
    ASSERT_EQ(saved.size(), 12u);
    EXPECT_EQ(std::string(saved.begin(), saved.begin() + 4), "LXGN");
    EXPECT_EQ(saved[4], 0x3E); // 0.125f big-endian: 3E 00 00 00
    EXPECT_EQ(saved[5], 0x00);

    runner->run({sine(256, 0.5f)}, 256, {{0, GainTest::kGainId, 1.0}}, {}, report);
    ASSERT_TRUE(plugin->loadState(saved, error)) << error;
    EXPECT_EQ(plugin->getController()->getParamNormalized(GainTest::kGainId), 0.125);
    std::vector<std::vector<float>> output = runner->run({sine(256, 0.5f)}, 256, {}, {}, report);
    EXPECT_FLOAT_EQ(output[0][100], sine(256, 0.5f)[100] * 0.25f);

    // A truncated or foreign state is refused and changes nothing.
    for (std::vector<uint8_t> bad : {std::vector<uint8_t>(saved.begin(), saved.begin() + 7),
                                     std::vector<uint8_t>{'2', '6', '2', '0', 0, 0, 0, 0, 0, 0, 0, 0}}) {
        EXPECT_FALSE(plugin->loadState(bad, error));
        EXPECT_FALSE(error.empty());
    }
    std::vector<uint8_t> again;
    ASSERT_TRUE(plugin->saveState(again, error));
    EXPECT_EQ(again, saved);
}

TEST(PluginInstance, ArrangementsForChannelCounts)
{
    EXPECT_EQ(PluginInstance::arrangementFor(1), SpeakerArr::kMono);
    EXPECT_EQ(PluginInstance::arrangementFor(2), SpeakerArr::kStereo);
    EXPECT_EQ(PluginInstance::arrangementFor(6), 0x3Fu);
    EXPECT_EQ(PluginInstance::arrangementFor(0), SpeakerArr::kEmpty);
}
