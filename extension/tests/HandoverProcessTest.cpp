// The hand-over between real processes: the device emulator, the mixer application panorel-lx62
// (offscreen) and the stand-in brand host lx62-dawhost loading the extension module. The extension
// takes the device from the running application within its wait (the application masks its
// window), gives it back when the host closes (the application unmasks), and a host killed while
// it holds the device leaves the application able to take it back.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace {

using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;
using Clock = std::chrono::steady_clock;

constexpr int kStepMs = 15000;

// Reads the program's lines until `wanted` comes: its time, or nullopt after `timeoutMs` or at
// the end of the output. Every line read is kept in `seen`.
std::optional<Clock::time_point> waitForLine(ChildProcess& program, const std::string& wanted,
                                             std::vector<std::string>& seen, int timeoutMs = kStepMs)
{
    return program.waitForLine(wanted, seen, timeoutMs);
}

class HandoverProcesses : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    void SetUp() override
    {
        const auto made = lx62::kernel::testing::makeProcessHome(
            "handover", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(made);
        home = *made;
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("LX62_TRACE_SHELL", "1", 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("handover").c_str(), 1);
        socket = lx62::device::testing::testSocketPath("handover");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket));
        ASSERT_TRUE(application.start(LX62_PANOREL_PROGRAM));
        ASSERT_TRUE(waitForLine(application, "connected", applicationLines)) << joinedLines(applicationLines);
        ASSERT_TRUE(waitForLine(application, "mask none", applicationLines)) << joinedLines(applicationLines);
    }

    void TearDown() override
    {
        ::kill(application.pid(), SIGTERM);
        application.waitForExit(kStepMs);
        lx62::kernel::testing::removeProcessHome(home);
    }

    // Starts the host, which runs until it is told to stop, and waits until its extension has
    // taken the device over; checks the time the take-over took and that the application let go.
    void startHostTakingOver()
    {
        ASSERT_TRUE(host->start(LX62_DAWHOST_PROGRAM,
                                {"--follow", "--run-for", "0", "--action-at", "0", LX62_EXTENSION_MODULE}));
        const auto asked = waitForLine(*host, "driver asked: Zelvane Korvat USB ASIO", hostLines);
        ASSERT_TRUE(asked) << joinedLines(hostLines);
        const auto taken = waitForLine(*host, "take-over hook", hostLines);
        ASSERT_TRUE(taken) << joinedLines(hostLines);
        // The extension waits up to 3000 ms for the application; it had the device before that.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(*taken - *asked).count(), 3000);
        ASSERT_TRUE(waitForLine(application, "released", applicationLines)) << joinedLines(applicationLines);
        ASSERT_TRUE(waitForLine(application, "mask blank", applicationLines))
            << joinedLines(applicationLines);
        ASSERT_TRUE(waitForLine(application, "disconnected", applicationLines))
            << joinedLines(applicationLines);
        EXPECT_TRUE(waitForLine(*host, "device add \"Audio Hardware Setup   \"", hostLines))
            << joinedLines(hostLines);
    }

    // The application drives the device again, unmasked.
    void expectApplicationBack()
    {
        EXPECT_TRUE(waitForLine(application, "acquired", applicationLines)) << joinedLines(applicationLines);
        EXPECT_TRUE(waitForLine(application, "connected", applicationLines)) << joinedLines(applicationLines);
        EXPECT_TRUE(waitForLine(application, "mask none", applicationLines)) << joinedLines(applicationLines);
    }

    lx62::kernel::testing::ProcessHome home;
    std::string socket;
    DeviceProcess device;
    ChildProcess application;
    std::unique_ptr<ChildProcess> host = std::make_unique<ChildProcess>();
    std::vector<std::string> applicationLines;
    std::vector<std::string> hostLines;
};

TEST_F(HandoverProcesses, TheHostTakesTheDeviceOpensItsWindowInIdleAndGivesItBackWhenItCloses)
{
    startHostTakingOver();
    // The menu action ran at once; the window opened once the device had answered.
    EXPECT_TRUE(waitForLine(*host, "window AudioHardwareSetupPanel open", hostLines))
        << joinedLines(hostLines);
    EXPECT_TRUE(
        waitForLine(*host, "window AudioHardwareSetupPanel title \"Korvat LX62 Hardware Setup\"", hostLines))
        << joinedLines(hostLines);

    ::kill(host->pid(), SIGTERM);
    EXPECT_TRUE(waitForLine(*host, "run stopped by a signal", hostLines)) << joinedLines(hostLines);
    EXPECT_TRUE(waitForLine(*host, "window AudioHardwareSetupPanel closed", hostLines))
        << joinedLines(hostLines);
    EXPECT_TRUE(waitForLine(*host, "device remove \"Audio Hardware Setup   \"", hostLines))
        << joinedLines(hostLines);
    EXPECT_TRUE(waitForLine(*host, "terminate done", hostLines)) << joinedLines(hostLines);
    EXPECT_EQ(host->waitForExit(kStepMs), std::optional<int>(0));
    expectApplicationBack();
}

TEST_F(HandoverProcesses, AHostKilledWhileHoldingTheDeviceLeavesItToTheApplication)
{
    startHostTakingOver();
    host->kill();
    // The hand-over mutex of a dead owner is free for the application.
    expectApplicationBack();

    // And a new host takes it over again.
    hostLines.clear();
    host = std::make_unique<ChildProcess>();
    startHostTakingOver();
    ::kill(host->pid(), SIGTERM);
    EXPECT_EQ(host->waitForExit(kStepMs), std::optional<int>(0));
    expectApplicationBack();
}

} // namespace
