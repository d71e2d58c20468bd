// The device-memory helpers and the value router's control updates, against a fake device memory
// and fake host controls; and the router's record under concurrent writers.
#include "extension/DeviceMemory.h"
#include "extension/EffectWrappers.h"
#include "extension/ValueRouter.h"
#include "extension/tests/HostFakes.h"
#include "interfaces/LX62DeviceIds.h"
#include "platform/com/ComPtr.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace lx62::extension;
using lx62::extension::testing::FakeContainer;
using lx62::extension::testing::FakeControl;
using lx62::extension::testing::FakeFolder;
using lx62::testsupport::FakeParmlink;

lx62::com::ComPtr<FakeParmlink> makeMemory()
{
    return lx62::com::ComPtr<FakeParmlink>::adopt(new FakeParmlink);
}

TEST(DeviceMemoryHelpers, WriteIfChangedWritesOnlyADifferentValue)
{
    auto memory = makeMemory();
    memory->poke(kChHpfFreq, 2, 30);
    EXPECT_FALSE(writeIfChanged(memory.get(), kChHpfFreq, 2, 30));
    EXPECT_TRUE(memory->writes().empty());
    EXPECT_TRUE(writeIfChanged(memory.get(), kChHpfFreq, 2, 31));
    ASSERT_EQ(1u, memory->writes().size());
    EXPECT_EQ((FakeParmlink::Write{kChHpfFreq, 2, 31, true}), memory->writes()[0]);
    EXPECT_FALSE(writeIfChanged(nullptr, kChHpfFreq, 2, 31));
}

TEST(DeviceMemoryHelpers, ControlsChangeOnlyWhenTheValueDiffers)
{
    FakeContainer container;
    FakeControl* phase = container.add(10000, 1);
    container.add(10001, 0);
    EXPECT_FALSE(setTaggedControl(nullptr, 10000, 0, true));
    EXPECT_FALSE(setTaggedControl(&container, 4711, 0, true)) << "no control with that tag";
    EXPECT_FALSE(setTaggedControl(&container, 10000, 1, true)) << "same value";
    EXPECT_TRUE(phase->notifications.empty());
    EXPECT_TRUE(setTaggedControl(&container, 10000, 0, false));
    EXPECT_EQ(0, phase->value);
    EXPECT_EQ(std::vector<Korvat::int32>{0}, phase->notifications);

    auto memory = makeMemory();
    memory->poke(kChPhaseOnf, 3, 1);
    EXPECT_TRUE(showDeviceValue(phase, memory.get(), kChPhaseOnf, 3));
    EXPECT_EQ(1, phase->value);
    EXPECT_EQ((std::vector<Korvat::int32>{0, 0}), phase->notifications)
        << "a device value is shown, never told";
    EXPECT_FALSE(showDeviceValue(phase, nullptr, kChPhaseOnf, 3));
}

TEST(DeviceMemoryHelpers, FindChildByNameSearchesDepthFirstWithinTheDepth)
{
    auto root = Korvat::owned(new FakeFolder("VST Mixer"));
    FakeFolder* inputs = root->add("Inputs");
    FakeFolder* deep = inputs->add("Group")->add("Channels");
    FakeFolder* outputs = root->add("Outputs");
    FakeFolder* outputChannels = outputs->add("Channels");
    FakeFolder* direct = root->add("Direct");

    struct Case
    {
        const char* name;
        int depth;
        HostMixerFolder* expected;
    };
    const Case cases[] = {
        {"Direct", 0, direct},           {"Channels", 0, nullptr}, // only grandchildren carry it
        {"Channels", 1, outputChannels}, // the deeper one under Inputs is beyond the depth
        {"Channels", 2, deep},           // depth first, in child order
        {"Channels", -1, deep},          {"Missing", -1, nullptr},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.expected, findChildByName(root.get(), c.name, c.depth)) << c.name << " depth " << c.depth;
    }
    EXPECT_EQ(nullptr, findChildByName(nullptr, "Direct", -1));
}

