// The generic controller over an effect hub and a plain parameter storage: parameter building,
// the coupled-parameter walk with its host gestures, meters, messages and MIDI mapping.
#include "framework/core/vst/ZVst3ControllerWrapper.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZKvpFactory.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/ControllerTestSupport.h"
#include "framework/core/tests/TestIdentity.h"
#include "framework/core/vst/WideText.h"
#include "standins/vst3host/HostApplication.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <gtest/gtest.h>

// The controller takes the module's object factory; these tests have none.
ZKvpFactory* createKvpPluginFactory()
{
    return nullptr;
}

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using controllertest::callsOf;
using controllertest::pointerMessage;
using lx62::vst3host::ComponentHandler;
using lx62::vst3host::HostApplication;

const char* const kSwitchItems[] = {"Off", "On", nullptr};
const char* const kModeItems[] = {"A", "B", "C", nullptr};

enum Param
{
    kDrive,
    kMirror, // the effect keeps it at 1 - drive
    kMode,
    kHidden,
    kParamCount
};

const ZParameterInfo kInfos[kParamCount] = {
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Drive", "dB", nullptr, nullptr, 0, 3},
    {kParameterContinuous, 0.0f, 1.0f, 0.0f, "Mirror", "", nullptr, nullptr, 0, 0},
    {kParameterList, 0.0f, 2.0f, 0.0f, "Mode", "", nullptr, kModeItems, 0, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "Hidden", "", nullptr, kSwitchItems,
     kParameterNotAutomatable | kParameterIsBypass, 0},
};

const ZUnitInfo kUnits[] = {{3, 0, "Input"}, {0, 0, nullptr}};

// Couples the mirror to the drive.
class CouplingEffect : public ZEffect
{
public:
    CouplingEffect() : ZEffect(nullptr) {}
    void updateParameter(int32_t index, float value) override
    {
        ZEffect::updateParameter(index, value);
        if (index == kDrive) {
            ZEffect::updateParameter(kMirror, 1.0f - value);
        }
    }
};

class GenericController : public ::testing::Test
{
protected:
    void SetUp() override
    {
        effecttest::identity() = effecttest::Identity{};
        effecttest::identity().meterCount = 3;
        const float initial[kParamCount] = {0.25f, 0.75f, 1.0f, 0.0f};
        const ZProgramInfo program{"Init", initial};
        auto* storage = new ZParameterStorageBase;
        effect.installParameterStorage(storage, kInfos, &program, 1, kParamCount);
        storage->addUnits(kUnits);
        host = owned(new HostApplication);
        handler = owned(new ComponentHandler);
        controller = owned(new ZVst3ControllerWrapper([this] { return clock.now; }));
        ASSERT_EQ(kResultOk, controller->initialize(static_cast<IHostApplication*>(host.get())));
        controller->setComponentHandler(handler.get());
    }

    void TearDown() override { controller->terminate(); }

    void connect()
    {
        ZEffect* address = &effect;
        ASSERT_EQ(kResultOk, controller->notify(pointerMessage("ConnectEffectPointer", address).get()));
    }

    ZParameterStorageBase& storage() { return *effect.getParameterStorage(); }

    controllertest::Clock clock;
    CouplingEffect effect;
    IPtr<HostApplication> host;
    IPtr<ComponentHandler> handler;
    IPtr<ZVst3ControllerWrapper> controller;
};

TEST_F(GenericController, PublishesStorageParametersUnitsAndMeters)
{
    connect();
    ASSERT_EQ(kParamCount + 3, controller->getParameterCount());
    ParameterInfo info{};
    ASSERT_EQ(kResultOk, controller->getParameterInfo(kDrive, info));
    EXPECT_EQ(std::u16string(u"Drive"), std::u16string(info.title));
    EXPECT_EQ(std::u16string(u"dB"), std::u16string(info.units));
    EXPECT_EQ(ParameterInfo::kCanAutomate, info.flags);
    EXPECT_EQ(3, info.unitId);
    EXPECT_FLOAT_EQ(0.25f, static_cast<float>(info.defaultNormalizedValue));
    ASSERT_EQ(kResultOk, controller->getParameterInfo(kMode, info));
    EXPECT_EQ(2, info.stepCount);
    ASSERT_EQ(kResultOk, controller->getParameterInfo(kHidden, info));
    EXPECT_EQ(1, info.stepCount);
    EXPECT_EQ(ParameterInfo::kIsBypass, info.flags);
    ASSERT_EQ(kResultOk, controller->getParameterInfo(kParamCount + 2, info));
    EXPECT_EQ(0x10000002u, info.id);
    EXPECT_EQ(std::u16string(u"VU"), std::u16string(info.title));
    EXPECT_EQ(ParameterInfo::kIsReadOnly, info.flags);
    // The root unit is never listed.
    ASSERT_EQ(1, controller->getUnitCount());
    UnitInfo unit{};
    ASSERT_EQ(kResultOk, controller->getUnitInfo(0, unit));
    EXPECT_EQ(3, unit.id);
    EXPECT_EQ(std::u16string(u"Input"), std::u16string(unit.name));
    EXPECT_EQ(kNoProgramListId, unit.programListId);

    ASSERT_EQ(kResultOk, controller->notify(pointerMessage("DisconnectEffectPointer", nullptr, 0).get()));
    EXPECT_EQ(0, controller->getParameterCount());
    EXPECT_EQ(nullptr, controller->getEffect());
}

