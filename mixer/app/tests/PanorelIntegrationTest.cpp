// panorel-lx62 as a person runs it, offscreen, against the device emulator and the real
// device-memory and USB bulk components: the hand-shake reaches the device in order, the window
// unmasks, follows the device away and back, writes its settings when it quits, and a second start
// hands over its scene path and ends while the first goes on; a box the hand-over brings up and a
// termination that meets it; and the reason given when the device-memory component is missing.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "server/link/SysExEncoder.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"

#include "interfaces/ModelCommand.h"
#include "platform/com/InprocServer.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <dlfcn.h>
#include <filesystem>
#include <fstream>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <thread>
#include <vector>

using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
namespace fs = std::filesystem;

namespace {

constexpr int kStepMs = 15000;

std::string message(ModelCommand type, const void* payload = nullptr, uint32_t length = 0)
{
    std::vector<uint8_t> bytes;
    lx62::server::SysExEncoder::build(type, payload, length, bytes);
    return lx62::device::toHexText(bytes);
}

std::string paramChange(uint16_t param, int32_t value)
{
    const ParamChangeCommand change{param, 0, value, 0};
    return message(ModelCommand::ParamChange, &change, sizeof change);
}

// What the device receives from the mixer's hand-shake, in order.
std::vector<std::string> handShake()
{
    static const char kEditor[] = "EDITOR\n2.1.1";
    return {message(ModelCommand::HostMode),
            message(ModelCommand::EditorInfo, kEditor, sizeof kEditor),
            message(ModelCommand::DumpRequest3),
            message(ModelCommand::VersionRequest),
            paramChange(36, 0),
            paramChange(35, 0),
            message(ModelCommand::MeterStart)};
}

// Reads the program's trace until `wanted` comes; false after `timeoutMs` or at its end.
bool waitForLine(ChildProcess& program, const std::string& wanted, std::vector<std::string>& seen,
                 int timeoutMs = kStepMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const auto left =
            std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                .count();
        if (left <= 0) {
            return false;
        }
        const std::optional<std::string> line = program.readLine(static_cast<int>(left));
        if (!line) {
            return false;
        }
        seen.push_back(*line);
        if (*line == wanted) {
            return true;
        }
    }
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

// The log up to and including the first meter start, once that has arrived.
std::vector<std::string> logUntilMeters(const DeviceProcess& device)
{
    const std::string meterStart = message(ModelCommand::MeterStart);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    while (std::chrono::steady_clock::now() < deadline) {
        std::vector<std::string> log = device.log();
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i] == meterStart) {
                log.resize(i + 1);
                return log;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return device.log();
}

class Panorel : public testing::Test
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
        const auto* info = testing::UnitTest::GetInstance()->current_test_info();
        root = fs::path(work != nullptr && *work != '\0' ? work : fs::temp_directory_path().string()) /
               (std::string("panorel-") + info->name());
        fs::remove_all(root);
        for (const char* name : {"home", "config", "data", "tmp", "scenes"}) {
            fs::create_directories(root / name);
            ::chmod((root / name).c_str(), 0700);
        }
        ::setenv("HOME", (root / "home").c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (root / "config").c_str(), 1);
        ::setenv("XDG_DATA_HOME", (root / "data").c_str(), 1);
        // Socket paths are short: the runtime folder goes where the test's folder would be too long.
        char runtimeTemplate[] = "/tmp/lx62-panorel-XXXXXX";
        ASSERT_NE(::mkdtemp(runtimeTemplate), nullptr);
        runtime = runtimeTemplate;
        ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
        ::setenv("TMPDIR", (root / "tmp").c_str(), 1);
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::setenv("LX62_TRACE_SHELL", "1", 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("panorel").c_str(), 1);
        socket = lx62::device::testing::testSocketPath("panorel");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    }

    void TearDown() override
    {
        fs::remove_all(root);
        fs::remove_all(runtime);
    }

    // Starts the program and waits until it runs unmasked on the device.
    void startRunning(ChildProcess& program)
    {
        ASSERT_TRUE(program.start(LX62_PANOREL_PROGRAM));
        std::vector<std::string> seen;
        ASSERT_TRUE(waitForLine(program, "connected", seen)) << joined(seen);
        ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joined(seen);
        EXPECT_EQ(seen.front(), "released") << "the start is in the released state";
    }

    fs::path settingsFile() const { return root / "data" / "Zelvane" / "LX Editor" / "lx62_setting.xml"; }

    // Runs the program through the shell: in `folder`, with standard error on standard output and
    // the environment assignments given.
    static bool startInShell(ChildProcess& program, const fs::path& folder, const std::string& assignments,
                             const std::vector<std::string>& arguments = {})
    {
        std::vector<std::string> shellArguments{
            "-c", "cd \"$1\" && shift && exec env " + assignments + " \"$@\" 2>&1", "sh", folder.string(),
            LX62_PANOREL_PROGRAM};
        shellArguments.insert(shellArguments.end(), arguments.begin(), arguments.end());
        return program.start("/bin/sh", shellArguments);
    }

    fs::path root;
    fs::path runtime;
    std::string socket;
};

} // namespace

