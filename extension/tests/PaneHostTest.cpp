// The input panes in process: the stand-in brand host's mixer channels fed by the device's ports,
// the real device-memory component against the emulator and the channel-strip plug-ins behind the
// insert editors. Panes follow the channels' ports, their controls show and write the device, the
// insert editor opens in idle, and panes go when the device goes or the extension ends.
#include "extension/CustomPane.h"
#include "extension/tests/DeviceHostFixture.h"
#include "interfaces/host/IPlugController2.h"
#include "interfaces/host/IPlugDevice.h"
#include "standins/dawhost/HostControls.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using lx62::dawhost::HostControl;
using lx62::dawhost::MixerChannel;
using lx62::extension::ZCustomPaneController;

class PaneHostTest : public lx62::extension::testing::DeviceHostFixture
{
protected:
    PaneHostTest() : DeviceHostFixture("panes", {LX62_STRIP_M_BUNDLE, LX62_STRIP_S_BUNDLE}) {}

    // The pane index the channel shows, -1 without one of the extension's panes.
    int paneOf(const std::string& channel)
    {
        MixerChannel* found = host->mixerChannel(channel);
        ZCustomPaneController* controller = found ? ZCustomPaneController::from(found->getPane()) : nullptr;
        return controller ? controller->paneIndex() : -1;
    }
    HostControl* paneControl(int pane, const char* name)
    {
        lx62::extension::PValueContainer* controls = service->paneContainer(pane);
        return controls ? HostControl::from(controls->findByName(name)) : nullptr;
    }
    // The host's port registry tells of a device port: the panes are looked at again.
    void portsChanged()
    {
        host->announcePort(u"LX62 Input 1");
        host->notifyPortRegistry(1);
    }
    std::string deviceValue(int param, int element)
    {
        return device.mustControl("get " + std::to_string(param) + " " + std::to_string(element));
    }
    // Idles until the device's value passes `check` (the server sends on its own thread).
    bool deviceReaches(int param, int element, const std::function<bool(const std::string&)>& check)
    {
        return idleUntil([&] { return check(deviceValue(param, element)); });
    }
    static bool on(const std::string& value) { return value != "0"; }
    static bool off(const std::string& value) { return value == "0"; }
};