// The driver's list with a given answer and entries.
class FakeUsbBulk final : public IUsbBulk
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID, void** object) override
    {
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return 2; }
    ULONG STDMETHODCALLTYPE Release() override { return 1; }
    HRESULT STDMETHODCALLTYPE enumerate(UsbDeviceList* list) override
    {
        list->count = static_cast<uint32_t>(entries.size());
        list->items = nullptr;
        if (!entries.empty()) {
            list->items =
                static_cast<UsbDeviceRecord*>(CoTaskMemAlloc(sizeof(UsbDeviceRecord) * entries.size()));
            std::copy(entries.begin(), entries.end(), list->items);
        }
        return answer;
    }
    HRESULT STDMETHODCALLTYPE openDevice(uint32_t, IUsbBulkDevice**) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE advise(uint32_t, IUsbBulkObserver*) override { return E_NOTIMPL; }

    HRESULT answer = S_OK;
    std::vector<UsbDeviceRecord> entries;
};

UsbDeviceRecord entry(uint16_t productId, uint32_t state)
{
    UsbDeviceRecord record{};
    record.productId = productId;
    record.state = state;
    return record;
}

TEST(DeviceMemoryHelpers, IsDeviceListedLooksAtTheFirstEntryOfTheProduct)
{
    struct Case
    {
        const char* what;
        HRESULT answer;
        std::vector<UsbDeviceRecord> entries;
        bool listed;
    };
    const std::vector<Case> cases = {
        {"present", S_OK, {entry(0x0100, 1), entry(kLx62UsbProductId1, 1)}, true},
        {"first entry of the product gone",
         S_OK,
         {entry(kLx62UsbProductId1, 0), entry(kLx62UsbProductId1, 1)},
         false},
        {"other products only", S_OK, {entry(kLx62UsbProductId2, 1)}, false},
        {"empty list", S_OK, {}, false},
        {"nothing can be listed", S_FALSE, {entry(kLx62UsbProductId1, 1)}, false},
    };
    for (const Case& c : cases) {
        FakeUsbBulk usb;
        usb.answer = c.answer;
        usb.entries = c.entries;
        EXPECT_EQ(c.listed, isDeviceListed(&usb, kLx62UsbProductId1)) << c.what;
    }
    EXPECT_FALSE(isDeviceListed(nullptr, kLx62UsbProductId1));
}

TEST(DeviceMemoryHelpers, FillValueTextsStopsAt512RowsOf255Units)
{
    auto memory = makeMemory();
    constexpr uint16_t kParam = kFxRevTime;
    memory->setRange(kParam, 0, 600);
    memory->setTextPrefix(std::nullopt);
    memory->setText(kParam, 0, u"0.3 s");
    memory->setText(kParam, 1, std::u16string(400, u'x'));
    memory->setText(kParam, 511, u"last");
    memory->setText(kParam, 600, u"beyond");
    std::vector<ValueTextRow> rows(kValueTextMaxRows + 1);
    rows[2][0] = u'?';
    rows[2][1] = 0;
    int32_t count = 0;
    ASSERT_TRUE(fillValueTexts(memory.get(), rows.data(), count, kParam));
    EXPECT_EQ(512, count);
    EXPECT_EQ(u"0.3 s", std::u16string(rows[0]));
    EXPECT_EQ(std::u16string(255, u'x'), std::u16string(rows[1]));
    EXPECT_EQ(u"?", std::u16string(rows[2])) << "a value without text leaves its row";
    EXPECT_EQ(u"last", std::u16string(rows[511]));
    EXPECT_EQ(0, rows[512][0]) << "nothing beyond the last row";

    EXPECT_FALSE(fillValueTexts(memory.get(), rows.data(), count, 4711)) << "no range";
}

struct InsertState
{
    int32_t stripPre, stripPost, ampPre, ampPost, ampType;
};