TEST_F(Panorel, HandShakeUnmasksFollowsTheDeviceAwayAndBackAndQuitsWritingTheSettings)
{
    auto device = std::make_unique<DeviceProcess>();
    ASSERT_TRUE(device->start(socket));
    ChildProcess program;
    startRunning(program);
    EXPECT_EQ(logUntilMeters(*device), handShake());

    // The device goes: the emulator process ends.
    ASSERT_TRUE(device->stop().has_value());
    std::vector<std::string> seen;
    ASSERT_TRUE(waitForLine(program, "mask no-device", seen)) << joined(seen);

    // And comes back.
    device = std::make_unique<DeviceProcess>();
    ASSERT_TRUE(device->start(socket));
    ASSERT_TRUE(waitForLine(program, "connected", seen)) << joined(seen);
    ASSERT_TRUE(waitForLine(program, "mask none", seen)) << joined(seen);
    EXPECT_EQ(logUntilMeters(*device), handShake());

    // Quitting writes the settings file and stops the meters.
    ::kill(program.pid(), SIGTERM);
    ASSERT_TRUE(waitForLine(program, "settings written", seen)) << joined(seen);
    EXPECT_EQ(program.waitForExit(kStepMs), std::optional<int>(0));
    std::ifstream file(settingsFile());
    const std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("<LX62SettingFile>"), std::string::npos) << text;
    EXPECT_NE(text.find("<Dev ID=\"0\">"), std::string::npos) << text;
    EXPECT_EQ(device->log().back(), message(ModelCommand::MeterStop));
}

