// The input pane against a fake device memory and the stand-in host's real controls: the input
// table, the features a pane shows, the controls it builds and the device values they show, and
// what the person's changes write.
#include "extension/CustomPane.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/HostDevices.h"
#include "standins/dawhost/HostServiceObjects.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::HostControl;
using lx62::extension::findInputEntry;
using lx62::extension::PValueContainer;
using lx62::extension::ZCustomPaneController;
using lx62::extension::ZCustomPaneManager;
using lx62::testsupport::FakeParmlink;
using Write = FakeParmlink::Write;

// The service object's side as the panes see it, with the windows a test opens.
class Manager final : public ZCustomPaneManager
{
public:
    Manager() : services(owned(new lx62::dawhost::ServiceLocator))
    {
        lx62::dawhost::addControlClasses(*services);
        memory = lx62::com::ComPtr<FakeParmlink>::adopt(new FakeParmlink);
        flags.dspAvailable = true;
    }
    ~Manager() override = default;

    ILXParmlink* paneParmlink() override { return withMemory ? memory.get() : nullptr; }
    ServiceFlags& paneFlags() override { return flags; }
    HostServices* paneServices() override { return services; }
    HostSkinRegistry* paneSkins() override { return nullptr; }
    HostWindow* paneWindow(int slot) override { return windows[static_cast<size_t>(slot)]; }
    void closePaneWindow(int slot) override
    {
        closed.push_back(slot);
        windows[static_cast<size_t>(slot)] = nullptr;
    }
    void setPaneSetupTab(int32 tab) override { setupTab = tab; }

    IPtr<lx62::dawhost::ServiceLocator> services;
    lx62::com::ComPtr<FakeParmlink> memory;
    ServiceFlags flags;
    bool withMemory = true;
    std::array<HostWindow*, 11> windows{};
    std::vector<int> closed;
    int32 setupTab = -1;
};

class CustomPaneTest : public ::testing::Test
{
protected:
    IPtr<ZCustomPaneController> pane(int32 index)
    {
        return owned(new ZCustomPaneController(manager.services, &manager, index));
    }
    static HostControl* control(ZCustomPaneController& pane, const char* name)
    {
        return HostControl::from(pane.controls().findByName(name));
    }

    Manager manager;
};

TEST(InputTable, AnInputFindsItsSingleEntryOrItsPairsEntry)
{
    struct Case
    {
        int32_t input;
        int32_t pairFlag; // -1: the read fails
        bool found;
        int32_t index;
        bool paired;
    };
    const Case cases[] = {
        {0, 0, true, 0, false},  {3, 0, true, 3, false},   {5, 0, true, 5, false}, {0, 1, true, 6, true},
        {1, 1, true, 6, true},   {2, 1, true, 7, true},    {3, 1, true, 7, true},  {5, 1, true, 8, true},
        {6, 0, false, 0, false}, {-1, 0, false, 0, false},
    };
    for (const Case& c : cases) {
        auto memory = lx62::com::ComPtr<FakeParmlink>::adopt(new FakeParmlink);
        if (c.input >= 0) {
            memory->poke(lx62::extension::kChPairOnf, static_cast<uint16_t>(c.input), c.pairFlag);
        }
        int32_t index = -5;
        bool paired = true;
        EXPECT_EQ(c.found, findInputEntry(memory.get(), c.input, index, paired)) << "input " << c.input;
        if (c.found) {
            EXPECT_EQ(c.index, index) << "input " << c.input << " pair " << c.pairFlag;
            EXPECT_EQ(c.paired, paired) << "input " << c.input;
        }
    }
    // Without a device memory the pair cannot be read: not paired.
    int32_t index = -1;
    bool paired = true;
    EXPECT_TRUE(findInputEntry(nullptr, 3, index, paired));
    EXPECT_EQ(3, index);
    EXPECT_FALSE(paired);
}