void setInsert(FakeParmlink& memory, uint16_t input, const InsertState& state)
{
    memory.poke(kChFxInsPrePatch, input, state.stripPre);
    memory.poke(kChFxInsPostPatch, input, state.stripPost);
    memory.poke(kChGtrFxInsPrePatch, input, state.ampPre);
    memory.poke(kChGtrFxInsPostPatch, input, state.ampPost);
    memory.poke(kGtrFxType, 0, state.ampType);
}

TEST(DeviceMemoryHelpers, GetChannelInsertTellsPositionPatchAndEffect)
{
    struct Case
    {
        InsertState state;
        bool ok;
        int32_t patch, position, effect;
    };
    const Case cases[] = {
        {{0, 0, 0, 0, 0}, true, 0, 0, -1},
        {{2, 0, 0, 0, 0}, true, 2, 2, 0},
        {{0, 3, 0, 0, 0}, true, 3, 1, 0},
        {{0, 0, 1, 0, 2}, true, 1, 2, 3}, // amp before the patch point: 1 + GtrFxType
        {{0, 0, 0, 1, 0}, true, 1, 1, 1},
        {{2, 3, 0, 0, 0}, false, 0, 0, 0},
        {{-1, 0, 0, 0, 0}, false, 0, 0, 0},
    };
    for (const Case& c : cases) {
        auto memory = makeMemory();
        setInsert(*memory.get(), 4, c.state);
        int32_t patch = -9, position = -9, effect = -9;
        const bool ok = getChannelInsert(memory.get(), patch, position, effect, 4);
        const std::string what = "pre " + std::to_string(c.state.stripPre) + " post " +
                                 std::to_string(c.state.stripPost) + " amp " +
                                 std::to_string(c.state.ampPre) + "/" + std::to_string(c.state.ampPost);
        EXPECT_EQ(c.ok, ok) << what;
        if (c.ok) {
            EXPECT_EQ(c.patch, patch) << what;
            EXPECT_EQ(c.position, position) << what;
            EXPECT_EQ(c.effect, effect) << what;
        }
    }
}

TEST(DeviceMemoryHelpers, FindChannelWithPatchAnswersFailureWhenNothingMatches)
{
    auto memory = makeMemory();
    memory->poke(kChFxInsPrePatch, 1, 2);
    memory->poke(kChFxInsPostPatch, 1, 2); // both: not a match
    memory->poke(kChFxInsPostPatch, 3, 2);
    memory->poke(kChGtrFxInsPrePatch, 5, 1);
    struct Case
    {
        int32_t patch, inputCount, kind;
        bool found;
        int32_t input;
    };
    const Case cases[] = {
        {2, 6, 0, true, 3},   {1, 6, 1, true, 5},   {1, 5, 1, false, -1},  {4, 6, 0, false, -1},
        {0, 6, 0, false, -1}, {2, 0, 0, false, -1}, {2, -1, 0, false, -1}, {1, 6, 5, false, -1},
    };
    for (const Case& c : cases) {
        int32_t input = -1, position = -1;
        EXPECT_EQ(c.found, findChannelWithPatch(memory.get(), c.patch, c.inputCount, c.kind, input, position))
            << "patch " << c.patch << " inputs " << c.inputCount << " kind " << c.kind;
        if (c.found) {
            EXPECT_EQ(c.input, input);
            EXPECT_EQ(2, position);
        }
    }
}

TEST(DeviceMemoryHelpers, ApplyEffectAssignsReleasesAndRefusesUnknownActions)
{
    auto memory = makeMemory();
    int32_t result = -1;
    ASSERT_TRUE(applyEffect(memory.get(), 1, 3, result, 2));
    // The channel strip goes first; the amp index 3 selects GtrFxType 2.
    EXPECT_EQ((std::vector<std::string>{"check 1/2", "release 0/2", "assign 1/2/1", "set 102/0=2"}),
              memory->calls());
    // Another amp type where the amp is: the device keeps its amp, only the type changes.
    memory->poke(kChGtrFxInsPostPatch, 2, 1);
    memory->clearLog();
    ASSERT_TRUE(applyEffect(memory.get(), 1, 4, result, 2));
    EXPECT_EQ(1, result);
    EXPECT_EQ((std::vector<std::string>{"set 102/0=3"}), memory->calls());
    EXPECT_FALSE(applyEffect(memory.get(), 3, 0, result, 2));
    EXPECT_FALSE(applyEffect(memory.get(), 1, 5, result, 2));
    EXPECT_TRUE(applyEffect(memory.get(), 0, 0, result, 2));
}