TEST_F(Panorel, SecondStartHandsOverItsPathAndEndsWhileTheFirstGoesOn)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    ChildProcess first;
    startRunning(first);

    const fs::path scene = root / "scenes" / "live set.LX62";
    std::ofstream(scene) << "<?xml version=\"1.0\"?>\n<LX62File/>\n";
    ChildProcess second;
    ASSERT_TRUE(second.start(LX62_PANOREL_PROGRAM, {scene.string()}));
    EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0));
    std::vector<std::string> seen;
    EXPECT_TRUE(waitForLine(first, "raise", seen)) << joined(seen);
    EXPECT_TRUE(waitForLine(first, "scene path " + scene.string(), seen)) << joined(seen);

    // A path relative to the second start's own folder arrives whole.
    ChildProcess relative;
    ASSERT_TRUE(startInShell(relative, root / "scenes", "LX62_TRACE_SHELL=", {"live set.LX62"}));
    EXPECT_EQ(relative.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_TRUE(waitForLine(first, "scene path " + scene.string(), seen)) << joined(seen);

    // Without a path it brings the running window to the front.
    ChildProcess third;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(third.start(LX62_PANOREL_PROGRAM));
    EXPECT_EQ(third.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "no path: it ends at once";
    EXPECT_TRUE(waitForLine(first, "raise", seen)) << joined(seen);

    EXPECT_FALSE(first.waitForExit(0).has_value()) << "the first instance goes on";
    ::kill(first.pid(), SIGTERM);
    EXPECT_EQ(first.waitForExit(kStepMs), std::optional<int>(0));
}

TEST_F(Panorel, BoxBroughtUpByASecondStartOutlivesItsSocketAndEndsWithATermination)
{
    DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    ChildProcess first;
    startRunning(first);

    // Not a scene file: the first instance shows "Invalid file." and waits in the box's own loop.
    const fs::path notes = root / "scenes" / "notes.lx62";
    std::ofstream(notes) << "<Notes/>\n";
    ChildProcess second;
    const auto started = std::chrono::steady_clock::now();
    ASSERT_TRUE(second.start(LX62_PANOREL_PROGRAM, {notes.string()}));
    EXPECT_EQ(second.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5))
        << "answered before the box came up";
    std::vector<std::string> seen;
    ASSERT_TRUE(waitForLine(first, "scene path " + notes.string(), seen)) << joined(seen);
    std::this_thread::sleep_for(std::chrono::milliseconds(500));

    // The session ends while nobody answers the box.
    ::kill(first.pid(), SIGTERM);
    ASSERT_TRUE(waitForLine(first, "settings written", seen)) << joined(seen);
    EXPECT_EQ(first.waitForExit(kStepMs), std::optional<int>(0));
    EXPECT_TRUE(fs::exists(settingsFile()));
}

TEST_F(Panorel, WithoutTheComponentItSaysWhyAndHowToRegisterIt)
{
    const fs::path emptyRegistry = root / "empty-registry";
    fs::create_directories(emptyRegistry);
    // A registry whose module went away after it was registered.
    const fs::path staleRegistry = root / "stale-registry";
    fs::create_directories(staleRegistry);
    const fs::path module = root / "tmp" / "Parmlink_LX62.so";
    fs::copy_file(LX62_PARMLINK_MODULE, module);
    {
        ChildProcess registration;
        ASSERT_TRUE(
            registration.start("/bin/sh", {"-c", "LX62_REGISTRY_DIR=\"$1\" exec \"$2\" \"$3\" 2>&1", "sh",
                                           staleRegistry.string(), LX62_REGSVR_PROGRAM, module.string()}));
        ASSERT_EQ(registration.waitForExit(kStepMs), std::optional<int>(0));
    }
    fs::remove(module);

    struct Case
    {
        fs::path registry;
        std::string reason;
    };
    for (const Case& c :
         {Case{emptyRegistry, "is not registered in the registry at " + emptyRegistry.string()},
          Case{staleRegistry, "could not be loaded: " + module.string()}}) {
        ChildProcess program;
        ASSERT_TRUE(startInShell(program, root, "LX62_REGISTRY_DIR='" + c.registry.string() + "'"));
        std::vector<std::string> lines;
        ASSERT_TRUE(waitForLine(program, "cannot load Parmlink.", lines)) << joined(lines);
        for (int i = 0; i < 2; ++i) {
            const std::optional<std::string> line = program.readLine(kStepMs);
            ASSERT_TRUE(line.has_value()) << joined(lines);
            lines.push_back(*line);
        }
        EXPECT_NE(lines[lines.size() - 2].find(c.reason), std::string::npos) << joined(lines);
        EXPECT_EQ(lines.back(),
                  std::string("Register it with: ") + LX62_REGSVR_PROGRAM + " " + LX62_PARMLINK_MODULE);
        // The box after it does not keep a session end waiting.
        ::kill(program.pid(), SIGTERM);
        const std::optional<int> status = program.waitForExit(kStepMs);
        ASSERT_TRUE(status.has_value());
        EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 1) << *status;
    }
}
