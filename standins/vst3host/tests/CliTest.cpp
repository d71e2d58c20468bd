// The lx62-vst3host program run as a process on the test gain bundle.
#include "standins/vst3host/AudioFile.h"
#include "standins/vst3host/tests/RunProgram.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace lx62::vst3host;
using HostTest::ProgramResult;

namespace {

class HostCliTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        work = HostTest::workFolder(std::string("cli-") +
                                    ::testing::UnitTest::GetInstance()->current_test_info()->name());
    }
    ProgramResult host(std::vector<std::string> args)
    {
        std::vector<std::string> command{LX62_VST3HOST_PROGRAM};
        command.insert(command.end(), args.begin(), args.end());
        return HostTest::runProgram(command, work);
    }
    std::string file(const char* name) const { return (work / name).string(); }

    std::filesystem::path work;
    const std::string bundle = LX62_TEST_GAIN_BUNDLE;
};

bool contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(HostCliTest, ListShowsTheFactoryAndBothClasses)
{
    ProgramResult result = host({"list", bundle});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "factory: vendor \"LX62 Test\"")) << result.out;
    EXPECT_TRUE(contains(result.out, "classes: 2"));
    EXPECT_TRUE(contains(result.out,
                         "class 0: cid 4C58363247414E508A1C000100000001 category \"Private\" name "
                         "\"LX62 Test Gain\" cardinality 2147483647"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "category \"Component Controller Class\""));
    EXPECT_TRUE(contains(result.out, "sdk \"VST 3.5.2\""));
    EXPECT_TRUE(contains(result.out, "infoW: name \"LX62 Test Gain Controller\""));
}

TEST_F(HostCliTest, ParamsShowsInfosAndValueTexts)
{
    ProgramResult result = host({"params", bundle});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "connected processor and controller")) << result.out;
    EXPECT_TRUE(contains(result.out, "parameters: 5"));
    EXPECT_TRUE(
        contains(result.out, "param 0: id 0 (0x0) \"Gain\" units \"dB\" steps 0 default 0.500000 \"0.00\""))
        << result.out;
    EXPECT_TRUE(contains(result.out, "\"Bypass\" units \"\" steps 1 default 0.000000 \"Off\" flags 0x10001"));
    EXPECT_TRUE(contains(result.out,
                         "\"Link\" units \"\" steps 1 default 0.000000 \"Off\" flags 0x2 unit 0 value "
                         "1.000000 \"On\""));
    EXPECT_TRUE(contains(result.out, "unit 0: id 0 parent -1 \"Root\""));
}

TEST_F(HostCliTest, ProcessesAWaveFileWithAParameterChange)
{
    AudioData input = makeSine(441.0, 0.8, 44100.0, 8820, 2);
    std::string error;
    ASSERT_TRUE(writeAudioFile(file("in.wav"), input, error)) << error;

    ProgramResult result = host({"process", bundle, "--in", file("in.wav"), "--out", file("out.wav"),
                                 "--param", "0=0.25", "--block", "128"});
    ASSERT_EQ(result.exitCode, 0) << result.err << result.out;
    EXPECT_TRUE(contains(result.out, "input: file ")) << result.out;
    EXPECT_TRUE(contains(result.out, "2 channel(s), 44100 Hz, 8820 frames"));
    EXPECT_TRUE(contains(result.out, "processed 69 block(s) of up to 128 samples: 0 failed"));
    EXPECT_TRUE(contains(result.out, "parameter changes in: 1 passed"));
    EXPECT_TRUE(contains(result.out, "id 100 (0x64): 69 point(s)"));
    EXPECT_TRUE(contains(result.out, "peak out: ch0 0.400000 ch1 0.400000")) << result.out;

    AudioData output;
    ASSERT_TRUE(readAudioFile(file("out.wav"), output, error)) << error;
    ASSERT_EQ(output.channels.size(), 2u);
    ASSERT_EQ(output.frames(), 8820);
    for (size_t c = 0; c < 2; ++c) {
        for (size_t i = 0; i < 8820; i += 97) {
            ASSERT_FLOAT_EQ(output.channels[c][i], input.channels[c][i] * 0.5f) << i;
        }
    }
}