// ---------------------------------------------------------------------------------------------
// The router's control updates (no wrappers: the effect slots are empty).

class Panes : public RouterTarget
{
public:
    Panes()
    {
        for (FakeContainer& pane : panes) {
            for (Korvat::int32 tag :
                 {10000, 10001, 10002, 10007, 10008, 10009, 10010, 10012, 10013, 10014, 10015, 10016}) {
                pane.add(tag, -1);
            }
        }
        for (Korvat::int32 tag : {3001, 3101, 3102, 3104, 3105, 3106, 4000, 4001, 4002}) {
            setup.add(tag, -1);
        }
        matrix = setup.addMatrix(3100, 4);
    }
    ControlContainer* paneControls(int pane) override { return &panes.at(static_cast<size_t>(pane)); }
    ControlContainer* setupControls() override { return &setup; }
    bool isReverbWindowOpen() override { return reverbOpen; }
    void closeReverbWindow() override { ++reverbCloses; }

    int32_t pane(int index, Korvat::int32 tag)
    {
        return panes.at(static_cast<size_t>(index)).find(tag)->value;
    }
    int32_t setupValue(Korvat::int32 tag) { return setup.find(tag)->value; }
    // Controls whose owner was told of a value: a value the device reports is only shown.
    int told() const
    {
        int count = 0;
        for (const FakeContainer* container : {&panes[0], &panes[1], &panes[2], &panes[3], &panes[4],
                                               &panes[5], &panes[6], &panes[7], &panes[8], &setup}) {
            for (const auto& control : container->controls) {
                count += static_cast<int>(
                    std::count(control->notifications.begin(), control->notifications.end(), 1));
            }
        }
        return count;
    }

    std::array<FakeContainer, 9> panes;
    FakeContainer setup;
    lx62::extension::testing::FakeMatrix* matrix = nullptr;
    bool reverbOpen = false;
    int reverbCloses = 0;
};

class RouterTest : public ::testing::Test
{
protected:
    void route(uint16_t param, uint16_t element, int32_t value)
    {
        memory->poke(param, element, value);
        ASSERT_TRUE(router.record(param, element, value));
        router.apply(memory.get(), wrappers, panes);
    }

    lx62::com::ComPtr<FakeParmlink> memory = makeMemory();
    ServiceFlags flags;
    ValueRouter router{flags};
    EffectWrappers wrappers;
    Panes panes;
};

TEST_F(RouterTest, PhantomPowerOfAPairReachesBothSinglePanesOrThePairsPane)
{
    route(kHaP48VOnf, 1, 1);
    EXPECT_EQ(1, panes.pane(2, 10007));
    EXPECT_EQ(1, panes.pane(3, 10007));
    EXPECT_EQ(-1, panes.pane(7, 10007));

    memory->poke(kChPairOnf, 2, 1);
    route(kHaP48VOnf, 1, 0);
    EXPECT_EQ(0, panes.pane(7, 10007));
    EXPECT_EQ(1, panes.pane(2, 10007)) << "the single panes stay as they were";
    EXPECT_EQ(1, panes.pane(3, 10007));
}

