// The device-linked controller over a channel-strip-like storage on a fake device memory: map
// order, edits written to the device, the linked-switch rules and gestures, device changes
// carried from the server's thread to the timer, and the state push.
#include "framework/core/vst/ZPJVst3ControllerWrapper.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/tests/ControllerTestSupport.h"
#include "framework/core/tests/TestIdentity.h"
#include "framework/core/vst/StateChunkValue.h"
#include "framework/core/vst/ZPJControllerRegistry.h"
#include "framework/core/vst/ZPJStateChunk.h"
#include "platform/com/ComObject.h"
#include "sdk/kvp/ZVuBuffer.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/MemoryStream.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <limits>
#include <thread>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using controllertest::callsOf;
using controllertest::pointerMessage;
using lx62::testsupport::FakeParmlink;
using lx62::vst3host::ComponentHandler;
using lx62::vst3host::HostApplication;

float linearFrom(float x, float minimum, float maximum)
{
    return minimum + x * (maximum - minimum);
}

float linearTo(float v, float minimum, float maximum)
{
    return maximum > minimum ? (v - minimum) / (maximum - minimum) : 0.0f;
}

const ZValueConverter kLinear{nullptr, linearFrom, linearTo};
const char* const kSwitchItems[] = {"Off", "On", nullptr};

enum Param
{
    kLevel,    // device id 12
    kSwitchA,  // 43
    kSwitchB,  // 55
    kCombined, // 102, the plug-in's own
    kTone,     // 54
    kFollower, // 45
    kLast,     // 63
    kUnmapped,
    kParamCount
};

const ZParameterInfo kInfos[kParamCount] = {
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Level", "", &kLinear, nullptr, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "A", "", nullptr, kSwitchItems, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "B", "", nullptr, kSwitchItems, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "A and B", "", nullptr, kSwitchItems, 0, 0},
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Tone", "", &kLinear, nullptr, 0, 0},
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Follower", "", &kLinear, nullptr, 0, 0},
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Last", "", &kLinear, nullptr, 0, 0},
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Unmapped", "", &kLinear, nullptr, 0, 0},
};

const ZDeviceIdMapEntry kMap[] = {
    {kTone, 54},     {kLevel, 12}, {kSwitchA, 43},           {kSwitchB, 55},       {kCombined, 102},
    {kFollower, 45}, {kLast, 63},  {kUnmapped, kNoDeviceId}, {kDeviceIdMapEnd, 0},
};

const ZParameterInfo kMeterInfo{kParameterContinuous, 0.0f, 1.0f, 0.0f, "Out", "dB", &kLinear, nullptr, 0, 0};

// The channel strip's numbers: two tone switches shown by a combined one, and a lead tone
// control whose gestures open those of the other tone controls.
const uint16_t kToneFollowers[] = {45, 46, 47, 48, 49, 50, 51, 52, 53, 56, 57, 58, 59, 60, 61, 62, 63};
const ZDeviceLinkRules kStripRules{.bound = 101,
                                   .combinedSwitch = 102,
                                   .linkedSwitchA = 43,
                                   .linkedSwitchB = 55,
                                   .leadId = 54,
                                   .leadFollowers = kToneFollowers};

class StripStorage : public ZK2XParameterStorage
{
public:
    explicit StripStorage(const ZDeviceLinkRules& rules = kStripRules) : ZK2XParameterStorage(rules)
    {
        setMeterInfo(&kMeterInfo, 1);
    }
    int32_t getEffectType() const override { return 0; }
};

std::string performed(uint32_t id, double value)
{
    char text[64];
    std::snprintf(text, sizeof(text), "performEdit %u %f", id, value);
    return text;
}

