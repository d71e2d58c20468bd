#include "framework/core/effect/ZParameterChangeQueue.h"
#include "framework/core/tests/EffectTestDoubles.h"
#include "sdk/kvp/ZOldMidiEvent.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

namespace {

using namespace effecttest;

using Log = std::vector<std::string>;

int countOf(const Log& log, const std::string& line)
{
    return static_cast<int>(std::count(log.begin(), log.end(), line));
}

// A hub with the three-parameter storage installed and a recording core.
class Hub : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effect.installParameterStorage(new TrackedStorage(&storageDeleted), kParams, kPrograms, kProgramCount,
                                       kParamCount);
        core = new RecordingCore(&effect, log, &coreDeleted);
        effect.installCore(core);
        log.clear();
    }

    // One stereo block of `frames` samples through the hub.
    int32_t runBlock(int32_t mode, int32_t frames = 16, ZParameterChangeQueue* queue = nullptr)
    {
        left.assign(static_cast<size_t>(frames), 0.25f);
        right.assign(static_cast<size_t>(frames), 0.25f);
        outLeft.assign(static_cast<size_t>(frames), 0.0f);
        outRight.assign(static_cast<size_t>(frames), 0.0f);
        float* ins[2] = {left.data(), right.data()};
        float* outs[2] = {outLeft.data(), outRight.data()};
        ZProcessData data{mode, kZSample32, ins, outs, nullptr, 2, 2, 0, frames, 0, 0, queue};
        return effect.process(&data);
    }

    Log log;
    RecordingWrapper wrapper{log};
    RecordingEffect effect{&wrapper, log};
    RecordingCore* core = nullptr;
    bool coreDeleted = false;
    bool storageDeleted = false;
    std::vector<float> left, right, outLeft, outRight;
};

TEST(EffectHub, InstallCoreHandsTheNewCoreTheWholeSetUp)
{
    Log log;
    RecordingWrapper wrapper{log};
    RecordingEffect effect{&wrapper, log};
    effect.installParameterStorage(new TrackedStorage, kParams, kPrograms, kProgramCount, kParamCount);
    effect.createMeterBuffer(2);
    effect.setSampleRate(48000.0);
    log.clear();

    effect.installCore(new RecordingCore(&effect, log));
    EXPECT_EQ(log, (Log{"notify 1", "core meters", "core midi null", "core channels 1/1", "core rate 48000",
                        "core block 1024", "core bypass off", "core program 0", "core param 0=0",
                        "core param 1=100", "core param 2=0"}));

    log.clear();
    effect.installCore(effect.getCore());
    EXPECT_TRUE(log.empty()) << "installing the installed core does nothing";
}

TEST(EffectHub, InstallParameterStorageFillsTheCachesAndSelectsProgramZero)
{
    Log log;
    RecordingWrapper wrapper{log};
    RecordingEffect effect{&wrapper, log};
    bool firstDeleted = false;
    auto* first = new TrackedStorage(&firstDeleted);
    effect.installParameterStorage(first, kParams, kPrograms, kProgramCount, kParamCount);
    EXPECT_EQ(log, (Log{"notify 2", "run complete", "program changed 0"}));
    EXPECT_EQ(effect.currentValueCache(), (std::vector<float>{0.5f, 1.0f, 0.0f}));

    log.clear();
    effect.installParameterStorage(first, kParams, kPrograms, kProgramCount, kParamCount);
    EXPECT_TRUE(log.empty());

    effect.installParameterStorage(new TrackedStorage, kParams, kPrograms, kProgramCount, kParamCount);
    EXPECT_TRUE(firstDeleted) << "the previous storage is deleted";
}

TEST_F(Hub, ProgramChangeReplaysEveryValueWhileLoading)
{
    effect.setProgram(1);
    EXPECT_EQ(log, (Log{"core program 1", "core param 0=6 loading", "core param 1=50 loading",
                        "core param 2=1 loading", "run complete", "program changed 1"}));
    EXPECT_FALSE(effect.isLoadingState());
    EXPECT_EQ(effect.currentValueCache(), (std::vector<float>{0.75f, 0.5f, 1.0f}));
    EXPECT_EQ(effect.getParameter(0), 0.75f);
}

