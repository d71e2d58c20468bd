// The amp editors in the stand-in brand host, on the emulated device: the device inserts an amp on
// input 1 and picks the lead model, the input pane's edit button opens the insert's editor in the
// extension's drawn effect-editor window (below its header, at the size the editor asks), and the
// person's drag of the MASTER knob turns it up on the device and in the window's picture.
#include "platform/com/ServerRegistration.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/TestFolders.h"
#include "tools/artgen/tests/PngImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

namespace {

using lx62::artgen::test::PngImage;
using lx62::dawhost::testing::DrivenHost;
using lx62::device::testing::DeviceProcess;

constexpr int kStepMs = 20000;
// The host's version picks this template: a header 26 pixels high, the editor below it.
constexpr const char* kWindow = "ZelvaneVstEditor55";
constexpr int kEditorTop = 26;
// Device ids: the channel's amp insert before the fader, the amp model, the lead's MASTER.
constexpr int kAmpInsertPre = 175;
constexpr int kAmpType = 102;
constexpr int kLeadModel = 2;
constexpr int kLeadMaster = 146;
// The lead's MASTER knob: 69 x 74 at (202, 75), 51 frames over 0..100.
constexpr int kKnobX = 202;
constexpr int kKnobY = 75;

class VintoraBrandHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("vintorabrand").c_str(), 1);
        const std::string socket = lx62::device::testing::testSocketPath("vintorabrand");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_TRUE(device.start(socket));
        device.mustControl("set " + std::to_string(kAmpInsertPre) + " 0 0");
    }

    void TearDown() override
    {
        device.stop();
        lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
        lx62::com::unregisterServer(LX62_USBBULK_MODULE);
    }

    DeviceProcess device;
};

TEST_F(VintoraBrandHost, AnInputPaneOpensTheAmpsEditorAndItsKnobReachesTheDevice)
{
    const std::filesystem::path folder = lx62::testing::screenshotFolder() / "dawhost" / "vintora";
    std::filesystem::remove_all(folder);
    const int y = kEditorTop + kKnobY + 30;
    std::vector<std::string> args = {"-u", "DISPLAY", LX62_DAWHOST_PROGRAM, "--follow"};
    for (const char* bundle : {LX62_VINTORA_LEAD_BUNDLE, LX62_VINTORA_CRUNCH_BUNDLE, LX62_VINTORA_CLEAN_BUNDLE,
                               LX62_VINTORA_DRIVE_BUNDLE}) {
        args.insert(args.end(), {"--effect-module", bundle});
    }
    args.insert(args.end(), {"--channel", "LX62 Input 1", "--run-for", "0", "--steps-from-input",
                             LX62_EXTENSION_MODULE});
    const lx62::dawhost::testing::InitialSceneMark mark(device);
    DrivenHost host;
    ASSERT_TRUE(host.start("/usr/bin/env", args));
    // Once the input's pane is up and the take-over's scene has reached the device, the device puts an amp on input 1 and picks the lead; the pane
    // shows it before the person opens its editor.
    ASSERT_TRUE(host.waitFor(lx62::dawhost::testing::kPaneMade, 1, kStepMs)) << host.log();
    ASSERT_TRUE(mark.waitUntilArrived()) << host.log();
    device.mustControl("set " + std::to_string(kAmpInsertPre) + " 0 1");
    device.mustControl("set " + std::to_string(kAmpType) + " 0 " + std::to_string(kLeadModel));
    ASSERT_TRUE(host.showsValue("Audio 1", "effectType", kLeadModel + 1, kStepMs)) << host.log();
    ASSERT_TRUE(host.step({"--set-at", "0", "Audio 1", "editInsert", "1"}));
    const auto expectLine = [&](const std::string& wanted) {
        ASSERT_TRUE(host.waitFor(wanted, 1, kStepMs)) << wanted << "\n" << host.log();
    };
    expectLine(std::string("window ") + kWindow + " title \"Korvat LX62 Vintora - LEAD 1\"");
    expectLine(std::string("view editor of ") + kWindow + " attached at 0,26 (691 x 190)");
    // What the linked amp holds before the drag (its state went to the device when it was linked).
    const int32_t before = device.value(kLeadMaster);
    ASSERT_LE(before, 90);
    ASSERT_TRUE(host.step({"--drag-at", "0", kWindow, std::to_string(kKnobX + 31), std::to_string(y),
                           std::to_string(kKnobX + 61), std::to_string(y)}));
    // Turned up (this host's knob mode turns the knob with the pointer's angle), then pictured.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    while (device.value(kLeadMaster) <= before && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const int32_t after = device.value(kLeadMaster);
    EXPECT_GT(after, before);
    ASSERT_TRUE(host.step({"--png-at", "0", folder.string()}));
    expectLine(std::string("png ") + (folder / kWindow).string() + ".png");
    ASSERT_TRUE(host.step({"--close-at", "0", kWindow}));
    expectLine(std::string("view editor of ") + kWindow + " removed");
    ::kill(host.process().pid(), SIGTERM);
    EXPECT_EQ(0, host.process().waitForExit(kStepMs).value_or(-1));

    // The window's picture shows the knob at the device's value.
    const PngImage window((folder / kWindow).string() + ".png");
    const PngImage strip(std::string(LX62_GUITARAMP_ART_DIR) + "/lx_knb_51.png");
    ASSERT_TRUE(window.ok() && strip.ok());
    const double frame = after * 50 / 100.0;
    int differences = 0;
    for (int dy = 0; dy < 74; ++dy) {
        for (int dx = 0; dx < 69; ++dx) {
            const uint32_t art = strip.pixel(dx, static_cast<int>(std::lround(frame)) * 74 + dy);
            if (PngImage::alpha(art) == 0xFF &&
                (window.pixel(kKnobX + dx, kEditorTop + kKnobY + dy) & 0xFFFFFFu) != (art & 0xFFFFFFu)) {
                ++differences;
            }
        }
    }
    EXPECT_EQ(differences, 0) << "the MASTER knob shows frame " << frame;
}

} // namespace