TEST_F(RouterTest, ChannelValuesReachThePaneOfTheirInput)
{
    route(kChPhaseOnf, 4, 1);
    EXPECT_EQ(1, panes.pane(4, 10000));
    memory->poke(kChPairOnf, 4, 1);
    route(kChHpfOnf, 4, 1);
    EXPECT_EQ(1, panes.pane(8, 10001)) << "input 4 paired: the pane of inputs 4 and 5";
    route(kChSendFxBusLevel, 5, 90);
    EXPECT_EQ(90, panes.pane(5, 10002)) << "pairing is read per input";

    // Effect values go to the pane of the input that carries the effect unit.
    memory->poke(kChFxInsPostPatch, 1, 3);
    route(kFxCompDrive, 2, 17);
    EXPECT_EQ(17, panes.pane(1, 10009));
    route(kFxMorphValue, 0, 5);
    for (int p = 0; p < 9; ++p) {
        EXPECT_EQ(-1, panes.pane(p, 10010)) << "no input carries unit 0; pane " << p;
    }
    memory->poke(kChGtrFxInsPrePatch, 3, 1);
    route(kGtrFxLeadOutput, 0, 77);
    EXPECT_EQ(77, panes.pane(3, 10016));
    route(kGtrFxDriveOutput, 0, 66);
    EXPECT_EQ(66, panes.pane(3, 10015));
    EXPECT_EQ(0, panes.told());
}

// A pair's pane shows its first input's phase, filter and send, as it shows when built: the second
// input's own values, whenever they change, are not the pane's.
TEST_F(RouterTest, APairsPaneShowsItsFirstInputsValues)
{
    struct Row
    {
        uint16_t param;
        int32_t tag;
    };
    const Row rows[] = {{kChPhaseOnf, 10000}, {kChHpfOnf, 10001}, {kChSendFxBusLevel, 10002}};
    for (const uint16_t first : {0, 2, 4}) {
        const auto second = static_cast<uint16_t>(first + 1);
        const int pane = 6 + first / 2;
        memory->poke(kChPairOnf, first, 1);
        memory->poke(kChPairOnf, second, 1);
        for (const Row& row : rows) {
            route(row.param, first, 1);
            route(row.param, second, 0);
            EXPECT_EQ(1, panes.pane(pane, row.tag)) << "parameter " << row.param << ", pair " << first;
            route(row.param, first, 0);
            route(row.param, second, 1);
            EXPECT_EQ(0, panes.pane(pane, row.tag)) << "parameter " << row.param << ", pair " << first;
            EXPECT_EQ(-1, panes.pane(second, row.tag)) << "the second input's own pane is not shown";
        }
    }
    EXPECT_EQ(0, panes.told());
}

TEST_F(RouterTest, SetupValuesReachTheSetupWindowAndRefreshTheMatrix)
{
    route(kFxRevTime, 0, 40);
    route(kChHpfFreq, 0, 12);
    route(kPatchAuxPhoneOutput, 0, 2);
    route(kPatchLoopbackMode, 0, 1);
    route(kHaInputGain, 1, 99);
    route(kHaInputGain, 2, 33);
    EXPECT_EQ(40, panes.setupValue(3105));
    EXPECT_EQ(12, panes.setupValue(4000));
    EXPECT_EQ(2, panes.setupValue(3001));
    EXPECT_EQ(1, panes.setupValue(4002));
    EXPECT_EQ(33, panes.setupValue(4001)) << "only element 2 shows the input level";

    route(kPatchFxSend, 0, 3);
    EXPECT_EQ(3, panes.setupValue(3106));
    EXPECT_EQ((std::vector<Korvat::int32>{0, 1, 2, 3}), panes.matrix->refreshed);
    panes.matrix->refreshed.clear();
    route(kFxRevBus2Level, 0, 100);
    EXPECT_EQ(100, panes.setupValue(3102));
    EXPECT_EQ(std::vector<Korvat::int32>{1}, panes.matrix->refreshed);
    EXPECT_EQ(0, panes.told());
}