TEST_F(HostCliTest, GeneratedSignalsNotesAndLaterChanges)
{
    ProgramResult result = host({"process", bundle, "--sine", "1000,0.5", "--seconds", "0.1", "--channels",
                                 "1", "--param", "1=1@2000", "--param", "0=0@10", "--note-on", "100:60:0.8"});
    ASSERT_EQ(result.exitCode, 0) << result.err;
    EXPECT_TRUE(contains(result.out, "sine 1000 Hz, amplitude 0.5: 1 channel(s), 44100 Hz, 4410 frames"))
        << result.out;
    EXPECT_TRUE(contains(result.out, "1 audio in (main 1 ch), 1 audio out (main 1 ch)"));
    EXPECT_TRUE(contains(result.out, "parameter changes in: 2 passed"));
    EXPECT_TRUE(contains(result.out, "events in: 1"));
    EXPECT_TRUE(contains(result.out, "events out: 1"));
    // Silent from sample 10, then bypassed (unity) from sample 2000.
    EXPECT_TRUE(contains(result.out, "peak out: ch0 0.49999")) << result.out;
}

TEST_F(HostCliTest, StateSavedAfterProcessingLoadsIntoANewInstance)
{
    ProgramResult processed = host({"process", bundle, "--silence", "--seconds", "0.01", "--param", "0=0.75",
                                    "--state-out", file("gain.state")});
    ASSERT_EQ(processed.exitCode, 0) << processed.err;
    EXPECT_TRUE(contains(processed.out, "state saved to ")) << processed.out;
    EXPECT_TRUE(
        contains(processed.out, "12 bytes, header \"LXGN\", begins 4C 58 47 4E 3F 40 00 00 00 00 00 00"));

    ProgramResult params = host({"params", bundle, "--state-in", file("gain.state")});
    ASSERT_EQ(params.exitCode, 0) << params.err;
    EXPECT_TRUE(contains(params.out,
                         "\"Gain\" units \"dB\" steps 0 default 0.500000 \"0.00\" flags 0x1 unit 0 "
                         "value 0.750000 \"3.52\" plain 1.5"))
        << params.out;

    ProgramResult state = host({"state", bundle, "--load", file("gain.state"), "--save", file("copy.state")});
    ASSERT_EQ(state.exitCode, 0) << state.err;
    EXPECT_EQ(HostTest::readAll(work / "copy.state"), HostTest::readAll(work / "gain.state"));
}

TEST_F(HostCliTest, BadArgumentsAnswerTwoAndFailuresOne)
{
    struct Case
    {
        std::vector<std::string> args;
        int exitCode;
        std::string message;
    };
    const Case cases[] = {
        {{}, 2, "usage:"},
        {{"list"}, 2, "usage:"},
        {{"frobnicate", bundle}, 2, "unknown command frobnicate"},
        {{"process", bundle, "--param", "0=1.5"}, 2, "lies in 0..1"},
        {{"process", bundle, "--param", "zero=1"}, 2, "bad parameter id"},
        {{"process", bundle, "--block", "0"}, 2, "bad block size"},
        {{"process", bundle, "--rate", "44,1k"}, 2, "bad sample rate"},
        {{"process", bundle, "--seconds"}, 2, "--seconds needs a value"},
        {{"process", bundle, "--volume", "11"}, 2, "unknown option --volume"},
        {{"list", (work / "none.vst3").string()}, 1, "no such module"},
        {{"process", bundle, "--in", (work / "missing.wav").string()}, 1, "cannot read"},
        {{"state", bundle, "--load", (work / "missing.state").string()}, 1, "cannot read"},
    };
    for (const Case& c : cases) {
        ProgramResult result = host(c.args);
        EXPECT_EQ(result.exitCode, c.exitCode) << result.err;
        EXPECT_TRUE(contains(result.err, c.message)) << result.err;
    }
}

TEST_F(HostCliTest, ForeignStateIsRefusedAndFailedWritesLeaveNoFile)
{
    {
        std::ofstream junk(file("junk.state"), std::ios::binary);
        junk << "2620";
    }
    ProgramResult refused = host({"state", bundle, "--load", file("junk.state")});
    EXPECT_EQ(refused.exitCode, 1);
    EXPECT_TRUE(contains(refused.err, "setState answered 1")) << refused.err;

    ProgramResult unwritable = host({"process", bundle, "--silence", "--seconds", "0.01", "--out",
                                     (work / "no-folder" / "out.wav").string()});
    EXPECT_EQ(unwritable.exitCode, 1);
    EXPECT_FALSE(std::filesystem::exists(work / "no-folder"));
}