class LinkedController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effecttest::identity() = effecttest::Identity{};
        effecttest::identity().meterCount = 2;
        memory = lx62::com::make<FakeParmlink>();
        const std::pair<uint16_t, int32_t> ranges[] = {{12, 127}, {43, 1},  {55, 1},
                                                       {54, 10},  {45, 10}, {63, 10}};
        for (const auto& [id, maximum] : ranges) {
            memory->setRange(id, 0, maximum);
        }
        const std::pair<uint16_t, int32_t> values[] = {{12, 64}, {43, 1}, {55, 1}, {54, 5}, {45, 3}, {63, 2}};
        for (const auto& [id, value] : values) {
            memory->poke(id, 0, value);
        }
        const float initial[kParamCount] = {0, 0, 0, 1, 0, 0, 0, 0};
        const ZProgramInfo program{"Init", initial};
        linked = new StripStorage;
        effect.installParameterStorage(linked, kInfos, &program, 1, kParamCount);
        effect.createMeterBuffer(2);
        linked->setDeviceIdMap(kMap);
        linked->setProvider(memory.get(), 0, 0);
        linked->refreshAllFromDevice();

        host = owned(new HostApplication);
        handler = owned(new ComponentHandler);
        controller = owned(new ZPJVst3ControllerWrapper([this] { return clock.now; }));
        ASSERT_EQ(kResultOk, controller->initialize(static_cast<IHostApplication*>(host.get())));
        controller->setComponentHandler(handler.get());
        ZEffect* address = &effect;
        ASSERT_EQ(kResultOk, controller->notify(pointerMessage("ConnectEffectPointer", address).get()));
        memory->clearLog();
    }

    void TearDown() override
    {
        controller->terminate();
        EXPECT_TRUE(memory->registrations().empty()) << "terminate leaves the observer on the device memory";
        controller.reset();
        effect.close();
    }

    ParamValue normalizedOf(int32_t index, int32_t plain)
    {
        return linked->toNormalized(index, static_cast<float>(plain));
    }

    controllertest::Clock clock;
    lx62::com::ComPtr<FakeParmlink> memory;
    StripStorage* linked = nullptr;
    ZEffect effect{nullptr};
    IPtr<HostApplication> host;
    IPtr<ComponentHandler> handler;
    IPtr<ZPJVst3ControllerWrapper> controller;
};

TEST_F(LinkedController, ParametersFollowTheMapOrder)
{
    ASSERT_EQ(7 + 1, controller->getParameterCount());
    ParameterInfo info{};
    ASSERT_EQ(kResultOk, controller->getParameterInfo(0, info));
    EXPECT_EQ(static_cast<ParamID>(kTone), info.id);
    EXPECT_EQ(std::u16string(u"Tone"), std::u16string(info.title));
    ASSERT_EQ(kResultOk, controller->getParameterInfo(7, info));
    EXPECT_EQ(0x10000000u, info.id);
    EXPECT_EQ(std::u16string(u"Out"), std::u16string(info.title));
    EXPECT_EQ(ParameterInfo::kIsReadOnly, info.flags);
    EXPECT_EQ(-1, info.unitId);
    EXPECT_EQ(nullptr, controller->findParameter(kUnmapped));

    // The values come from the storage, meters read 0.
    EXPECT_DOUBLE_EQ(normalizedOf(kLevel, 64), controller->getParamNormalized(kLevel));
    EXPECT_EQ(0.0, controller->getParamNormalized(0x10000000));

    // A layout message keeps every parameter's own id, title and value.
    ZEffect* address = &effect;
    ASSERT_EQ(kResultOk, controller->notify(pointerMessage("STEREO", address).get()));
    ASSERT_EQ(kResultOk, controller->getParameterInfo(1, info));
    EXPECT_EQ(static_cast<ParamID>(kLevel), info.id);
    EXPECT_EQ(std::u16string(u"Level"), std::u16string(info.title));
}

TEST_F(LinkedController, HostEditIsWrittenToTheDevice)
{
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kLevel, normalizedOf(kLevel, 100)));
    EXPECT_EQ((std::vector<FakeParmlink::Write>{{12, 0, 100}}), memory->writes());
    EXPECT_TRUE(handler->log().empty()) << "the host's own value is not echoed";

    // From the editor: the device write and the host's performEdit.
    controller->beginGuiEdit(kLevel);
    EXPECT_EQ(kResultOk, controller->applyGuiValue(kLevel, normalizedOf(kLevel, 20)));
    EXPECT_EQ((std::vector<FakeParmlink::Write>{{12, 0, 100}, {12, 0, 20}}), memory->writes());
    EXPECT_EQ((std::vector<std::string>{"beginEdit 0", performed(kLevel, normalizedOf(kLevel, 20))}),
              handler->log());
}