TEST_F(CustomPaneTest, TheFeatureTable)
{
    struct Case
    {
        const char* name;
        int32 pane;
        bool dsp;
        bool shown;
    };
    const Case cases[] = {
        {"hasHardwareCustomPane", 0, true, true}, {"hasInserts", 8, false, true},
        {"showSetupPhones", 3, true, true},       {"showInserts", 2, true, true},
        {"showInserts", 2, false, false},         {"showReverb", 5, true, true},
        {"showSetupReverb", 7, true, true},       {"showInputPad", 0, true, false},
        {"showPhaseInvert", 4, true, true},       {"showPhantomPower", 3, true, true},
        {"showPhantomPower", 4, true, false},     {"showPhantomPower", 5, true, false},
        {"showPhantomPower", 8, true, false},     {"showPhantomPower", 7, true, true},
        {"showHighPassFilter", 6, true, true},    {"showHighPassFilter", 4, true, false},
        {"showHighPassFilter", 5, true, false},   {"showHighPassFilter", 8, true, false},
        {"showSomethingElse", 0, true, false},
    };
    for (const Case& c : cases) {
        manager.flags.dspAvailable = c.dsp;
        IPtr<ZCustomPaneController> controller = pane(c.pane);
        EXPECT_EQ(c.shown ? kResultOk : kResultFalse, controller->isFeatureShown(c.name))
            << c.name << " on pane " << c.pane << (c.dsp ? "" : " without DSP");
    }
}

TEST_F(CustomPaneTest, ControlsAreBuiltWithTheTablesTagsAndShowTheDeviceValues)
{
    FakeParmlink& memory = *manager.memory.get();
    // Phantom power per input pair: pairs 0 and 2 on.
    memory.poke(lx62::extension::kHaP48VOnf, 0, 1);
    memory.poke(lx62::extension::kHaP48VOnf, 1, 0);
    memory.poke(lx62::extension::kHaP48VOnf, 2, 1);
    memory.poke(lx62::extension::kChPhaseOnf, 3, 1);
    memory.poke(lx62::extension::kChHpfOnf, 2, 1);
    memory.poke(lx62::extension::kChSendFxBusLevel, 1, 7);
    // Input 3: the channel strip of unit 3 after the patch point.
    memory.poke(lx62::extension::kChFxInsPostPatch, 2, 3);
    memory.poke(lx62::extension::kFxCompDrive, 2, 9);
    memory.poke(lx62::extension::kFxMorphValue, 2, 4);
    // Input 2: the lead amp before the patch point.
    memory.poke(lx62::extension::kChGtrFxInsPrePatch, 1, 1);
    memory.poke(lx62::extension::kGtrFxType, 0, 2);
    memory.poke(lx62::extension::kGtrFxLeadOutput, 0, 33);

    struct Case
    {
        int32 pane;
        const char* name;
        int32 value;
    };
    const Case cases[] = {
        {0, "phantomPower", 1}, {1, "phantomPower", 1}, {2, "phantomPower", 0}, {3, "phantomPower", 0},
        {4, "phantomPower", 1}, {5, "phantomPower", 1}, {6, "phantomPower", 1}, {7, "phantomPower", 0},
        {8, "phantomPower", 1}, {3, "phaseInvert", 1},  {2, "phaseInvert", 0},  {2, "highPassFilter", 1},
        {1, "reverbSend", 7},   {2, "insertMode", 1},   {2, "effectType", 0},   {2, "driveAmount", 9},
        {2, "morphFactor", 4},  {1, "insertMode", 2},   {1, "effectType", 3},   {1, "gleadOutputLevel", 33},
        {0, "insertMode", 0},   {0, "effectType", 0},   {0, "editInsert", 0},   {0, "editReverb", 0},
    };
    for (const Case& c : cases) {
        IPtr<ZCustomPaneController> controller = pane(c.pane);
        HostControl* shown = control(*controller, c.name);
        ASSERT_NE(nullptr, shown) << c.name << " on pane " << c.pane;
        EXPECT_EQ(c.value, shown->value()) << c.name << " on pane " << c.pane;
    }

    // Sixteen controls: tag 10006 builds nothing.
    IPtr<ZCustomPaneController> mono = pane(2);
    EXPECT_EQ(16, mono->controls().controlCount());
    EXPECT_EQ(nullptr, mono->controls().findByTag(lx62::extension::kPaneUnused));
    for (int32 tag = 10000; tag <= 10016; ++tag) {
        EXPECT_EQ(tag != 10006, mono->controls().findByTag(tag) != nullptr) << tag;
    }
    const std::vector<std::u16string> monoTypes{u"ChStrp", u"Clean", u"Crnch", u"Lead", u"Drive"};
    EXPECT_EQ(monoTypes, control(*mono, "effectType")->texts());
    // A pair offers the channel strip only.
    IPtr<ZCustomPaneController> pair = pane(7);
    EXPECT_EQ(std::vector<std::u16string>{u"ChStrp"}, control(*pair, "effectType")->texts());
    HostControl* insertMode = control(*pair, "insertMode");
    EXPECT_EQ(lx62::dawhost::ControlKind::Stepped, insertMode->kind());
    EXPECT_EQ(2, insertMode->maximum());

    // The host finds the controls by name; an unknown name answers kResultFalse.
    FUnknown* found = nullptr;
    EXPECT_EQ(kResultOk, pair->findControl("phaseInvert", &found));
    EXPECT_NE(nullptr, found);
    EXPECT_EQ(kResultFalse, pair->findControl("inputPad", &found));
}