TEST(EffectHub, ProgramChangeWithoutStorageStillReachesCoreAndHook)
{
    Log log;
    RecordingEffect effect{nullptr, log};
    effect.installCore(new RecordingCore(&effect, log));
    log.clear();
    effect.setProgram(1);
    EXPECT_EQ(log, (Log{"core program 1", "program changed 1"}));
}

TEST_F(Hub, RunCompleteFiresOnlyForAnUnbrokenRunFromZero)
{
    struct Case
    {
        std::vector<int32_t> order;
        int completions;
    };
    const Case cases[] = {
        {{0, 1, 2}, 1},          {{0, 2}, 0},       {{0, 1, 1, 2}, 0}, {{1, 2}, 0},
        {{0, 1, 2, 0, 1, 2}, 2}, {{0, 1, 2, 2}, 1}, {{2, 0, 1, 2}, 1}, {{0, 1, 5, 2}, 0},
    };
    for (const Case& c : cases) {
        log.clear();
        effect.setParameter(1, 0.0f); // leaves no run open from the case before
        for (int32_t index : c.order) {
            effect.setParameter(index, 0.5f);
        }
        EXPECT_EQ(countOf(log, "run complete"), c.completions) << ::testing::PrintToString(c.order);
    }
}

TEST(EffectHub, SingleParameterNeverCompletesARun)
{
    Log log;
    RecordingEffect effect{nullptr, log};
    effect.installParameterStorage(new TrackedStorage, kParams, nullptr, 1, 1);
    log.clear();
    for (int i = 0; i < 3; ++i) {
        effect.setParameter(0, 0.25f);
    }
    EXPECT_EQ(countOf(log, "run complete"), 0);
}

TEST_F(Hub, ParameterOutsideTheStorageNeverReachesTheCore)
{
    effect.setParameter(7, 0.5f);
    effect.setParameterPlain(-1, 3.0f);
    effect.setParameterSwitch(3, true);
    effect.setParameterStep(100, 2);
    EXPECT_TRUE(log.empty());
    EXPECT_EQ(effect.currentValueCache().size(), 3u);

    effect.setParameter(1, 0.25f);
    EXPECT_EQ(log, Log{"core param 1=25"});
}

TEST_F(Hub, OfflineBlockAppliesQueuedChangesBeforeTheBlock)
{
    ZParameterChangeQueue queue;
    queue.reserve(4);
    queue.addChange(9, 0, 1.0f);

    ASSERT_EQ(runBlock(kZProcessRealtime, 16, &queue), 0);
    EXPECT_EQ(log, Log{"core processReplacing"}) << "real-time blocks leave the queue to the core";

    log.clear();
    ASSERT_EQ(runBlock(kZProcessOffline, 16, &queue), 0);
    EXPECT_EQ(log, (Log{"core param 0=12", "core processReplacing"}));
    EXPECT_EQ(outLeft[0], 0.5f);
}

TEST_F(Hub, BypassRoutesBlocksThroughTheBypassedPath)
{
    effect.setBypass(true);
    EXPECT_EQ(log, (Log{"core bypass on", "notify 9"}));
    log.clear();
    ASSERT_EQ(runBlock(kZProcessRealtime), 0);
    EXPECT_EQ(log, Log{"core processBypassedReplacing"});
    EXPECT_EQ(outRight[3], 0.25f) << "both channels are copied";

    log.clear();
    float* ins[2] = {left.data(), right.data()};
    float* outs[2] = {outLeft.data(), outRight.data()};
    effect.processBuffers(ins, outs, 16);
    EXPECT_EQ(log, Log{"core processBypassedReplacing"});
}

TEST(EffectHub, ProcessWithoutCoreAnswersZero)
{
    Log log;
    RecordingEffect effect{nullptr, log};
    ZProcessData data{};
    data.sampleSize = 1;
    EXPECT_EQ(effect.process(&data), 0);
    EXPECT_EQ(effect.processBuffers(nullptr, nullptr, 0), 0);
}

