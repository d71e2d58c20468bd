// lx62-dawhost with the real extension module, as people and scripts run it.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include <sys/wait.h>

namespace {

using lx62::kernel::testing::ChildProcess;

struct HostRun
{
    std::optional<int> exitCode;
    std::vector<std::string> lines;

    bool has(const std::string& line) const
    {
        return std::find(lines.begin(), lines.end(), line) != lines.end();
    }
    bool hasPrefix(const std::string& prefix) const
    {
        return std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
            return line.compare(0, prefix.size(), prefix) == 0;
        });
    }
};

HostRun runHost(std::vector<std::string> arguments)
{
    // No device: the extension runs without one (a person's emulator on the default socket stays out).
    const char* work = std::getenv("LX62_TEST_WORK");
    const std::string socket = std::string(work ? work : "/tmp") + "/no-device.sock";
    ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    ChildProcess child;
    HostRun run;
    if (!child.start(LX62_DAWHOST_PROGRAM, arguments)) {
        return run;
    }
    while (std::optional<std::string> line = child.readLine(30000)) {
        run.lines.push_back(*line);
    }
    if (const std::optional<int> status = child.waitForExit(30000); status && WIFEXITED(*status)) {
        run.exitCode = WEXITSTATUS(*status);
    }
    return run;
}

std::filesystem::path scratch(const std::string& name)
{
    const char* base = std::getenv("LX62_TEST_WORK");
    std::filesystem::path folder =
        std::filesystem::path(base ? base : std::filesystem::temp_directory_path().string()) / name;
    std::filesystem::remove_all(folder);
    return folder;
}

TEST(DawHostCli, AHostTooOldGetsNoRegistration)
{
    const HostRun run = runHost({"--version", "Version 6.4.9", LX62_EXTENSION_MODULE});
    ASSERT_EQ(0, run.exitCode);
    EXPECT_TRUE(run.has("initialize refused"));
    EXPECT_FALSE(run.hasPrefix("localisation"));
    EXPECT_FALSE(run.hasPrefix("skin"));
    EXPECT_FALSE(run.hasPrefix("idle"));
}

TEST(DawHostCli, RunsTheExtensionsLifecycleAndReportsItsRegistrations)
{
    const std::filesystem::path skin = scratch("skin");
    const HostRun run = runHost({"--register",
                                 LX62_USBBULK_MODULE,
                                 "--register",
                                 LX62_PARMLINK_MODULE,
                                 "--idle",
                                 "3",
                                 "--refuse-terminate",
                                 "1",
                                 "--action",
                                 "--translate",
                                 "de",
                                 "Clean Output Level",
                                 "--translate",
                                 "zh",
                                 "Drive Output Level",
                                 "--plugin",
                                 LX62_TEST_LINK_BUNDLE,
                                 "--extract-skin",
                                 skin.string(),
                                 LX62_EXTENSION_MODULE});
    ASSERT_EQ(0, run.exitCode);
    for (const char* line :
         {"initialize active", "localisation custompane_strings.xml table=Custompane languages=8 texts=4",
          "skin lx62.krf items=11 templates=13", "idle add", "action add", "port add", "project add",
          "translate \"Clean Output Level\" de: Clean - Ausgang-Pegel",
          "translate \"Drive Output Level\" zh: Drive 输出电平", "state refused termination",
          "terminate refused", "terminate done", "idle remove", "action remove", "port remove",
          "project remove"}) {
        EXPECT_TRUE(run.has(line)) << line;
    }
    EXPECT_TRUE(run.hasPrefix("action \"Devices/Audio Hardware Setup   \" run: 0"));
    // Without a device the plug-in's processor still gets a device memory from the extension.
    EXPECT_TRUE(std::any_of(run.lines.begin(), run.lines.end(), [](const std::string& line) {
        return line.find("device memory from the extension's service") != std::string::npos;
    }));
    EXPECT_TRUE(run.hasPrefix("skin templates: AudioHardwareSetupPanel TabSwitch"));
    size_t files = 0;
    for (const auto& entry : std::filesystem::directory_iterator(skin)) {
        files += entry.is_regular_file() ? 1 : 0;
    }
    EXPECT_EQ(11u, files);
    EXPECT_TRUE(std::filesystem::exists(skin / "skin.xml"));
    lx62::com::unregisterServer(LX62_USBBULK_MODULE);
    lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
}

TEST(DawHostCli, BadArgumentsAreRefusedWithUsage)
{
    for (const std::vector<std::string>& arguments :
         {std::vector<std::string>{},
          {"--idle", "lots", LX62_EXTENSION_MODULE},
          {"--bogus", LX62_EXTENSION_MODULE},
          {"--name"},
          {"a.so", "b.so"},
          {"--action-at", "10", LX62_EXTENSION_MODULE},
          {"--run-for", "10", "--idle-interval", "0", LX62_EXTENSION_MODULE},
          {"--run-for", "10", "--close-at", "5", LX62_EXTENSION_MODULE},
          {"--run-for", "-1", LX62_EXTENSION_MODULE},
          {"--png-at", "5", "shots", LX62_EXTENSION_MODULE},
          {"--run-for", "10", "--click-at", "5", "AudioHardwareSetupPanel", "1", LX62_EXTENSION_MODULE},
          {"--run-for", "10", "--enter-at", "5", "AudioHardwareSetupPanel", "1", "2", LX62_EXTENSION_MODULE},
          {"--run-for", "10", "--find-at", "5", "ZelvaneVstEditor55", "1 2 3", LX62_EXTENSION_MODULE},
          {"--run-for", "10", "--find-at", "5", "ZelvaneVstEditor55", "1 x", LX62_EXTENSION_MODULE},
          {"--png"}}) {
        EXPECT_EQ(2, runHost(arguments).exitCode);
    }
    const HostRun missing = runHost({"/nonexistent/lx62_extension.so"});
    EXPECT_EQ(1, missing.exitCode);
}

TEST(DawHostCli, ShowingWithoutADisplayFailsAndTheHostClosesAsUsual)
{
    ::unsetenv("DISPLAY");
    const HostRun run = runHost({"--show", LX62_EXTENSION_MODULE});
    EXPECT_EQ(1, run.exitCode);
    EXPECT_TRUE(run.has("terminate done"));
    EXPECT_FALSE(run.has("run ended"));
}

TEST(DawHostCli, RunsForAWhileTakingItsTimedStepsAndClosesAsUsual)
{
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    // Without the device no window opens: the action only asks, and the timed close finds none.
    // The close lies past the time asked for: the run ends once it was taken.
    const HostRun run =
        runHost({"--run-for", "300", "--idle-interval", "5", "--action-at", "50", "--driver-at", "150", "",
                 "--close-at", "400", "AudioHardwareSetupPanel", LX62_EXTENSION_MODULE});
    EXPECT_EQ(0, run.exitCode);
    EXPECT_TRUE(run.has("action \"Devices/Audio Hardware Setup   \" run: 0"));
    EXPECT_TRUE(run.has("no open window AudioHardwareSetupPanel to close"));
    EXPECT_TRUE(run.has("driver selected: none"));
    EXPECT_TRUE(run.has("driver asked: none")) << "the rescan after the driver change";
    EXPECT_TRUE(run.has("run ended"));
    EXPECT_TRUE(run.has("terminate done"));
    EXPECT_FALSE(run.hasPrefix("take-over hook"));
    lx62::com::unregisterServer(LX62_USBBULK_MODULE);
    lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
}

} // namespace