TEST_F(LinkedController, HostValuesAreLimitedToTheNormalizedRangeAndNaNIsDropped)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Case
    {
        double value;
        tresult answer;
        std::vector<FakeParmlink::Write> writes;
    };
    const Case cases[] = {
        {nan, kResultFalse, {}},           {inf, kResultOk, {{12, 0, 127}}}, {-inf, kResultOk, {{12, 0, 0}}},
        {1e30, kResultOk, {{12, 0, 127}}}, {-2.0, kResultOk, {{12, 0, 0}}},  {nan, kResultFalse, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        memory->clearLog();
        const float before = linked->getNormalized(kLevel);
        EXPECT_EQ(c.answer, controller->setParamNormalized(kLevel, c.value));
        EXPECT_EQ(c.writes, memory->writes());
        const float after = linked->getNormalized(kLevel);
        EXPECT_TRUE(after >= 0.0f && after <= 1.0f) << after;
        if (c.answer != kResultOk) {
            EXPECT_EQ(before, after) << "a dropped value changes nothing";
        }
        const ParamValue shown = controller->findParameter(kLevel)->getNormalizedValue();
        EXPECT_TRUE(shown >= 0.0 && shown <= 1.0) << shown;
    }
    EXPECT_TRUE(handler->log().empty());
}

TEST_F(LinkedController, CombinedSwitchFollowsTheLinkedSwitches)
{
    // 43 from 1 to 0 while 55 is 1: the combined switch follows to 0, with no device write for it.
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kSwitchA, 0.0));
    EXPECT_EQ((std::vector<FakeParmlink::Write>{{43, 0, 0}}), memory->writes());
    EXPECT_EQ(0.0f, linked->getPlain(kCombined));
    EXPECT_EQ((std::vector<std::string>{performed(kCombined, 0.0)}), callsOf(*handler, "performEdit"));
    EXPECT_EQ(1u, callsOf(*handler, "beginEdit 3").size());

    // The combined switch set to 1 while 43 is 0 and 55 is 1: only 43 is written.
    memory->clearLog();
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kCombined, 1.0));
    EXPECT_EQ((std::vector<FakeParmlink::Write>{{43, 0, 1}}), memory->writes());
    EXPECT_EQ(1.0f, linked->getPlain(kSwitchA));
    EXPECT_EQ(1u, callsOf(*handler, performed(kSwitchA, 1.0)).size());
    EXPECT_TRUE(callsOf(*handler, "performEdit 2").empty());
}

