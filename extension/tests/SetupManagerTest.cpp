// The setup window's manager with a fake device memory and the stand-in host's controls: what is
// built when the host or the device memory is missing something, and what a change answers.
#include "extension/HWSetup.h"
#include "standins/dawhost/HostControls.h"
#include "standins/dawhost/HostServiceObjects.h"
#include "testsupport/FakeParmlink.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::HostControl;
using lx62::extension::ZHWSetupController;
using lx62::testsupport::FakeParmlink;

class TestManager : public lx62::extension::ZHWSetupManager
{
public:
    ILXParmlink* memory = nullptr;
    HostServices* services = nullptr;
    ServiceFlags flags;
    bool reverbOpen = false;

protected:
    ILXParmlink* setupParmlink() override { return memory; }
    HostServices* setupServices() override { return services; }
    ServiceFlags& setupFlags() override { return flags; }
    bool isReverbEditorOpen() override { return reverbOpen; }
    HostWindow* openSetupWindow() override { return nullptr; }
};

class SetupManagerTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        lx62::dawhost::addControlClasses(*locator);
        manager.services = locator.get();
        manager.memory = memory;
        // No device-memory component is registered here: the level texts cannot be read.
        lx62::extension::forgetReverbLevelTexts();
    }
    void TearDown() override
    {
        controller.reset();
        memory->Release();
    }
    void build() { controller = owned(new ZHWSetupController(locator.get(), &manager)); }
    std::vector<std::string> builtNames()
    {
        std::vector<std::string> names;
        static const char* const all[] = {
            "pageSelect0",       "pageSelect1",   "pageSelect2",  "pageSelect",
            "phonesSource0",     "phonesSource1", "reverbMatrix", "reverbLevel0",
            "reverbLevel1",      "eButton",       "reverbType",   "reverbTime",
            "reverbDestination", "inputLevel",    "hpf",          "loopBack"};
        for (const char* name : all) {
            FUnknown* found = nullptr;
            if (controller->findControl(name, &found) == kResultOk) {
                names.emplace_back(name);
            }
        }
        return names;
    }
    HostControl* control(const char* name)
    {
        FUnknown* found = nullptr;
        return controller->findControl(name, &found) == kResultOk ? HostControl::from(found) : nullptr;
    }

    IPtr<lx62::dawhost::ServiceLocator> locator = owned(new lx62::dawhost::ServiceLocator);
    FakeParmlink* memory = new FakeParmlink;
    TestManager manager;
    IPtr<ZHWSetupController> controller;
};

TEST_F(SetupManagerTest, WithoutDeviceMemoryNothingIsBuilt)
{
    manager.memory = nullptr;
    build();
    EXPECT_EQ(&controller->controls(), manager.setupControls);
    EXPECT_EQ(0, controller->controls().controlCount());
    EXPECT_TRUE(builtNames().empty());
    EXPECT_FALSE(manager.flags.reverbTimeListDue.load());
}

TEST_F(SetupManagerTest, AKindTheHostDoesNotMakeIsLeftOutAndTheRestIsBuilt)
{
    locator->withhold("control list");
    locator->withhold("matrix");
    build();
    EXPECT_EQ((std::vector<std::string>{"pageSelect0", "pageSelect1", "pageSelect2", "pageSelect",
                                        "phonesSource0", "eButton", "reverbDestination", "loopBack"}),
              builtNames());
}

TEST_F(SetupManagerTest, LevelListsStayWithoutTextsWhenTheyCannotBeRead)
{
    build();
    ASSERT_NE(nullptr, control("reverbLevel0"));
    EXPECT_TRUE(control("reverbLevel0")->texts().empty());
    EXPECT_EQ(3u, control("reverbType")->texts().size());
    EXPECT_TRUE(manager.flags.reverbTimeListDue.load()) << "the reverb-time texts come in idle";
    EXPECT_EQ(controller->reverbTimeRepresentation(), control("reverbTime")->representation());
}

TEST_F(SetupManagerTest, HighPassAnswersWithItsLastWrite)
{
    // Each input its own filter, input 1's unlike the list's first text.
    const int32_t filters[6] = {3, 1, 0, 2, 4, 1};
    for (uint16_t element = 0; element < 6; ++element) {
        memory->poke(4, element, filters[element]);
    }
    build();
    EXPECT_EQ(3, control("hpf")->value()) << "the list shows input 1's filter";
    EXPECT_TRUE(memory->writes().empty()) << "showing a value writes nothing";
    // Four inputs change; the last had the value already.
    EXPECT_EQ(kResultFalse, control("hpf")->userSetValue(1));
    std::vector<FakeParmlink::Write> expected;
    for (int element : {0, 2, 3, 4}) {
        expected.push_back({4, static_cast<uint16_t>(element), 1});
    }
    EXPECT_EQ(expected, memory->writes());
    EXPECT_EQ(kResultOk, control("hpf")->userSetValue(2));
    EXPECT_EQ(6u, memory->writes().size() - expected.size());
}

TEST_F(SetupManagerTest, UnknownTagsAndAcceptedControlsAnswerAsTheTableSays)
{
    build();
    HostParameter* any = controller->controls().findByTag(2000);
    ASSERT_NE(nullptr, any);
    EXPECT_FALSE(manager.controlChanged(any, 2004));
    EXPECT_FALSE(manager.controlChanged(any, 9999));
    EXPECT_TRUE(manager.controlChanged(any, 3000));
    EXPECT_TRUE(manager.controlChanged(any, 3100));
    EXPECT_FALSE(manager.controlChanged(nullptr, 4000));
    EXPECT_TRUE(memory->writes().empty());

    // eButton asks for the editor only when its state and the editor's differ.
    HostControl* edit = control("eButton");
    EXPECT_EQ(kResultOk, edit->userSetValue(1));
    EXPECT_TRUE(manager.flags.toggleReverbWindow.exchange(false));
    manager.reverbOpen = true;
    EXPECT_EQ(kResultFalse, edit->userSetValue(1));
    EXPECT_FALSE(manager.flags.toggleReverbWindow.load());
    EXPECT_EQ(kResultOk, edit->userSetValue(0));
    EXPECT_TRUE(manager.flags.toggleReverbWindow.load());
}

TEST_F(SetupManagerTest, APanePageButtonWithoutAWindowAsksForOneOnThatPage)
{
    manager.selectSetupPage(1);
    EXPECT_EQ(1, manager.setupTab);
    EXPECT_TRUE(manager.flags.toggleSetupWindow.exchange(false));
    manager.selectSetupPage(3);
    EXPECT_EQ(1, manager.setupTab) << "no such page";
    EXPECT_FALSE(manager.flags.toggleSetupWindow.load());
    build();
    EXPECT_EQ(1, control("pageSelect")->value());
    EXPECT_EQ(1, control("pageSelect1")->value());
}

TEST_F(SetupManagerTest, TheControllerOutlivesNoneOfItsRegistrations)
{
    build();
    ASSERT_NE(nullptr, manager.setupControls);
    controller.reset();
    EXPECT_EQ(nullptr, manager.setupControls) << "a controller that goes leaves no container behind";
}

} // namespace
