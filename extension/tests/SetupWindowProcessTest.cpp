// The hardware setup window in the stand-in brand host as a program, against the device emulator:
// the menu action opens it bound to the device, and a person's changes reach the device; opening it
// and the device's own changes write nothing.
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

using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;

constexpr const char* kSetup = "AudioHardwareSetupPanel";

// What the device heard but the server's request for its memory: a read, which the server makes
// after the scene it sent at the start and which may come in late.
std::vector<std::string> writesHeard(const DeviceProcess& device)
{
    std::vector<std::string> heard = device.log();
    std::erase(heard, "F0 7D 20 4C 3E 01 01 00 00 00 00 03 F7");
    return heard;
}

TEST(SetupWindowProcess, APersonSetsTheHighPassOfAllInputsAndAReverbLevelInTheRunningHost)
{
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("setupprocess").c_str(), 1);
    const std::string socket = lx62::device::testing::testSocketPath("setupprocess");
    ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    // The extension loads the initial scene (the defaults) once the device answers.
    ChildProcess host;
    // The window opens once the device has answered; the person acts well after that.
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, {"--follow",
                                                  "--run-for",
                                                  "6000",
                                                  "--action-at",
                                                  "0",
                                                  "--show-at",
                                                  "4000",
                                                  kSetup,
                                                  "hpf",
                                                  "--set-at",
                                                  "4100",
                                                  kSetup,
                                                  "hpf",
                                                  "4",
                                                  "--type-at",
                                                  "4200",
                                                  kSetup,
                                                  "reverbMatrix",
                                                  "0:-6.0",
                                                  "--set-at",
                                                  "4300",
                                                  kSetup,
                                                  "reverbMatrix",
                                                  "1",
                                                  "--show-at",
                                                  "4400",
                                                  kSetup,
                                                  "reverbMatrix",
                                                  LX62_EXTENSION_MODULE}));
    std::vector<std::string> lines;
    ASSERT_TRUE(host.waitForLine("terminate done", lines, 30000)) << joinedLines(lines);
    EXPECT_EQ(0, host.waitForExit(5000).value_or(-1));
    const auto has = [&](const std::string& line) {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    };
    EXPECT_TRUE(has("window AudioHardwareSetupPanel title \"Korvat LX62 Hardware Setup\""))
        << joinedLines(lines);
    EXPECT_TRUE(has("control hpf of AudioHardwareSetupPanel list value 2 \" 80Hz\"")) << joinedLines(lines);
    EXPECT_TRUE(has("person sets hpf of AudioHardwareSetupPanel to 4: answer 0")) << joinedLines(lines);
    EXPECT_TRUE(has("control hpf of AudioHardwareSetupPanel list value 4 \" 120Hz\"")) << joinedLines(lines);
    EXPECT_TRUE(has("control reverbMatrix of AudioHardwareSetupPanel row 0 \" Mix 1 L/R\" \"-6.00\""))
        << joinedLines(lines);
    EXPECT_TRUE(has("control reverbMatrix of AudioHardwareSetupPanel row 1 \" Mix 2 L/R\" \"0.00\" selected"))
        << joinedLines(lines);
    for (int element = 0; element < 6; ++element) {
        EXPECT_EQ("4", device.mustControl("get 4 " + std::to_string(element))) << "element " << element;
    }
    EXPECT_EQ("79", device.mustControl("get 79 0")) << "-6.00";
    EXPECT_EQ("1", device.mustControl("get 37 0")) << "the reverb goes to mix 2";
    device.stop();
    lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
    lx62::com::unregisterServer(LX62_USBBULK_MODULE);
}

class SetupWindowOnDevice : public lx62::dawhost::testing::HostOnDeviceTest
{
protected:
    SetupWindowOnDevice() : HostOnDeviceTest("setupshows") {}
};

TEST_F(SetupWindowOnDevice, OpeningWritesNothingAndOnlyThePersonsHighPassChoiceReachesEveryInput)
{
    const lx62::dawhost::testing::InitialSceneMark mark(device);
    lx62::dawhost::testing::DrivenHost host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                           {"--follow", "--run-for", "0", "--steps-from-input", LX62_EXTENSION_MODULE}));
    ASSERT_TRUE(host.waitFor("device add \"Audio Hardware Setup   \"")) << host.log();
    ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device";
    // Every value the window shows unlike its default, each input its own high-pass filter.
    const int filters[6] = {3, 1, 0, 2, 4, 1};
    for (int input = 0; input < 6; ++input) {
        device.mustControl("set 4 " + std::to_string(input) + " " + std::to_string(filters[input]));
    }
    for (const char* setting : {"set 34 0 1", "set 79 0 70", "set 80 0 60", "set 65 0 2", "set 66 0 30",
                                "set 37 0 1", "set 41 2 1", "set 100 0 1"}) {
        device.mustControl(setting);
    }
    device.mustControl("log clear");

    host.step({"--action-at", "0"});
    ASSERT_TRUE(host.showsValue(kSetup, "hpf", 3)) << "input 1's filter\n" << host.log();
    EXPECT_EQ(std::vector<std::string>{}, writesHeard(device)) << "opening the window writes nothing";

    // The device's own change of input 1 shows, and stays on input 1.
    device.mustControl("set 4 0 4");
    ASSERT_TRUE(host.showsValue(kSetup, "hpf", 4)) << host.log();
    for (int input = 1; input < 6; ++input) {
        EXPECT_EQ(std::to_string(filters[input]), device.mustControl("get 4 " + std::to_string(input)))
            << "input " << input + 1;
    }
    EXPECT_EQ(std::vector<std::string>{}, writesHeard(device)) << "a value shown writes nothing";

    // The person's choice goes to every input.
    host.step({"--set-at", "0", kSetup, "hpf", "2"});
    ASSERT_TRUE(device.waitForValue(4, 5, 2)) << host.log();
    for (int input = 0; input < 6; ++input) {
        EXPECT_EQ("2", device.mustControl("get 4 " + std::to_string(input))) << "input " << input + 1;
    }

    ::kill(host.process().pid(), SIGTERM);
    EXPECT_EQ(0, host.process().waitForExit(30000).value_or(-1)) << host.log();
}

} // namespace
