// The input panes between real processes: the stand-in brand host lx62-dawhost, with input
// channels fed by the device's ports, loads the extension module against the device emulator.
// The channels get the panes of their entries, the host builds their views once prepared, and
// the panes go when the host ends. A pane's reverb editor button shows whether the editor opened.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/HostOnDevice.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;

constexpr int kStepMs = 15000;

size_t countLines(const std::vector<std::string>& lines, const std::string& wanted)
{
    return static_cast<size_t>(std::count(lines.begin(), lines.end(), wanted));
}

TEST(PaneProcess, TheHostsInputChannelsShowThePanesOfTheirPorts)
{
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("paneprocess").c_str(), 1);
    const std::string socket = lx62::device::testing::testSocketPath("paneprocess");
    ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));

    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                           {"--follow", "--run-for", "3000", "--channel", "LX62 Input 3,LX62 Input 4",
                            "--channel", "LX62 Input 1", "--channel", "LX62 Input 1", "--set-at", "2000",
                            "Audio 1", "phaseInvert", "1", LX62_EXTENSION_MODULE}));
    std::vector<std::string> lines;
    ASSERT_TRUE(host.waitForLine("channel Audio 1 pane set", lines, kStepMs)) << joinedLines(lines);
    ASSERT_TRUE(host.waitForLine("terminate done", lines, kStepMs)) << joinedLines(lines);
    EXPECT_EQ(0, host.waitForExit(kStepMs).value_or(-1)) << joinedLines(lines);

    EXPECT_EQ(1u, countLines(lines, "mixer channel Audio 1 (input: LX62 Input 3, LX62 Input 4)"));
    EXPECT_EQ(1u, countLines(lines, "device add \"Audio Hardware Setup   \""));
    // The host's preparation of pane views, once, before the first view.
    EXPECT_EQ(1u, countLines(lines, "views prepared with the pane preparation")) << joinedLines(lines);
    // (Panes are made again once the sample rate is known: counts depend on timing.)
    EXPECT_LE(1u, countLines(lines, "channel Audio 2 pane set"));
    EXPECT_EQ(0u, countLines(lines, "channel Audio 3 pane set")) << "its input has its pane on Audio 2";
    const size_t views = countLines(lines, "view ZelvaneInputHardwareAndTavorin7StyleMixer made");
    EXPECT_LE(2u, views);
    // The person switches the pair's phase in its pane: both inputs on the device.
    EXPECT_EQ(1u, countLines(lines, "person sets phaseInvert of Audio 1 to 1: answer 0"))
        << joinedLines(lines);
    EXPECT_EQ("1", device.mustControl("get 2 2"));
    EXPECT_EQ("1", device.mustControl("get 2 3"));
    // The extension ends: every pane goes, and every view with it.
    EXPECT_EQ(countLines(lines, "channel Audio 1 pane set"),
              countLines(lines, "channel Audio 1 pane removed"));
    EXPECT_EQ(countLines(lines, "channel Audio 2 pane set"),
              countLines(lines, "channel Audio 2 pane removed"));
    EXPECT_EQ(views, countLines(lines, "view ZelvaneInputHardwareAndTavorin7StyleMixer discarded"));
    // ... by the extension as it terminates, not by the host afterwards.
    const auto terminated = std::find(lines.begin(), lines.end(), "terminate done");
    EXPECT_EQ(lines.end(), std::find(terminated, lines.end(), "channel Audio 1 pane removed"));

    lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
    lx62::com::unregisterServer(LX62_USBBULK_MODULE);
}

class PaneOnDevice : public lx62::dawhost::testing::HostOnDeviceTest
{
protected:
    PaneOnDevice() : HostOnDeviceTest("panereverb") {}
};

TEST_F(PaneOnDevice, TheReverbButtonIsOnOnlyWhileTheEditorIsOpen)
{
    const lx62::dawhost::testing::InitialSceneMark mark(device);
    // Only the hall reverb's plug-in is there.
    lx62::dawhost::testing::DrivenHost host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                           {"--follow", "--run-for", "0", "--steps-from-input", "--effect-module",
                            LX62_HALL_BUNDLE, "--channel", "LX62 Input 1", LX62_EXTENSION_MODULE}));
    ASSERT_TRUE(host.waitFor("view ZelvaneInputHardwareAndTavorin7StyleMixer made")) << host.log();
    ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device";

    // The room reverb has no editor here: the button the person pressed goes off again. The device
    // reports its changes in order, so once the pane shows the phase turned after the type, the
    // extension has the room reverb.
    device.mustControl("set 65 0 1");
    device.mustControl("set 2 0 1");
    ASSERT_TRUE(host.showsValue("Audio 1", "phaseInvert", 1)) << host.log();
    host.step({"--set-at", "0", "Audio 1", "editReverb", "1"});
    ASSERT_TRUE(host.waitFor("person sets editReverb of Audio 1 to 1")) << host.log();
    EXPECT_TRUE(host.showsValue("Audio 1", "editReverb", 0)) << host.log();
    EXPECT_EQ(0u, host.count("window ZelvaneVstEditor55 open")) << host.log();

    // The hall's editor opens: the button stays on.
    device.mustControl("set 65 0 0");
    ASSERT_TRUE(host.stepUntil({"--set-at", "0", "Audio 1", "editReverb", "1"},
                               "window ZelvaneVstEditor55 title \"Korvat LX62 Sonaris\""))
        << host.log();
    EXPECT_TRUE(host.showsValue("Audio 1", "editReverb", 1)) << host.log();

    ::kill(host.process().pid(), SIGTERM);
    EXPECT_EQ(0, host.process().waitForExit(kStepMs).value_or(-1)) << host.log();
}

} // namespace
