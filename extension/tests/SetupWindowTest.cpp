// The hardware setup window in process against the device emulator: the stand-in brand host makes
// its controls, the extension binds them to the device memory, and a person's changes reach the
// device (read back on the emulator).
#include "extension/HWSetup.h"
#include "extension/tests/DeviceHostFixture.h"
#include "platform/com/TaskMemory.h"
#include "standins/dawhost/HostControls.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::ControlKind;
using lx62::dawhost::HostControl;
using lx62::dawhost::StandInWindow;
using lx62::extension::ZHWSetupController;

constexpr const char* kSetupTitle = "Korvat LX62 Hardware Setup";
constexpr const char* kReverbTitle = "Korvat LX62 Sonaris";

class SetupWindowTest : public lx62::extension::testing::DeviceHostFixture
{
protected:
    SetupWindowTest()
        : DeviceHostFixture("setupwindow", {LX62_HALL_BUNDLE, LX62_ROOM_BUNDLE, LX62_PLATE_BUNDLE})
    {
    }

    std::string deviceValue(int param, int element)
    {
        return device.mustControl("get " + std::to_string(param) + " " + std::to_string(element));
    }
    // The device's value is in the extension's device memory.
    bool memoryHas(uint16_t param, uint16_t element, int32_t value)
    {
        int32_t current = -1;
        return SUCCEEDED(service->getParmlink()->getValue(param, element, &current, 0)) && current == value;
    }
    void setOnDevice(uint16_t param, uint16_t element, int32_t value)
    {
        device.mustControl("set " + std::to_string(param) + " " + std::to_string(element) + " " +
                           std::to_string(value));
        ASSERT_TRUE(idleUntil([&] { return memoryHas(param, element, value); }))
            << "the device's " << param << "/" << element << " reaches the memory";
    }
    // Waits for the device to hold `value`.
    bool deviceReaches(int param, int element, int32_t value)
    {
        return idleUntil([&] { return deviceValue(param, element) == std::to_string(value); });
    }
    IPtr<StandInWindow> openSetupWindow()
    {
        service->flags().toggleSetupWindow = true;
        host->idle();
        std::vector<IPtr<StandInWindow>> open = windowsTitled(kSetupTitle);
        return open.size() == 1 ? open.front() : IPtr<StandInWindow>();
    }
    // The window's control of that name, through its controller as the host finds it.
    HostControl* control(StandInWindow& window, const char* name)
    {
        FUnknown* found = nullptr;
        if (!window.getController() || window.getController()->findControl(name, &found) != kResultOk) {
            return nullptr;
        }
        return HostControl::from(found);
    }
    std::u16string deviceText(uint16_t param, int32_t value)
    {
        lx62::com::TaskMemory<OLECHAR> text;
        if (FAILED(service->getParmlink()->valueToText(param, 0, value, text.put())) || !text.get()) {
            return {};
        }
        return reinterpret_cast<const char16_t*>(text.get());
    }
};