TEST_F(PaneHostTest, InputChannelsGetThePaneOfTheEntryTheirPortsMatch)
{
    // The person adds channels to the host's mixer while the device is in use.
    host->addInputChannel("Audio 1", {u"LX62 Input 3", u"LX62 Input 4"});
    host->addInputChannel("Audio 2", {u"LX62 Input 1"});
    host->addInputChannel("Audio 3", {u"LX62 Input 1"});
    host->addInputChannel("Audio 4", {u"Other Input 1"});
    host->addMixerChannel("Group 1", false);
    ASSERT_TRUE(idleUntil([&] { return paneOf("Audio 1") >= 0; }));
    EXPECT_EQ(7, paneOf("Audio 1")) << "the pair of inputs 3 and 4";
    EXPECT_EQ(0, paneOf("Audio 2"));
    EXPECT_EQ(-1, paneOf("Audio 3")) << "the input has its pane on Audio 2";
    EXPECT_EQ(-1, paneOf("Audio 4"));
    // The pair is linked on the device (the server sends on its own thread), the single input not.
    EXPECT_TRUE(deviceReaches(lx62::extension::kChPairOnf, 2, on));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChFaderLinkOnf, 2, on));
    EXPECT_EQ("0", deviceValue(lx62::extension::kChPairOnf, 0));
    // The host showed the panes' views from the template of its generation.
    ASSERT_NE(nullptr, host->mixerChannel("Audio 1")->paneView());
    EXPECT_EQ("ZelvaneInputHardwareAndTavorin7StyleMixer",
              host->mixerChannel("Audio 1")->paneView()->getTemplate());

    // The pair's controls show the device and write it: phase to both inputs, the send to the
    // first only.
    device.mustControl("set 40 1 1");
    ASSERT_TRUE(idleUntil([&] {
        HostControl* phantom = paneControl(7, "phantomPower");
        return phantom && phantom->value() == 1;
    }));
    ASSERT_EQ(kResultOk, paneControl(7, "phaseInvert")->userSetValue(1));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChPhaseOnf, 2, on));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChPhaseOnf, 3, on));
    HostControl* send = paneControl(7, "reverbSend");
    ASSERT_FALSE(send->texts().empty()) << "the device's texts of the send level";
    ASSERT_EQ(kResultOk, send->userSetValue(20));
    EXPECT_TRUE(
        deviceReaches(lx62::extension::kChSendFxBusLevel, 2, [](const std::string& v) { return v == "20"; }));

    // Audio 1 now takes input 3 alone: the single entry, the pair unlinked, the input reset.
    host->mixerChannel("Audio 1")->setPorts({u"LX62 Input 3"});
    portsChanged();
    ASSERT_TRUE(idleUntil([&] { return paneOf("Audio 1") == 2; }));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChPairOnf, 2, off));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChPhaseOnf, 2, off));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChSendFxBusLevel, 2, off));
    EXPECT_EQ(nullptr, service->paneContainer(7));

    // Its ports no longer match any entry: it loses the pane and the input is reset.
    ASSERT_EQ(kResultOk, paneControl(2, "highPassFilter")->userSetValue(1));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChHpfOnf, 2, on));
    host->mixerChannel("Audio 1")->setPorts({u"Other Input 3"});
    portsChanged();
    ASSERT_TRUE(idleUntil([&] { return paneOf("Audio 1") == -1; }));
    EXPECT_TRUE(deviceReaches(lx62::extension::kChHpfOnf, 2, off));
    EXPECT_EQ(nullptr, service->paneContainer(2));
    EXPECT_EQ(0, paneOf("Audio 2")) << "the other pane stays";

    // A channel added later gets its pane.
    host->addInputChannel("Audio 5", {u"LX62 Input 6"});
    ASSERT_TRUE(idleUntil([&] { return paneOf("Audio 5") == 5; }));

    // A sample rate without the hardware effects rebuilds the panes: they no longer show inserts.
    const size_t panesSet = host->log().count("channel Audio 5 pane set");
    IPtr<IPlugController2> features =
        queryInterfaceAs<IPlugController2>(host->mixerChannel("Audio 5")->getPane());
    ASSERT_TRUE(features);
    EXPECT_EQ(kResultOk, features->isFeatureShown("showInserts"));
    features.reset();
    device.mustControl("rate 192000");
    ASSERT_TRUE(idleUntil([&] { return host->log().count("channel Audio 5 pane set") > panesSet; }));
    EXPECT_FALSE(service->flags().dspAvailable.load());
    EXPECT_EQ(5, paneOf("Audio 5"));
    features = queryInterfaceAs<IPlugController2>(host->mixerChannel("Audio 5")->getPane());
    EXPECT_EQ(kResultFalse, features->isFeatureShown("showInserts"));
    features.reset();

    // Another driver behaves like an unplugged device: the panes go with it.
    host->selectDriver("Some Other ASIO");
    host->idle();
    EXPECT_FALSE(service->isConnected());
    EXPECT_EQ(-1, paneOf("Audio 2"));
    EXPECT_EQ(-1, paneOf("Audio 5"));
    EXPECT_EQ(nullptr, service->paneContainer(0));
    EXPECT_TRUE(host->views().current().empty());
}