TEST(EffectHub, HostNameNeedsAHostBinding)
{
    Log log;
    RecordingEffect effect{nullptr, log};
    char name[256] = "unchanged";
    EXPECT_FALSE(effect.getProperty(kZPropertyHostName, name));
    EXPECT_STREQ(name, "unchanged");
    ZTimeInfo time{};
    time.tempo = 99.0;
    EXPECT_TRUE(effect.getProperty(kZPropertyTimeInfo, &time));
    EXPECT_EQ(time.tempo, 0.0) << "no binding, no transport";
}

// Meter values written during a block are stamped with the hub's meter time offset and become
// current once the block ends past their time.
TEST_F(Hub, MeterTimeOffsetDelaysValuesByBlocks)
{
    effect.createMeterBuffer(1);
    effect.setMeterTimeOffset(300);
    runBlock(kZProcessRealtime, 256); // sets the offset for the writes that follow
    effect.pushMeterValue(0, 0.5f);
    runBlock(kZProcessRealtime, 256);
    EXPECT_EQ(effect.getMeterBuffer()->getCurrent(0), 0.0f);
    runBlock(kZProcessRealtime, 256);
    EXPECT_EQ(effect.getMeterBuffer()->getCurrent(0), 0.5f);

    effect.setMeterValue(0, 0.125f);
    EXPECT_EQ(effect.getMeterBuffer()->getCurrent(0), 0.125f);
    EXPECT_EQ(effect.getMeterTimeOffset(), 300);
}

TEST_F(Hub, PropertiesAnswerTheListedNumbers)
{
    effect.createMeterBuffer(2);
    effect.setSampleRate(48000.0);
    effect.setChannelCount(2, 2);

    void* pointer = nullptr;
    EXPECT_TRUE(effect.getProperty(kZPropertyEffect, &pointer));
    EXPECT_EQ(pointer, static_cast<ZEffect*>(&effect));
    EXPECT_TRUE(effect.getProperty(kZPropertyCore, &pointer));
    EXPECT_EQ(pointer, static_cast<ZPluginCore*>(core));
    EXPECT_TRUE(effect.getProperty(kZPropertyParameterStorage, &pointer));
    EXPECT_EQ(pointer, effect.getParameterStorage());
    EXPECT_TRUE(effect.getProperty(kZPropertyMeterBuffer, &pointer));
    EXPECT_EQ(pointer, effect.getMeterBuffer());
    EXPECT_TRUE(effect.getProperty(kZPropertyMidiState, &pointer));
    EXPECT_EQ(pointer, nullptr);

    double rate = 0.0;
    EXPECT_TRUE(effect.getProperty(kZPropertySampleRate, &rate));
    EXPECT_EQ(rate, 48000.0);
    int32_t number = 0;
    EXPECT_TRUE(effect.getProperty(kZPropertyBlockSize, &number));
    EXPECT_EQ(number, 1024);
    EXPECT_TRUE(effect.getProperty(kZPropertyInputChannelCount, &number));
    EXPECT_EQ(number, 2);
    EXPECT_TRUE(effect.getProperty(kZPropertyMeterTimeOffset, &number));
    EXPECT_EQ(number, 0);
    uint8_t byte = 7;
    EXPECT_TRUE(effect.getProperty(kZPropertyBypass, &byte));
    EXPECT_EQ(byte, 0);
    ZTimeInfo time{};
    EXPECT_TRUE(effect.getProperty(kZPropertyTimeInfo, &time));
    EXPECT_EQ(time.tempo, 120.0);
    char name[256] = {};
    EXPECT_TRUE(effect.getProperty(kZPropertyHostName, name));
    EXPECT_STREQ(name, "Recording Host");

    for (int32_t type : {0, 1, 2, 3, 4, 5, 6, 9, 10, 11, 13, 14}) {
        EXPECT_FALSE(effect.getProperty(type, nullptr)) << type;
    }
    for (int32_t type : {-1, 7, 8, 12, 15, 10000}) {
        number = 42;
        EXPECT_FALSE(effect.getProperty(type, &number)) << type;
        EXPECT_EQ(number, 42) << "nothing written for " << type;
    }
    EXPECT_FALSE(effect.setProperty(kZPropertySampleRate, &rate));
}