TEST_F(SetupWindowTest, OpensWithEveryControlBoundToTheDeviceInBuildOrder)
{
    setOnDevice(4, 0, 2);   // ChHpfFreq
    setOnDevice(41, 2, 1);  // HaInputGain of input 3
    setOnDevice(37, 0, 1);  // PatchFxSend
    setOnDevice(34, 0, 1);  // PatchAuxPhoneOutput
    setOnDevice(100, 0, 1); // PatchLoopbackMode
    setOnDevice(65, 0, 2);  // FxRevType
    setOnDevice(80, 0, 7);  // FxRevBus2Level
    IPtr<StandInWindow> window = openSetupWindow();
    ASSERT_TRUE(window);
    EXPECT_EQ("AudioHardwareSetupPanel", window->getTemplate());
    ASSERT_NE(nullptr, window->getController());

    struct Expected
    {
        const char* name;
        int32 tag;
        ControlKind kind;
        int32 value;
    };
    const Expected table[] = {
        {"pageSelect0", 2001, ControlKind::OnOff, 1},
        {"pageSelect1", 2002, ControlKind::OnOff, 0},
        {"pageSelect2", 2003, ControlKind::OnOff, 0},
        {"pageSelect", 2000, ControlKind::Stepped, 0},
        {"phonesSource0", 3000, ControlKind::Text, 0},
        {"phonesSource1", 3001, ControlKind::List, 1},
        {"reverbMatrix", 3100, ControlKind::Matrix, 0},
        {"reverbLevel0", 3101, ControlKind::List, -1},
        {"reverbLevel1", 3102, ControlKind::List, 7},
        {"eButton", 3103, ControlKind::OnOff, 0},
        {"reverbType", 3104, ControlKind::List, 2},
        {"reverbTime", 3105, ControlKind::List, -1},
        {"reverbDestination", 3106, ControlKind::Stepped, 1},
        {"inputLevel", 4001, ControlKind::List, 1},
        {"hpf", 4000, ControlKind::List, 2},
        {"loopBack", 4002, ControlKind::OnOff, 1},
    };
    lx62::extension::PValueContainer* controls = service->setupControls;
    ASSERT_NE(nullptr, controls);
    ASSERT_EQ(static_cast<int32>(std::size(table)), controls->controlCount());
    for (size_t i = 0; i < std::size(table); ++i) {
        const Expected& expected = table[i];
        SCOPED_TRACE(expected.name);
        HostControl* found = control(*window, expected.name);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(found, HostControl::from(controls->controlAt(static_cast<int32>(i)))) << "built in order";
        EXPECT_EQ(expected.tag, found->tag());
        EXPECT_EQ(expected.kind, found->kind());
        EXPECT_EQ(window->getController(), found->owner());
        if (expected.value >= 0) {
            EXPECT_EQ(expected.value, found->value());
        }
    }
    int32_t level = -1;
    ASSERT_TRUE(SUCCEEDED(service->getParmlink()->getValue(79, 0, &level, 0)));
    EXPECT_EQ(level, control(*window, "reverbLevel0")->value());
    EXPECT_EQ(u" Mix 1 L/R", control(*window, "phonesSource0")->shownText());
    EXPECT_EQ(u" 80Hz", control(*window, "hpf")->displayText());
    EXPECT_EQ(u"-10dBV", control(*window, "inputLevel")->displayText());
    EXPECT_EQ(u"Plate", control(*window, "reverbType")->displayText());
    // Attribute flags: 1 on every control, 16 on the stepped ones (set with state 0).
    EXPECT_EQ(0, control(*window, "hpf")->flag(1));
    EXPECT_EQ(-1, control(*window, "hpf")->flag(16));
    EXPECT_EQ(0, control(*window, "pageSelect")->flag(1));
    EXPECT_EQ(0, control(*window, "pageSelect")->flag(16));
    EXPECT_EQ(nullptr, control(*window, "noSuchControl"));

    // The host's other questions.
    IPtr<IPlugController2> features = queryInterfaceAs<IPlugController2>(window->getController());
    ASSERT_TRUE(features);
    for (const char* shown : {"showHeadphoneRouting", "showReverbRouting", "showMasterLevel", "showSettings",
                              "showOutputRouting"}) {
        EXPECT_EQ(kResultOk, features->isFeatureShown(shown)) << shown;
    }
    EXPECT_EQ(kResultFalse, features->isFeatureShown("showInputRouting"));
    IPtr<IPlugController3> parts = queryInterfaceAs<IPlugController3>(window->getController());
    ASSERT_TRUE(parts);
    IPlugController* part = nullptr;
    EXPECT_EQ(kResultOk, parts->getSubController("hardwareOutputs", &part));
    EXPECT_EQ(window->getController(), part);
    if (part) {
        part->release();
    }
    EXPECT_EQ(kResultFalse, parts->getSubController("hardwar", &part));
    EXPECT_EQ(nullptr, part);

    // Closing the window forgets its controls.
    window->close();
    EXPECT_EQ(nullptr, service->setupControls);
    EXPECT_FALSE(service->isWindowOpen(0));
}