TEST_F(LinkedController, LinkedGesturesOpenWhenTheirValuesMove)
{
    struct Case
    {
        Param edited;
        double value;
        std::vector<std::string> calls;
    };
    // From 43 = 55 = 1 (the combined switch 1): each user's gesture opens its own parameter; a
    // linked one joins it, begun before its value, only when the rules move it.
    const Case cases[] = {
        {kSwitchA,
         0.0,
         {"beginEdit 1", "beginEdit 3", performed(kCombined, 0.0), performed(kSwitchA, 0.0), "endEdit 3",
          "endEdit 1"}},
        {kSwitchB, 0.0, {"beginEdit 2", performed(kSwitchB, 0.0), "endEdit 2"}},
        {kTone, 0.5, {"beginEdit 4", performed(kTone, 0.5), "endEdit 4"}},
        // An editor's value lands on the device's step: 0.25 is 31.75 of 127, the device's 32.
        {kLevel, 0.25, {"beginEdit 0", performed(kLevel, normalizedOf(kLevel, 32)), "endEdit 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edited);
        const size_t before = handler->log().size();
        controller->beginGuiEdit(c.edited);
        ASSERT_EQ(kResultOk, controller->applyGuiValue(c.edited, c.value));
        controller->endAllGuiEdits();
        const std::vector<std::string>& all = handler->log();
        EXPECT_EQ(c.calls, std::vector<std::string>(all.begin() + static_cast<long>(before), all.end()));
    }
    EXPECT_EQ(callsOf(*handler, "beginEdit").size(), callsOf(*handler, "endEdit").size());
}

// A knob dragged across a device step: the host and the device hear the step once, whether the
// pointer then stays within it or lands on it exactly (a knob that still shows the dragged value
// sends the step itself next).
TEST_F(LinkedController, ADragHeardOnceOnTheStepItReaches)
{
    const ParamValue step = normalizedOf(kLevel, 32);
    controller->beginGuiEdit(kLevel);
    for (const ParamValue value : {0.25, 0.252, step, 0.249}) {
        SCOPED_TRACE(value);
        ASSERT_EQ(kResultOk, controller->applyGuiValue(kLevel, value));
    }
    controller->endAllGuiEdits();
    EXPECT_EQ((std::vector<std::string>{"beginEdit 0", performed(kLevel, step), "endEdit 0"}), handler->log());
    EXPECT_EQ((std::vector<FakeParmlink::Write>{{12, 0, 32}}), memory->writes());
}

TEST_F(LinkedController, DeviceChangeFromTheServerThreadReachesTheHostOnTheTimer)
{
    controllertest::RecordingEditor editor;
    controller->registerView(nullptr, &editor);
    std::thread server([this] { memory->deviceChange(12, 0, 100); });
    server.join();
    // Nothing is touched on the server's thread.
    EXPECT_TRUE(handler->log().empty());
    EXPECT_TRUE(editor.seen.empty());
    EXPECT_EQ(64.0f, linked->getPlain(kLevel));

    controller->onTimer();
    const double expected = normalizedOf(kLevel, 100);
    EXPECT_EQ((std::vector<std::string>{"beginEdit 0", performed(kLevel, expected)}), handler->log());
    EXPECT_NEAR(100.0f, linked->getPlain(kLevel), 1e-3);
    EXPECT_TRUE(memory->writes().empty()) << "the device already holds the value";
    ASSERT_EQ(1u, editor.seen.size());
    EXPECT_EQ(12, editor.seen[0].deviceId);
    EXPECT_EQ(100, editor.seen[0].value);

    clock.now += 2001;
    controller->onTimer();
    EXPECT_EQ((std::vector<std::string>{"endEdit 0"}), callsOf(*handler, "endEdit"));

    // A change to the value the storage already holds: the editor hears of it, the host does not.
    const size_t calls = handler->log().size();
    std::thread again([this] { memory->deviceChange(12, 0, 100); });
    again.join();
    controller->onTimer();
    EXPECT_EQ(calls, handler->log().size());
    EXPECT_EQ(2u, editor.seen.size());
    controller->unregisterView(nullptr);
}

// A restored state reaches the device as the plug-in's own writes: neither those writes, nor the
// device memory's report of them, nor the device's value for them come back as a user gesture.
// A change on the device's panel afterwards does.
TEST_F(LinkedController, ARestoredStateDoesNotComeBackAsAnEdit)
{
    controllertest::RecordingEditor editor;
    controller->registerView(nullptr, &editor);
    std::vector<float> values = linked->getCurrentValues();
    values[kLevel] = 0.25f; // plain 31.75, the device's 32
    std::vector<uint8_t> chunk = {'0', '0', '0', '0'};
    for (float value : values) {
        uint8_t bytes[4];
        encodeStateChunkValue(value, bytes);
        chunk.insert(chunk.end(), bytes, bytes + 4);
    }
    auto stream = owned(new lx62::vst3host::MemoryStream(chunk));
    ASSERT_EQ(kResultOk, ZPJStateChunk::read(stream, &effect, linked));
    ASSERT_EQ(kResultOk, controller->setComponentState(stream));
    EXPECT_EQ(32, memory->peek(12, 0));
    std::thread device([this] { memory->deviceChange(12, 0, 32); });
    device.join();
    controller->onTimer();
    clock.now += 2001;
    controller->onTimer();
    EXPECT_TRUE(callsOf(*handler, "beginEdit").empty());
    EXPECT_TRUE(callsOf(*handler, "performEdit").empty());
    EXPECT_EQ(0.25f, linked->getNormalized(kLevel)) << "the restored value stays";
    EXPECT_FALSE(editor.seen.empty()) << "the editor still hears of the device's values";

    std::thread panel([this] { memory->deviceChange(12, 0, 40); });
    panel.join();
    controller->onTimer();
    EXPECT_EQ((std::vector<std::string>{"beginEdit 0", performed(kLevel, normalizedOf(kLevel, 40))}),
              handler->log());
    controller->unregisterView(nullptr);
}

TEST_F(LinkedController, DroppedDeviceChangesAreReadAgain)
{
    std::thread server([this] {
        for (int32_t i = 0; i < 3000; ++i) {
            memory->deviceChange(12, 0, i % 128);
        }
        memory->deviceChange(12, 0, 77);
    });
    server.join();
    controller->onTimer();
    EXPECT_NEAR(77.0f, linked->getPlain(kLevel), 1e-3);
    EXPECT_EQ(performed(kLevel, normalizedOf(kLevel, 77)), callsOf(*handler, "performEdit").back());
}

TEST_F(LinkedController, ComponentStateWritesTheDeviceFirstId54)
{
    for (uint16_t id : {12, 43, 55, 54, 45, 63}) {
        memory->poke(id, 0, 0);
    }
    EXPECT_EQ(kResultOk, controller->setComponentState(nullptr));
    EXPECT_EQ((std::vector<FakeParmlink::Write>{
                  {54, 0, 5}, {12, 0, 64}, {43, 0, 1}, {55, 0, 1}, {45, 0, 3}, {63, 0, 2}}),
              memory->writes());
    EXPECT_TRUE(handler->log().empty());
}

TEST_F(LinkedController, MetersGoToTheEffectsBuffer)
{
    EXPECT_EQ(kResultOk, controller->setParamNormalized(0x10000001, 0.5));
    EXPECT_FLOAT_EQ(0.5f, effect.getMeterBuffer()->getCurrent(1));
    EXPECT_FLOAT_EQ(0.5f, controller->getMeterBuffer()->getCurrent(1));
    // A drop to exactly 0 reaches both buffers as well.
    EXPECT_EQ(kResultOk, controller->setParamNormalized(0x10000001, 0.0));
    EXPECT_FLOAT_EQ(0.0f, effect.getMeterBuffer()->getCurrent(1));
    EXPECT_FLOAT_EQ(0.0f, controller->getMeterBuffer()->getCurrent(1));
    EXPECT_TRUE(handler->log().empty());
    EXPECT_TRUE(memory->writes().empty());
}

TEST_F(LinkedController, DeviceLinkMessagesAndInterfaces)
{
    int unrelated = 0;
    void* stranger = &unrelated;
    // This effect has no device-linked processor behind it: no address is its link.
    EXPECT_EQ(kResultFalse, controller->notify(pointerMessage("IZelvanePlugin", stranger).get()));
    EXPECT_EQ(kResultFalse, controller->notify(pointerMessage("IZelvanePlugin", stranger, 4).get()));
    EXPECT_EQ(nullptr, controller->getPluginLink());

    EXPECT_EQ(kResultFalse, controller->registerWithService()) << "no class manager, no link";
    float version = 0.0f;
    EXPECT_EQ(kResultOk, controller->getInterfaceVersion(&version));
    EXPECT_EQ(1.0f, version);

    void* face = nullptr;
    ASSERT_EQ(kResultOk, controller->queryInterface(IZelvanePluginController::iid, &face));
    auto* pluginController = static_cast<IZelvanePluginController*>(face);
    EXPECT_TRUE(ZPJControllerRegistry::isLive(pluginController));
    EXPECT_EQ(static_cast<IComponentHandler*>(handler.get()), pluginController->getComponentHandler());
    pluginController->release();
    ASSERT_EQ(kResultOk, controller->queryInterface(IControllerTimer::iid, &face));
    static_cast<IControllerTimer*>(face)->release();
}

TEST_F(LinkedController, RebuiltStorageTakesTheObserverOver)
{
    // What the processor does for a new layout: the old storage off the device, then replaced
    // (and deleted by the effect) by a new one on the same device memory.
    linked->setProvider(nullptr, 0, 0);
    ASSERT_TRUE(memory->registrations().empty());
    const float initial[kParamCount] = {};
    const ZProgramInfo program{"Init", initial};
    linked = new StripStorage;
    effect.installParameterStorage(linked, kInfos, &program, 1, kParamCount);
    linked->setDeviceIdMap(kMap);
    linked->setProvider(memory.get(), 0, 0);
    linked->refreshAllFromDevice();
    ZEffect* address = &effect;
    ASSERT_EQ(kResultOk, controller->notify(pointerMessage("MONO", address).get()));
    EXPECT_EQ(linked, controller->getLinkedStorage());
    EXPECT_EQ(6u, memory->registrations().size());

    memory->deviceChange(12, 0, 90);
    controller->onTimer();
    EXPECT_EQ(performed(kLevel, normalizedOf(kLevel, 90)), callsOf(*handler, "performEdit").back());
    // The same storage again registers nothing twice.
    ASSERT_EQ(kResultOk, controller->notify(pointerMessage("STEREO", address).get()));
    EXPECT_EQ(6u, memory->registrations().size());
}

// The controller knows no device ids of its own: another plug-in's numbers, on the same map,
// drive the same rules.
TEST_F(LinkedController, ThePlugInsNumbersDriveTheRules)
{
    static const uint16_t followers[] = {43};
    const ZDeviceLinkRules other{.bound = 101,
                                 .combinedSwitch = 102,
                                 .linkedSwitchA = 45,
                                 .linkedSwitchB = 63,
                                 .leadId = 12,
                                 .leadFollowers = followers,
                                 .metersToControllerBuffer = true};
    linked->setProvider(nullptr, 0, 0);
    const float initial[kParamCount] = {0, 0, 0, 1, 0, 0, 0, 0};
    const ZProgramInfo program{"Init", initial};
    linked = new StripStorage(other);
    effect.installParameterStorage(linked, kInfos, &program, 1, kParamCount);
    linked->setDeviceIdMap(kMap);
    linked->setProvider(memory.get(), 0, 0);
    linked->refreshAllFromDevice();
    ZEffect* address = &effect;
    ASSERT_EQ(kResultOk, controller->notify(pointerMessage("MONO", address).get()));
    // The handler's calls from `mark` on that start with `prefix`.
    const auto since = [this](size_t mark, const std::string& prefix) {
        std::vector<std::string> found;
        for (size_t i = mark; i < handler->log().size(); ++i) {
            if (handler->log()[i].rfind(prefix, 0) == 0) {
                found.push_back(handler->log()[i]);
            }
        }
        return found;
    };
    size_t mark = handler->log().size();

    controller->beginGuiEdit(kLevel); // the lead's follower joins only when it moves
    controller->beginGuiEdit(kTone);  // 54 leads nothing here
    EXPECT_EQ((std::vector<std::string>{"beginEdit 0", "beginEdit 4"}), since(mark, "beginEdit"));
    controller->endAllGuiEdits();

    // 43 and 55 are plain switches now; 45 (3 of 10) and 63 (2 of 10) are the linked pair.
    mark = handler->log().size();
    memory->clearLog();
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kSwitchA, 0.0));
    EXPECT_EQ((std::vector<FakeParmlink::Write>{{43, 0, 0}}), memory->writes());
    EXPECT_TRUE(since(mark, "performEdit").empty());
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kFollower, 0.0));
    EXPECT_EQ((std::vector<std::string>{performed(kCombined, 0.0)}), since(mark, "performEdit"))
        << "the combined switch follows";

    // Meters go to the controller's own buffer.
    ASSERT_EQ(kResultOk, controller->setParamNormalized(0x10000001, 0.5));
    EXPECT_FLOAT_EQ(0.5f, controller->getMeterBuffer()->getCurrent(1));
    EXPECT_FLOAT_EQ(0.0f, effect.getMeterBuffer()->getCurrent(1));
}

TEST_F(LinkedController, StorageDetachTakesTheObserverOffTheDevice)
{
    EXPECT_FALSE(memory->registrations().empty());
    ASSERT_EQ(kResultOk, controller->notify(pointerMessage("DisconnectEffectPointer", nullptr, 0).get()));
    EXPECT_TRUE(memory->registrations().empty());
    EXPECT_EQ(0, controller->getParameterCount());
    // A device change now goes nowhere.
    memory->deviceChange(12, 0, 3);
    controller->onTimer();
    EXPECT_TRUE(handler->log().empty());
}

} // namespace
