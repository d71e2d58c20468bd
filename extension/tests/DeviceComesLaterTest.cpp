// The stand-in brand host lx62-dawhost with the extension module started while the device is
// unplugged, which is plugged in once the host has looked for it: the device's meters run, and a
// stall after its coming is read (what its panel changed while it was silent shows in the input
// pane and the setup window once it answers again).
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/HostOnDevice.h"
#include "standins/dawhost/tests/InitialSceneMark.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <string>
#include <thread>

namespace {

using lx62::dawhost::testing::DrivenHost;

constexpr int kStepMs = 30000;

class DeviceComesLater : public lx62::dawhost::testing::DrivenHostOnDeviceTest
{
protected:
    DeviceComesLater() : DrivenHostOnDeviceTest("comeslater") {}

    // Polls the device's status until it has `line`; false once `timeoutMs` passed.
    bool statusComesTo(const std::string& line, int timeoutMs = kStepMs)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        while (device.mustControl("status").find("\n" + line + "\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return true;
    }
};

} // namespace

TEST_F(DeviceComesLater, TheMetersRunOnceItIsPluggedInAndAStallIsRead)
{
    const lx62::dawhost::testing::InitialSceneMark mark(device);
    device.mustControl("unplug");
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, {"--follow", "--run-for", "0", "--steps-from-input", "--channel",
                                                  "LX62 Input 1", LX62_EXTENSION_MODULE}));
    // The host has looked at the driver's list and found no device.
    ASSERT_TRUE(host.waitFor("driver asked:")) << host.log();
    ASSERT_TRUE(statusComesTo("meters off"));

    device.mustControl("plug");
    ASSERT_TRUE(host.waitFor("view ZelvaneInputHardwareAndTavorin7StyleMixer made")) << host.log();
    ASSERT_TRUE(mark.waitUntilArrived()) << host.log();
    EXPECT_TRUE(statusComesTo("meters on")) << device.mustControl("status");
    ASSERT_TRUE(host.step({"--action-at", "0"}));
    ASSERT_TRUE(host.waitFor("window AudioHardwareSetupPanel title")) << host.log();

    // Silent longer than the watch's second, while its panel turns input 1's phase and high-pass.
    device.mustControl("silent on");
    device.mustControl("set 2 0 1");
    device.mustControl("set 4 0 3");
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    device.mustControl("silent off");
    EXPECT_TRUE(host.showsValue("Audio 1", "phaseInvert", 1)) << host.log();
    EXPECT_TRUE(host.showsValue("AudioHardwareSetupPanel", "hpf", 3)) << host.log();
}