TEST_F(SetupWindowTest, APersonsChangesWriteTheDevice)
{
    for (int element = 0; element < 6; ++element) {
        setOnDevice(4, static_cast<uint16_t>(element), element % 2);
    }
    for (int element = 0; element < 3; ++element) {
        setOnDevice(41, static_cast<uint16_t>(element), 0);
    }
    IPtr<StandInWindow> window = openSetupWindow();
    ASSERT_TRUE(window);

    // "hpf" shows input 1 and sets all six.
    HostControl* hpf = control(*window, "hpf");
    ASSERT_NE(nullptr, hpf);
    EXPECT_EQ(0, hpf->value());
    EXPECT_EQ(kResultOk, hpf->userSetValue(3));
    for (int element = 0; element < 6; ++element) {
        EXPECT_TRUE(deviceReaches(4, element, 3)) << "element " << element;
    }

    // "inputLevel" is input 3 only.
    HostControl* inputLevel = control(*window, "inputLevel");
    ASSERT_NE(nullptr, inputLevel);
    EXPECT_EQ(kResultOk, inputLevel->userSetValue(1));
    EXPECT_TRUE(deviceReaches(41, 2, 1));
    for (int element : {0, 1}) {
        EXPECT_EQ("0", deviceValue(41, element)) << "element " << element;
    }

    // The same value again writes nothing: the handler says so.
    EXPECT_EQ(kResultFalse, inputLevel->userSetValue(1));

    struct Written
    {
        const char* name;
        int param;
        int32 value;
    };
    for (const Written& written :
         {Written{"phonesSource1", 34, 1}, Written{"reverbType", 65, 1}, Written{"reverbDestination", 37, 1},
          Written{"loopBack", 100, 1}, Written{"reverbLevel1", 80, 5}}) {
        SCOPED_TRACE(written.name);
        HostControl* found = control(*window, written.name);
        ASSERT_NE(nullptr, found);
        EXPECT_EQ(kResultOk, found->userSetValue(written.value));
        EXPECT_TRUE(deviceReaches(written.param, 0, written.value));
    }

    // The device's own change reaches the control.
    setOnDevice(4, 0, 1);
    EXPECT_TRUE(idleUntil([&] { return hpf->value() == 1; }));
}

TEST_F(SetupWindowTest, PageButtonsSelectThePageAndTheNextWindowShowsIt)
{
    IPtr<StandInWindow> window = openSetupWindow();
    ASSERT_TRUE(window);
    HostControl* selector = control(*window, "pageSelect");
    HostControl* buttons[] = {control(*window, "pageSelect0"), control(*window, "pageSelect1"),
                              control(*window, "pageSelect2")};
    ASSERT_NE(nullptr, selector);
    auto states = [&] {
        return std::vector<int32>{buttons[0]->value(), buttons[1]->value(), buttons[2]->value()};
    };

    EXPECT_EQ(kResultOk, buttons[2]->userSetValue(1));
    EXPECT_EQ(2, selector->value());
    EXPECT_EQ((std::vector<int32>{0, 0, 1}), states());
    EXPECT_EQ(2, service->setupTab);

    // Clicked again while its page shows: the page stays, and so does its light.
    EXPECT_EQ(kResultOk, buttons[2]->userSetValue(0));
    EXPECT_EQ(2, selector->value());
    EXPECT_EQ((std::vector<int32>{0, 0, 1}), states());

    // The selector reaches 4 although there are three buttons: all off.
    for (int32 page : {3, 4}) {
        EXPECT_EQ(kResultOk, selector->userSetValue(page));
        EXPECT_EQ((std::vector<int32>{0, 0, 0}), states()) << page;
    }

    EXPECT_EQ(kResultOk, buttons[1]->userSetValue(1));
    EXPECT_EQ(1, service->setupTab);
    service->flags().toggleSetupWindow = true;
    host->idle();
    EXPECT_FALSE(window->isOpen());
    EXPECT_TRUE(windowsTitled(kSetupTitle).empty());

    IPtr<StandInWindow> next = openSetupWindow();
    ASSERT_TRUE(next);
    EXPECT_EQ(1, control(*next, "pageSelect")->value());
    EXPECT_EQ(1, control(*next, "pageSelect1")->value());
    EXPECT_EQ(0, control(*next, "pageSelect0")->value());

    // The input pane's page buttons: with the window open it comes forward on that page.
    service->selectSetupPage(0);
    EXPECT_EQ(0, control(*next, "pageSelect")->value());
    EXPECT_EQ(0, service->setupTab);
}