TEST_F(Hub, ChangesAreNotifiedToTheHostBinding)
{
    effect.setSampleRate(96000.0);
    effect.setBlockSize(64);
    effect.startProcessing();
    effect.stopProcessing();
    effect.announceParameter(4);
    effect.notifyCustomProperty(3, nullptr);
    void* out = &out;
    effect.queryHostInterface(5000, &out);
    EXPECT_EQ(log, (Log{"core rate 96000", "notify 5", "core block 64", "notify 6", "notify 7", "notify 8",
                        "announce 4", "notify 12", "notify 10003", "queryEditor 5000"}));
    EXPECT_EQ(effect.getTimeInfo()->tempo, 120.0);
}

TEST_F(Hub, ChannelNegotiationStoresTheResultingPair)
{
    int32_t in = 1;
    int32_t out = 1;
    EXPECT_EQ(effect.negotiateChannelCount(&in, &out), 0);
    EXPECT_TRUE(log.empty()) << "the stored pair needs no negotiation";

    in = 1;
    out = 2;
    EXPECT_EQ(effect.negotiateChannelCount(&in, &out), 2);
    EXPECT_EQ(log, Log{"core channels 1/1"});
    EXPECT_EQ(effect.getOutputChannelCount(), 1);

    in = 2;
    out = 2;
    EXPECT_EQ(effect.negotiateChannelCount(&in, &out), 0);
    EXPECT_EQ(effect.getInputChannelCount(), 2);
    EXPECT_EQ(effect.getOutputChannelCount(), 2);

    log.clear();
    effect.setChannelCount(2, 2);
    EXPECT_TRUE(log.empty());
    effect.setChannelCount(1, 1);
    EXPECT_EQ(log, Log{"core channels 1/1"});
}

TEST_F(Hub, MidiEventsReachTheStateAndTheCoreAsBytes)
{
    effect.createMidiEvent();
    ASSERT_NE(effect.getOldMidiEvent(), nullptr);
    log.clear();
    effect.midiEvent(0x190, 60, 0x164, 5);
    EXPECT_EQ(log, Log{"core midi 144 60 100 @5"});
    effect.getMidiState()->beginBlock(); // what the hub's block bracket does next
    EXPECT_FALSE(effect.getMidiState()->isOnAt(60, 4));
    EXPECT_TRUE(effect.getMidiState()->isOnAt(60, 5));

    effect.setMidiEvent(new Korvat::ZMidiEvent());
    EXPECT_EQ(effect.getOldMidiEvent(), nullptr) << "only a ZOldMidiEvent is kept as one";
}

TEST_F(Hub, CloseDeletesEverythingItOwns)
{
    effect.createMeterBuffer(1);
    effect.createMidiEvent();
    log.clear();
    effect.close();
    EXPECT_TRUE(coreDeleted);
    EXPECT_TRUE(storageDeleted);
    EXPECT_EQ(effect.getMeterBuffer(), nullptr);
    EXPECT_EQ(effect.getMidiState(), nullptr);
    EXPECT_EQ(log, (Log{"notify 1", "notify 2", "notify 3", "notify 4"}));
    EXPECT_EQ(effect.getParameter(0), 0.0f) << "no storage left";
}

TEST_F(Hub, DestructorDeletesWhatCloseLeft)
{
    {
        Log localLog;
        RecordingEffect local{nullptr, localLog};
        local.installParameterStorage(new TrackedStorage(&storageDeleted), kParams, kPrograms, kProgramCount,
                                      kParamCount);
        local.installCore(new RecordingCore(&local, localLog, &coreDeleted));
        coreDeleted = false;
        storageDeleted = false;
    }
    EXPECT_TRUE(coreDeleted);
    EXPECT_TRUE(storageDeleted);
}

} // namespace