TEST_F(CustomPaneTest, APairsPhaseWritesBothInputsHighPassAndSendTheFirstOnly)
{
    struct Case
    {
        const char* name;
        int32 value;
        std::vector<Write> writes;
    };
    const Case cases[] = {
        {"phaseInvert", 1, {{2, 2, 1}, {2, 3, 1}}},
        {"highPassFilter", 1, {{3, 2, 1}}},
        {"reverbSend", 5, {{14, 2, 5}}},
    };
    manager.memory->setRange(lx62::extension::kChSendFxBusLevel, 0, 127);
    IPtr<ZCustomPaneController> pair = pane(7);
    for (const Case& c : cases) {
        manager.memory->clearLog();
        HostControl* changed = control(*pair, c.name);
        ASSERT_NE(nullptr, changed) << c.name;
        changed->setValue(c.value, 1);
        EXPECT_EQ(c.writes, manager.memory->writes()) << c.name;
    }
    // Phantom power only shows the device's state.
    manager.memory->clearLog();
    control(*pair, "phantomPower")->setValue(1, 1);
    EXPECT_TRUE(manager.memory->writes().empty());
}

TEST_F(CustomPaneTest, InsertModeOnWithoutAnEffectAssignsTheChannelStrip)
{
    IPtr<ZCustomPaneController> controller = pane(3);
    HostControl* effectType = control(*controller, "effectType");
    ASSERT_NE(nullptr, effectType);
    effectType->setValue(2, 0);
    manager.memory->clearLog();
    control(*controller, "insertMode")->setValue(1, 1);
    const std::vector<std::string> expected{"check 0/3", "release 1/3", "assign 0/3/1"};
    std::vector<std::string> effectCalls;
    for (const std::string& call : manager.memory->calls()) {
        if (call.rfind("check", 0) == 0 || call.rfind("assign", 0) == 0 || call.rfind("release", 0) == 0) {
            effectCalls.push_back(call);
        }
    }
    EXPECT_EQ(expected, effectCalls);
    EXPECT_EQ(0, effectType->value()) << "the channel strip is shown";
}

TEST_F(CustomPaneTest, AnEffectTypeWithoutAnInsertChangesNothingAndTheListShowsWhatInsertOnPutsIn)
{
    IPtr<ZCustomPaneController> controller = pane(1);
    HostControl* effectType = control(*controller, "effectType");
    manager.memory->clearLog();
    effectType->userSetValue(3);
    EXPECT_EQ(0, effectType->value()) << "insert on puts in the channel strip, so the list shows it";
    for (const std::string& call : manager.memory->calls()) {
        EXPECT_TRUE(call.rfind("assign", 0) != 0 && call.rfind("release", 0) != 0) << call;
    }
    EXPECT_TRUE(manager.memory->writes().empty());

    // No free amp unit: the control goes back to the current type (the channel strip inserted).
    manager.memory->poke(lx62::extension::kChFxInsPrePatch, 1, 2);
    manager.memory->setEffectResource(1, 1, 256);
    effectType->userSetValue(2);
    EXPECT_EQ(0, effectType->value());
}

