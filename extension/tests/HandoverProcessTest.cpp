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
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <vector>

namespace {

using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
using Clock = std::chrono::steady_clock;
namespace fs = std::filesystem;

constexpr int kStepMs = 15000;

struct Line
{
    std::string text;
    Clock::time_point at;
};

// Reads the program's lines until `wanted` comes: its time, or nullopt after `timeoutMs` or at
// the end of the output. Every line read is kept in `seen`.
std::optional<Clock::time_point> waitForLine(ChildProcess& program, const std::string& wanted,
                                             std::vector<Line>& seen, int timeoutMs = kStepMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count();
        if (left <= 0) {
            return std::nullopt;
        }
        const std::optional<std::string> line = program.readLine(static_cast<int>(left));
        if (!line) {
            return std::nullopt;
        }
        seen.push_back({*line, Clock::now()});
        if (*line == wanted) {
            return seen.back().at;
        }
    }
}

std::string joined(const std::vector<Line>& lines)
{
    std::string text;
    for (const Line& line : lines) {
        text += line.text + "\n";
    }
    return text;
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
        const char* work = std::getenv("LX62_TEST_WORK");
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(work && *work ? work : fs::temp_directory_path().string()) /
               (std::string("handover-") + info->name());
        fs::remove_all(root);
        for (const char* name : {"home", "config", "data", "tmp"}) {
            fs::create_directories(root / name);
            ::chmod((root / name).c_str(), 0700);
        }
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        char runtimeTemplate[] = "/tmp/lx62-handover-XXXXXX";
        ASSERT_NE(::mkdtemp(runtimeTemplate), nullptr);
        runtime = runtimeTemplate;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("LX62_TRACE_SHELL", "1", 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("handover").c_str(), 1);
        socket = lx62::device::testing::testSocketPath("handover");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket));
        ASSERT_TRUE(application.start(LX62_PANOREL_PROGRAM));
        ASSERT_TRUE(waitForLine(application, "connected", applicationLines)) << joined(applicationLines);
        ASSERT_TRUE(waitForLine(application, "mask none", applicationLines)) << joined(applicationLines);
    }

    void TearDown() override
    {
        ::kill(application.pid(), SIGTERM);
        application.waitForExit(kStepMs);
        fs::remove_all(root);
        fs::remove_all(runtime);
    }

    // Starts the host, which runs until it is told to stop, and waits until its extension has
    // taken the device over; checks the time the take-over took and that the application let go.
    void startHostTakingOver()
    {
        ASSERT_TRUE(host->start(LX62_DAWHOST_PROGRAM,
                                {"--follow", "--run-for", "0", "--action-at", "0", LX62_EXTENSION_MODULE}));
        const auto asked = waitForLine(*host, "driver asked: Zelvane Korvat USB ASIO", hostLines);
        ASSERT_TRUE(asked) << joined(hostLines);
        const auto taken = waitForLine(*host, "take-over hook", hostLines);
        ASSERT_TRUE(taken) << joined(hostLines);
        // The extension waits up to 3000 ms for the application; it had the device before that.
        EXPECT_LT(std::chrono::duration_cast<std::chrono::milliseconds>(*taken - *asked).count(), 3000);
        ASSERT_TRUE(waitForLine(application, "released", applicationLines)) << joined(applicationLines);
        ASSERT_TRUE(waitForLine(application, "mask blank", applicationLines)) << joined(applicationLines);
        ASSERT_TRUE(waitForLine(application, "disconnected", applicationLines)) << joined(applicationLines);
        EXPECT_TRUE(waitForLine(*host, "device add \"Audio Hardware Setup   \"", hostLines))
            << joined(hostLines);
    }

    // The application drives the device again, unmasked.
    void expectApplicationBack()
    {
        EXPECT_TRUE(waitForLine(application, "acquired", applicationLines)) << joined(applicationLines);
        EXPECT_TRUE(waitForLine(application, "connected", applicationLines)) << joined(applicationLines);
        EXPECT_TRUE(waitForLine(application, "mask none", applicationLines)) << joined(applicationLines);
    }

    fs::path root;
    fs::path runtime;
    std::string socket;
    DeviceProcess device;
    ChildProcess application;
    std::unique_ptr<ChildProcess> host = std::make_unique<ChildProcess>();
    std::vector<Line> applicationLines;
    std::vector<Line> hostLines;
};

TEST_F(HandoverProcesses, TheHostTakesTheDeviceOpensItsWindowInIdleAndGivesItBackWhenItCloses)
{
    startHostTakingOver();
    // The menu action ran at once; the window opened once the device had answered.
    EXPECT_TRUE(waitForLine(*host, "window AudioHardwareSetupPanel open", hostLines)) << joined(hostLines);
    EXPECT_TRUE(
        waitForLine(*host, "window AudioHardwareSetupPanel title \"Korvat LX62 Hardware Setup\"", hostLines))
        << joined(hostLines);

    ::kill(host->pid(), SIGTERM);
    EXPECT_TRUE(waitForLine(*host, "run stopped by a signal", hostLines)) << joined(hostLines);
    EXPECT_TRUE(waitForLine(*host, "window AudioHardwareSetupPanel closed", hostLines)) << joined(hostLines);
    EXPECT_TRUE(waitForLine(*host, "device remove \"Audio Hardware Setup   \"", hostLines))
        << joined(hostLines);
    EXPECT_TRUE(waitForLine(*host, "terminate done", hostLines)) << joined(hostLines);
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