TEST_F(RouterTest, InsertModeFollowsThePatchPoints)
{
    flags.deviceIdentified = true;
    route(kChFxInsPrePatch, 4, 2);
    EXPECT_EQ(2, panes.pane(4, 10008));
    route(kChFxInsPrePatch, 4, 0);
    EXPECT_EQ(0, panes.pane(4, 10008));
    EXPECT_EQ(0, panes.pane(4, 10012)) << "the strip, or nothing: the list shows the strip";
    memory->poke(kGtrFxType, 0, 2);
    route(kChGtrFxInsPostPatch, 1, 1);
    EXPECT_EQ(1, panes.pane(1, 10008));
    EXPECT_EQ(3, panes.pane(1, 10012)) << "the list shows the lead amp inserted";
    route(kChGtrFxInsPostPatch, 1, 0);
    EXPECT_EQ(0, panes.pane(1, 10012));
    EXPECT_EQ(0, panes.told());

    // A pre patch while the post patch is set changes nothing.
    memory->poke(kChFxInsPostPatch, 0, 1);
    panes.panes[0].find(10008)->value = 7;
    route(kChFxInsPrePatch, 0, 2);
    EXPECT_EQ(7, panes.pane(0, 10008));
}

TEST_F(RouterTest, ReverbTypeShowsTheTypeAndReopensAnOpenEditor)
{
    route(kFxRevType, 0, 2);
    EXPECT_EQ(2, panes.setupValue(3104));
    EXPECT_TRUE(flags.reverbTimeListDue.exchange(false));
    EXPECT_EQ(0, panes.reverbCloses);
    EXPECT_FALSE(flags.reopenReverbWindow);

    panes.reverbOpen = true;
    route(kFxRevType, 0, 1);
    EXPECT_EQ(1, panes.reverbCloses);
    EXPECT_TRUE(flags.reopenReverbWindow);
}

TEST_F(RouterTest, RecordKeepsTheLatestValuePerParameterAndSetsTheFlagsAtOnce)
{
    EXPECT_TRUE(router.record(kChPhaseOnf, 1, 1));
    EXPECT_TRUE(router.record(kFxRevTime, 0, 3));
    EXPECT_TRUE(router.record(kChPhaseOnf, 1, 0));
    EXPECT_TRUE(router.record(kChPhaseOnf, 2, 1));
    EXPECT_FALSE(router.record(12, 0, 5)) << "not watched";
    EXPECT_FALSE(flags.reverbTimeListDue);
    EXPECT_TRUE(router.record(kFxRevRoomSize, 0, 9));
    EXPECT_TRUE(flags.reverbTimeListDue) << "the room size needs no control, only new texts";
    EXPECT_EQ((std::vector<DeviceChange>{{kChPhaseOnf, 1, 0}, {kFxRevTime, 0, 3}, {kChPhaseOnf, 2, 1}}),
              router.take());
    EXPECT_FALSE(router.pending());

    // After the project was saved, device parameters 43 to 99 mark it changed.
    struct Case
    {
        bool saved;
        uint16_t param;
        bool changed;
    };
    const Case cases[] = {
        {true, 43, true}, {true, 99, true}, {true, 2, false}, {true, 100, false}, {false, 66, false}};
    for (const Case& c : cases) {
        flags.projectSaved = c.saved;
        flags.deviceChangedSinceSave = false;
        router.record(c.param, 0, 1);
        EXPECT_EQ(c.changed, flags.deviceChangedSinceSave.load())
            << "param " << c.param << " saved " << c.saved;
    }
}

TEST_F(RouterTest, ChangesRecordedWhileTheIdleCallTakesThemAreNeverLost)
{
    // Server threads report while the main thread applies: the last value of every parameter
    // reaches its control.
    constexpr int kWriters = 4;
    constexpr int kValues = 2000;
    std::atomic<int> running{kWriters};
    std::vector<std::thread> writers;
    for (int w = 0; w < kWriters; ++w) {
        writers.emplace_back([&, w] {
            for (int v = 1; v <= kValues; ++v) {
                router.record(kChSendFxBusLevel, static_cast<uint16_t>(w), v);
            }
            running.fetch_sub(1);
        });
    }
    std::map<int, int32_t> last;
    auto drain = [&] {
        for (const DeviceChange& change : router.take()) {
            last[change.element] = change.value;
        }
    };
    while (running.load() > 0) {
        drain();
    }
    for (std::thread& writer : writers) {
        writer.join();
    }
    drain();
    for (int w = 0; w < kWriters; ++w) {
        EXPECT_EQ(kValues, last[w]) << "writer " << w;
    }
}

} // namespace