TEST_F(SetupWindowTest, ReverbMatrixShowsTheLevelsAndTheDestination)
{
    setOnDevice(79, 0, 10);
    setOnDevice(80, 0, 20);
    setOnDevice(37, 0, 1);
    IPtr<StandInWindow> window = openSetupWindow();
    ASSERT_TRUE(window);
    HostControl* matrix = control(*window, "reverbMatrix");
    ASSERT_NE(nullptr, matrix);
    EXPECT_EQ(2, matrix->getRowCount());
    ASSERT_NE(nullptr, matrix->definition());

    std::vector<lx62::dawhost::MatrixRow> rows = matrix->matrixRows();
    ASSERT_EQ(2u, rows.size());
    EXPECT_EQ(u" Mix 1 L/R", rows[0].name);
    EXPECT_EQ(u" Mix 2 L/R", rows[1].name);
    EXPECT_EQ(deviceText(79, 10), rows[0].value);
    EXPECT_EQ(deviceText(80, 20), rows[1].value);
    EXPECT_FALSE(rows[0].value.empty());
    EXPECT_EQ(control(*window, "reverbLevel0")->displayText(), rows[0].value) << "the level's list text";
    EXPECT_FALSE(rows[0].selected);
    EXPECT_TRUE(rows[1].selected);

    // The device's new level reaches the row, which the matrix is asked to redraw.
    const int refreshes = matrix->refreshCount(0);
    setOnDevice(79, 0, 12);
    ASSERT_TRUE(idleUntil([&] { return matrix->refreshCount(0) > refreshes; }));
    EXPECT_EQ(deviceText(79, 12), matrix->matrixRows()[0].value);

    // Picking row 0 sets reverbDestination and the device.
    EXPECT_EQ(kResultOk, matrix->userSelectRow(0));
    EXPECT_EQ(0, control(*window, "reverbDestination")->value());
    EXPECT_TRUE(deviceReaches(37, 0, 0));
    rows = matrix->matrixRows();
    EXPECT_TRUE(rows[0].selected);
    EXPECT_FALSE(rows[1].selected);
    // Even "off" selects the row.
    EXPECT_EQ(kResultOk, matrix->definition()->setState(1, "state", 0));
    EXPECT_EQ(1, control(*window, "reverbDestination")->value());

    // A typed level goes through the device's parser of the first level.
    const std::u16string typed = deviceText(79, 15);
    ASSERT_FALSE(typed.empty());
    EXPECT_EQ(kResultOk, matrix->userTypeRowText(1, typed));
    EXPECT_EQ(15, control(*window, "reverbLevel1")->value());
    EXPECT_TRUE(deviceReaches(80, 0, 15));
    EXPECT_EQ(kResultOk, matrix->userTypeRowText(1, u"no level")) << "answered OK, changing nothing";
    EXPECT_EQ(15, control(*window, "reverbLevel1")->value());

    // Asked for what the rows do not have: a clear no and no text.
    const char16* text = u"left over";
    EXPECT_EQ(kResultFalse, matrix->definition()->getText(2, "name", &text));
    EXPECT_EQ(nullptr, text);
    text = u"left over";
    EXPECT_EQ(kResultFalse, matrix->definition()->getText(0, "colour", &text));
    EXPECT_EQ(nullptr, text);
    uint8 state = 7;
    EXPECT_EQ(kResultFalse, matrix->definition()->getState(0, "value", &state));

    // The master level matrix has no rows.
    auto* controller = static_cast<ZHWSetupController*>(window->getController());
    IMatrixDef* master = controller->masterLevelMatrix();
    text = u"left over";
    EXPECT_EQ(kResultFalse, master->getText(0, "name", &text));
    EXPECT_EQ(nullptr, text);
    EXPECT_EQ(kResultFalse, master->setText(0, "value", u"0"));
    EXPECT_EQ(kResultFalse, master->getState(0, "state", &state));
    EXPECT_EQ(kResultFalse, master->setState(0, "state", 1));
}