// What each insert knob of a mono pane (input 2) and of the pair 3-4 offers and writes, with every
// insert on its own input while input 1 holds the channel strip of unit 1.
TEST_F(CustomPaneTest, InsertKnobsAreOfferedAndActOnlyForTheEffectOnTheirOwnInput)
{
    FakeParmlink& memory = *manager.memory.get();
    struct Knob
    {
        const char* name;
        const char* feature;
        uint16_t param;
        int32 effect;
    };
    const Knob knobs[] = {
        {"driveAmount", "showDriveAmount", lx62::extension::kFxCompDrive, 0},
        {"morphFactor", "showMorphFactor", lx62::extension::kFxMorphValue, 0},
        {"gcleanOutputLevel", "showCleanOutputLevel", lx62::extension::kGtrFxCleanOutput, 1},
        {"gcrunchOutputLevel", "showCrunchOutputLevel", lx62::extension::kGtrFxCrunchOutput, 2},
        {"gleadOutputLevel", "showLeadOutputLevel", lx62::extension::kGtrFxLeadOutput, 3},
        {"gdriveOutputLevel", "showDriveOutputLevel", lx62::extension::kGtrFxDriveOutput, 4},
    };
    struct Insert
    {
        const char* what;
        int32 effect; // -1 nothing
        bool pre;
    };
    const Insert inserts[] = {{"nothing", -1, false}, {"strip post", 0, false}, {"strip pre", 0, true},
                              {"clean post", 1, false}, {"crunch pre", 2, true}, {"lead post", 3, false},
                              {"drive pre", 4, true}};
    for (const int32 paneIndex : {1, 7}) {
        const auto input = static_cast<uint16_t>(paneIndex == 1 ? 1 : 2);
        for (const Insert& insert : inserts) {
            for (uint16_t param : {lx62::extension::kChFxInsPrePatch, lx62::extension::kChFxInsPostPatch,
                                   lx62::extension::kChGtrFxInsPrePatch, lx62::extension::kChGtrFxInsPostPatch}) {
                memory.poke(param, input, 0);
            }
            memory.poke(lx62::extension::kChFxInsPostPatch, 0, 1);
            if (insert.effect == 0) {
                memory.poke(insert.pre ? lx62::extension::kChFxInsPrePatch : lx62::extension::kChFxInsPostPatch,
                            input, 2);
            } else if (insert.effect > 0) {
                memory.poke(insert.pre ? lx62::extension::kChGtrFxInsPrePatch
                                       : lx62::extension::kChGtrFxInsPostPatch,
                            input, 1);
                memory.poke(lx62::extension::kGtrFxType, 0, insert.effect - 1);
            }
            for (const Knob& knob : knobs) {
                // Unit 0 is input 1's strip, unit 1 the pane's own one; the amp's unit is 0.
                memory.poke(knob.param, 0, 50);
                memory.poke(knob.param, 1, 60);
                IPtr<ZCustomPaneController> controller = pane(paneIndex);
                const std::string where = std::string(knob.name) + " on pane " + std::to_string(paneIndex) +
                                          " with " + insert.what;
                const bool offered = knob.effect == insert.effect;
                EXPECT_EQ(offered ? kResultOk : kResultFalse, controller->isFeatureShown(knob.feature)) << where;
                HostControl* shown = control(*controller, knob.name);
                const uint16_t unit = insert.effect == 0 ? 1 : 0;
                if (offered) {
                    EXPECT_EQ(insert.effect == 0 ? 60 : 50, shown->value()) << where;
                }
                manager.memory->clearLog();
                // The list holds no device texts here: 1 is within its range.
                shown->userSetValue(1);
                const std::vector<Write> written =
                    offered ? std::vector<Write>{{knob.param, unit, 1}} : std::vector<Write>{};
                EXPECT_EQ(written, manager.memory->writes()) << where;
            }
        }
    }
}

TEST_F(CustomPaneTest, AClickOnPhantomPowerShowsTheDevicesStateAgain)
{
    manager.memory->poke(lx62::extension::kHaP48VOnf, 1, 0);
    IPtr<ZCustomPaneController> controller = pane(3);
    HostControl* phantom = control(*controller, "phantomPower");
    phantom->userSetValue(1);
    EXPECT_EQ(0, phantom->value());
    EXPECT_TRUE(manager.memory->writes().empty());
}