TEST_F(GenericController, CoupledParameterGetsAnAutomaticGestureClosedAfterIdleTime)
{
    connect();
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kDrive, 0.5));
    EXPECT_FLOAT_EQ(0.5f, storage().getNormalized(kMirror));
    EXPECT_EQ((std::vector<std::string>{"beginEdit 1", "performEdit 1 0.500000"}), handler->log());
    EXPECT_DOUBLE_EQ(0.5, controller->getParamNormalized(kMirror));

    // The same value again touches neither effect nor host.
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kDrive, 0.5));
    EXPECT_EQ(2u, handler->log().size());

    clock.now += 2000;
    controller->onTimer();
    EXPECT_TRUE(callsOf(*handler, "endEdit").empty()) << "closed before 2000 ms had passed";
    clock.now += 1;
    controller->onTimer();
    EXPECT_EQ((std::vector<std::string>{"endEdit 1"}), callsOf(*handler, "endEdit"));
}

TEST_F(GenericController, HostValueNotExactInFloatEchoesNothing)
{
    connect();
    ASSERT_EQ(kResultOk, controller->setParamNormalized(kDrive, 0.1));
    // Stored as the float nearest 0.1: the parameter's own value is no change to report.
    EXPECT_TRUE(callsOf(*handler, "performEdit 0").empty());
    EXPECT_EQ(1u, callsOf(*handler, "performEdit 1").size());
}

TEST_F(GenericController, GuiEditsBeginOnceAndEndTogether)
{
    connect();
    controller->beginGuiEdit(kDrive);
    EXPECT_EQ(kResultOk, controller->applyGuiValue(kDrive, 0.6));
    controller->beginGuiEdit(kDrive);
    EXPECT_EQ(kResultOk, controller->applyGuiValue(kDrive, 0.7));
    EXPECT_EQ(1u, callsOf(*handler, "beginEdit 0").size());
    EXPECT_EQ(2u, callsOf(*handler, "performEdit 0").size());
    controller->endAllGuiEdits();
    EXPECT_EQ((std::vector<std::string>{"endEdit 0"}), callsOf(*handler, "endEdit"));
    // The mirror's automatic gesture stays open until its own idle time.
    controller->terminate();
    EXPECT_EQ((std::vector<std::string>{"endEdit 0", "endEdit 1"}), callsOf(*handler, "endEdit"));
}

TEST_F(GenericController, MeterValuesReachTheMeterBuffer)
{
    connect();
    EXPECT_EQ(kResultOk, controller->setParamNormalized(0x10000002, 0.5));
    EXPECT_FLOAT_EQ(0.5f, controller->getMeterBuffer()->getCurrent(2));
    ZVuBuffer* buffer = nullptr;
    ASSERT_TRUE(controller->getEffectProperty(kZPropertyMeterBuffer, &buffer));
    EXPECT_EQ(controller->getMeterBuffer(), buffer);
    // A MIDI id goes no further than its parameter object (none here).
    EXPECT_EQ(kResultFalse, controller->setParamNormalized(0x20000000, 0.5));
    EXPECT_TRUE(handler->log().empty());
}