TEST_F(PaneHostTest, InsertModeAssignsTheChannelStripAndEditInsertOpensItsEditor)
{
    for (int input = 1; input <= 5; ++input) {
        host->addInputChannel("Audio " + std::to_string(input),
                              {u"LX62 Input " + std::u16string(1, char16_t(u'0' + input))});
    }
    ASSERT_TRUE(idleUntil([&] { return paneOf("Audio 5") == 4; }));
    ASSERT_NE(nullptr, service->wrappers().at(3)) << "the mono channel strip is bound";

    // Input 2: on after the patch point, with nothing inserted: the channel strip goes in.
    HostControl* mode = paneControl(1, "insertMode");
    ASSERT_EQ(0, mode->value());
    // The pane answers false: the device's report shows the mode.
    mode->userSetValue(1);
    EXPECT_TRUE(deviceReaches(lx62::extension::kChFxInsPostPatch, 1, on));
    EXPECT_EQ(0, paneControl(1, "effectType")->value());
    // The device's answer links a wrapper to the pane.
    ASSERT_TRUE(idleUntil([&] { return service->wrappers().findMarked(3, 6, 1) != nullptr; }));

    // editInsert opens the pane's editor in idle, titled with the input's number.
    ASSERT_EQ(kResultOk, paneControl(1, "editInsert")->userSetValue(1));
    EXPECT_FALSE(service->isWindowOpen(3)) << "opened only in idle";
    host->idle();
    ASSERT_TRUE(service->isWindowOpen(3));
    IPtr<lx62::dawhost::StandInWindow> editor;
    for (const auto& window : host->windows().current()) {
        if (window->getTitle() == "Korvat LX62 Channel Strip 2") {
            editor = window;
        }
    }
    ASSERT_TRUE(editor);
    EXPECT_TRUE(editor->isShown());
    EXPECT_EQ(1, paneControl(1, "editInsert")->value());
    // The person closes it: the button goes off.
    editor->close();
    EXPECT_FALSE(service->isWindowOpen(3));
    EXPECT_EQ(0, paneControl(1, "editInsert")->value());

    // Four channel-strip units: the fifth input is refused and its control shows no insert.
    for (int pane : {0, 2, 3}) {
        paneControl(pane, "insertMode")->userSetValue(2);
        EXPECT_TRUE(deviceReaches(lx62::extension::kChFxInsPrePatch, pane, on)) << "input " << pane + 1;
    }
    HostControl* fifth = paneControl(4, "insertMode");
    fifth->userSetValue(2);
    EXPECT_EQ("0", deviceValue(lx62::extension::kChFxInsPrePatch, 4));
    EXPECT_EQ(0, fifth->value()) << "a refused assignment resets the control";

    // The extension ends: its panes go.
    ASSERT_EQ(kResultOk, service->terminate());
    for (int input = 1; input <= 5; ++input) {
        EXPECT_EQ(-1, paneOf("Audio " + std::to_string(input)));
    }
    EXPECT_TRUE(host->views().current().empty());
}

TEST_F(PaneHostTest, TheDeviceEntryIsListedAndAsksForTheSetupWindow)
{
    FUnknown* entry = host->devices().findDevice("Audio Hardware Setup   ", 0);
    ASSERT_NE(nullptr, entry);
    IPtr<IPlugDevice> device = queryInterfaceAs<IPlugDevice>(entry);
    ASSERT_TRUE(device);
    EXPECT_STREQ("Hardware", device->getDeviceName());
    EXPECT_EQ(0, device->deviceOperation10());
    EXPECT_FALSE(service->isWindowOpen(0)) << "only in idle";
    host->idle();
    EXPECT_TRUE(service->isWindowOpen(0));

    // A pane's page button brings the open setup window forward and turns its page.
    host->addInputChannel("Audio 1", {u"LX62 Input 2"});
    ASSERT_TRUE(idleUntil([&] { return paneOf("Audio 1") == 1; }));
    ASSERT_EQ(kResultOk, paneControl(1, "pageReverb")->userSetValue(1));
    EXPECT_EQ(1u, host->log().count("window AudioHardwareSetupPanel to front"));
    EXPECT_EQ(0, paneControl(1, "pageReverb")->value()) << "a press: the setup window shows the page";
    std::vector<IPtr<lx62::dawhost::StandInWindow>> setup = windowsTitled("Korvat LX62 Hardware Setup");
    ASSERT_EQ(1u, setup.size());
    FUnknown* pageSelect = nullptr;
    ASSERT_EQ(kResultOk, setup.front()->getController()->findControl("pageSelect", &pageSelect));
    EXPECT_EQ(1, HostControl::from(pageSelect)->value());

    EXPECT_EQ(0, device->deviceOperation10());
    host->idle();
    EXPECT_FALSE(service->isWindowOpen(0)) << "asked again, it closes";

    // Without the window the page waits for the next one.
    ASSERT_EQ(kResultOk, paneControl(1, "pagePhones")->userSetValue(0));
    host->idle();
    setup = windowsTitled("Korvat LX62 Hardware Setup");
    ASSERT_EQ(1u, setup.size());
    ASSERT_EQ(kResultOk, setup.front()->getController()->findControl("pageSelect", &pageSelect));
    EXPECT_EQ(0, HostControl::from(pageSelect)->value());
}

} // namespace