TEST_F(SetupWindowTest, ReverbTimeListFollowsTheDeviceAndParsesTypedText)
{
    setOnDevice(66, 0, 12);
    IPtr<StandInWindow> window = openSetupWindow();
    ASSERT_TRUE(window);
    HostControl* time = control(*window, "reverbTime");
    ASSERT_NE(nullptr, time);
    EXPECT_NE(nullptr, time->representation());
    // The idle call after the build fills the texts.
    ASSERT_TRUE(idleUntil([&] { return !time->texts().empty(); }));
    int32_t minimum = 0;
    int32_t maximum = 0;
    int32_t isSigned = 0;
    ASSERT_TRUE(SUCCEEDED(service->getParmlink()->getRange(66, &minimum, &maximum, &isSigned)));
    EXPECT_EQ(static_cast<size_t>(maximum) + 1, time->texts().size());
    EXPECT_EQ(deviceText(66, 0), time->texts().front());
    EXPECT_EQ(deviceText(66, maximum), time->texts().back());
    int32_t deviceDefault = 0;
    ASSERT_TRUE(SUCCEEDED(service->getParmlink()->getDefault(66, &deviceDefault, &isSigned, 0)));
    EXPECT_TRUE(time->hasDefaultValue());
    EXPECT_EQ(static_cast<float>(deviceDefault), time->defaultValue());
    EXPECT_EQ(12, time->value());
    EXPECT_EQ(deviceText(66, 12), time->displayText()) << "the host shows its own list text";

    EXPECT_EQ(kResultOk, time->userTypeText(deviceText(66, 20)));
    EXPECT_EQ(20, time->value());
    EXPECT_TRUE(deviceReaches(66, 0, 20));
    EXPECT_EQ(kResultFalse, time->userTypeText(u"forever"));
    EXPECT_EQ(20, time->value());

    // A new room size asks for the texts again.
    time->clearTexts();
    setOnDevice(71, 0, 3);
    EXPECT_TRUE(idleUntil([&] { return !time->texts().empty(); }));
}

TEST_F(SetupWindowTest, EditButtonOpensTheReverbEditorAndGoesOffWhenItCloses)
{
    ASSERT_NE(nullptr, service->wrappers().at(0)) << "the hall reverb is bound";
    IPtr<StandInWindow> window = openSetupWindow();
    ASSERT_TRUE(window);
    HostControl* edit = control(*window, "eButton");
    ASSERT_NE(nullptr, edit);
    EXPECT_EQ(kResultOk, edit->userSetValue(1));
    host->idle();
    std::vector<IPtr<StandInWindow>> editors = windowsTitled(kReverbTitle);
    ASSERT_EQ(1u, editors.size());
    EXPECT_EQ(1, edit->value());

    // The person closes the editor: the button goes off without telling anyone.
    editors.front()->close();
    EXPECT_EQ(0, edit->value());
    host->idle();
    EXPECT_TRUE(windowsTitled(kReverbTitle).empty());

    // Switching off while no editor is open asks nothing.
    EXPECT_EQ(kResultFalse, edit->userSetValue(0));

    // A window built while the editor is open shows the button on.
    EXPECT_EQ(kResultOk, edit->userSetValue(1));
    host->idle();
    ASSERT_EQ(1u, windowsTitled(kReverbTitle).size());
    service->flags().toggleSetupWindow = true;
    host->idle();
    IPtr<StandInWindow> next = openSetupWindow();
    ASSERT_TRUE(next);
    EXPECT_EQ(1, control(*next, "eButton")->value());
    EXPECT_EQ(kResultOk, control(*next, "eButton")->userSetValue(0));
    host->idle();
    EXPECT_TRUE(windowsTitled(kReverbTitle).empty());
}

} // namespace