TEST_F(GenericController, ConnectionMessagesTakeOnlyAddressesTheyCanCheck)
{
    ZEffect* address = &effect;
    int unrelated = 0;
    void* stranger = &unrelated;
    struct Case
    {
        const char* what;
        IPtr<lx62::vst3host::HostMessage> message;
    };
    const Case refused[] = {
        {"no attribute", pointerMessage("ConnectEffectPointer", nullptr, 0)},
        {"4 bytes", pointerMessage("ConnectEffectPointer", address, 4)},
        {"12 bytes", pointerMessage("ConnectEffectPointer", address, 12)},
        {"not an effect", pointerMessage("ConnectEffectPointer", stranger)},
        {"null", pointerMessage("ConnectEffectPointer", nullptr)},
    };
    for (const Case& c : refused) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(kResultFalse, controller->notify(c.message.get()));
        EXPECT_EQ(nullptr, controller->getEffect());
        EXPECT_EQ(0, controller->getParameterCount());
    }

    connect();
    // A layout message sets the channel count even when its address is refused.
    EXPECT_EQ(kResultFalse, controller->notify(pointerMessage("STEREO", stranger).get()));
    EXPECT_EQ(2, controller->getChannelCount());
    EXPECT_EQ(kResultOk, controller->notify(pointerMessage("MONO", address).get()));
    EXPECT_EQ(1, controller->getChannelCount());
    EXPECT_EQ((std::vector<std::string>{"restartComponent 16", "restartComponent 4"}),
              callsOf(*handler, "restartComponent"));

    const uint8 off[8] = {0};
    auto active = pointerMessage("Active", nullptr, 0);
    active->getAttributes()->setBinary(kPointerAttribute, off, 8);
    EXPECT_EQ(kResultFalse, controller->notify(active.get())) << "acted on, answered false";
    EXPECT_EQ(0, controller->isProcessingActive());
    EXPECT_EQ(kResultFalse, controller->notify(pointerMessage("Unknown", address).get()));
}

TEST_F(GenericController, ComponentStateSetsParametersFromTheStorage)
{
    connect();
    storage().setNormalized(kDrive, 0.9f);
    EXPECT_EQ(kResultOk, controller->setComponentState(nullptr));
    EXPECT_FLOAT_EQ(0.9f, static_cast<float>(controller->getParamNormalized(kDrive)));
    EXPECT_TRUE(handler->log().empty());
}

TEST_F(GenericController, PushToHostSendsWhatDiffers)
{
    connect();
    storage().setNormalized(kMode, 0.0f);
    controller->pushToHost(-1);
    EXPECT_EQ((std::vector<std::string>{"beginEdit 2", "performEdit 2 0.000000", "endEdit 2"}),
              handler->log());
    controller->pushToHost(kDrive);
    EXPECT_EQ(6u, handler->log().size());
}

TEST_F(GenericController, ViewsOnlyForTheEditorName)
{
    for (const char* name : {"editor ", "Editor", "", "other"}) {
        SCOPED_TRACE(name);
        EXPECT_EQ(nullptr, controller->createView(name));
    }
    EXPECT_EQ(nullptr, controller->createView(nullptr));
}

TEST_F(GenericController, MidiMappingOnlyWithMidiInput)
{
    ParamID id = 7;
    EXPECT_EQ(kResultFalse, controller->getMidiControllerAssignment(0, 0, 1, id));
    EXPECT_EQ(7u, id);

    effecttest::identity().midiInput = true;
    connect();
    EXPECT_EQ(kParamCount + 3 + 130, controller->getParameterCount());
    ParameterInfo info{};
    ASSERT_EQ(kResultOk, controller->getParameterInfo(kParamCount + 3, info));
    EXPECT_EQ(std::u16string(u"MIDI"), std::u16string(info.title));
    EXPECT_EQ(kResultOk, controller->getMidiControllerAssignment(0, 0, 129, id));
    EXPECT_EQ(0x20000081u, id);
    EXPECT_EQ(kResultFalse, controller->getMidiControllerAssignment(0, 0, 130, id));
}

TEST_F(GenericController, NoRepresentationWithoutTheEffectsOffer)
{
    connect();
    RepresentationInfo info{};
    std::strcpy(info.name, "Generic");
    EXPECT_EQ(kResultFalse, controller->getXmlRepresentationStream(info, nullptr));
}

} // namespace

TEST(ControllerTexts, HighBytesTravelThroughTheAnsiCodePage)
{
    char16 wide[8];
    Korvat::Vst::widenText("\x80 5\xB0", wide, 8);
    EXPECT_EQ(std::u16string(wide), u"\u20AC 5\u00B0");
    char narrow[4];
    Korvat::Vst::narrowText(u"\u20AC\u00B0\u4E00xyz", narrow, 4);
    EXPECT_STREQ(narrow, "\x80\xB0?");
}