TEST_F(CustomPaneTest, AnEffectTypeChangeClosesAnOpenInsertEditorToReopenIt)
{
    // The channel strip before the patch point on input 1, its editor open.
    manager.memory->poke(lx62::extension::kChFxInsPrePatch, 0, 1);
    lx62::dawhost::WindowList windows(std::make_shared<lx62::dawhost::HostLog>());
    IPtr<lx62::dawhost::StandInWindow> editor = windows.open("ZelvaneVstEditor");
    manager.windows[2] = editor;
    IPtr<ZCustomPaneController> controller = pane(0);
    manager.memory->clearLog();
    control(*controller, "effectType")->userSetValue(1);
    EXPECT_EQ(std::vector<int>{2}, manager.closed);
    EXPECT_TRUE(manager.flags.reopenInsertWindow[0].load());
    std::vector<std::string> assigned;
    for (const std::string& call : manager.memory->calls()) {
        if (call.rfind("assign", 0) == 0) {
            assigned.push_back(call);
        }
    }
    EXPECT_EQ(std::vector<std::string>{"assign 1/0/0"}, assigned) << "the clean amp before the patch point";
}

TEST_F(CustomPaneTest, ButtonsAskForWindowsThroughTheFlags)
{
    IPtr<ZCustomPaneController> controller = pane(4);
    control(*controller, "editReverb")->userSetValue(1);
    EXPECT_TRUE(manager.flags.toggleReverbWindow.exchange(false));
    control(*controller, "editInsert")->userSetValue(1);
    EXPECT_TRUE(manager.flags.toggleInsertWindow[4].exchange(false));
    // Off while no editor is open: nothing to do.
    control(*controller, "editInsert")->userSetValue(0);
    EXPECT_FALSE(manager.flags.toggleInsertWindow[4].load());

    // Without a setup window the page is kept for it and the window asked for; the page buttons
    // are presses, never left lit (the setup window shows the page).
    control(*controller, "pageReverb")->userSetValue(1);
    EXPECT_EQ(1, manager.setupTab);
    EXPECT_TRUE(manager.flags.toggleSetupWindow.exchange(false));
    EXPECT_EQ(0, control(*controller, "pageReverb")->value());
    control(*controller, "pagePhones")->userSetValue(1);
    EXPECT_EQ(0, manager.setupTab);
    EXPECT_TRUE(manager.flags.toggleSetupWindow.exchange(false));
    EXPECT_EQ(0, control(*controller, "pagePhones")->value());

    // With the setup window open it comes to the front instead.
    auto log = std::make_shared<lx62::dawhost::HostLog>();
    lx62::dawhost::WindowList windows(log);
    IPtr<lx62::dawhost::StandInWindow> setup = windows.open("AudioHardwareSetupPanel");
    manager.windows[0] = setup;
    manager.setupTab = -1;
    control(*controller, "pageReverb")->userSetValue(1);
    EXPECT_EQ(1u, log->count("window AudioHardwareSetupPanel to front"));
    EXPECT_EQ(0, control(*controller, "pageReverb")->value());
    EXPECT_EQ(-1, manager.setupTab);
    EXPECT_FALSE(manager.flags.toggleSetupWindow.load());
    manager.windows[0] = nullptr;
}

TEST_F(CustomPaneTest, APaneIsForgottenWithItsControllerAndWithoutMemoryNothingIsBound)
{
    IPtr<ZCustomPaneController> controller = pane(5);
    EXPECT_EQ(&controller->controls(), manager.paneContainer(5));
    controller.reset();
    EXPECT_EQ(nullptr, manager.paneContainer(5)) << "the router must not reach the controls of a gone pane";

    manager.withMemory = false;
    IPtr<ZCustomPaneController> unbound = pane(5);
    EXPECT_EQ(0, unbound->controls().controlCount());
    EXPECT_EQ(kResultFalse, unbound->createView("HardwareCustomPane", nullptr, nullptr));
}

} // namespace
