// A project's whole round in real processes: the stand-in brand host lx62-dawhost with the
// extension module against the device emulator stores its project into a file, closes it and
// loads it again; the device gets the stored scene back, an effect change after storing marks the
// project changed once, and a damaged file is refused without touching the device. A project
// file whose stored scene the device would not take restores nothing, and the person is told.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "standins/dawhost/tests/ProjectFiles.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

namespace {

using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;

constexpr int kStepMs = 15000;

// Reads lines (kept in `seen`) until one starts with `prefix`.
bool waitForPrefix(ChildProcess& program, const std::string& prefix, std::vector<std::string>& seen)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    while (std::chrono::steady_clock::now() < end) {
        const std::optional<std::string> line = program.readLine(kStepMs);
        if (!line) {
            return false;
        }
        seen.push_back(*line);
        if (line->compare(0, prefix.size(), prefix) == 0) {
            return true;
        }
    }
    return false;
}

// Both servers registered, a fresh home folder and the device emulator on its own socket.
class ProjectProcess : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        home = lx62::kernel::testing::makeProcessHome(
            "projectprocess", ::testing::UnitTest::GetInstance()->current_test_info()->name());
        ASSERT_TRUE(home);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("projectprocess").c_str(), 1);
        const std::string socket = lx62::device::testing::testSocketPath("projectprocess");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket));
    }

    std::optional<lx62::kernel::testing::ProcessHome> home;
    DeviceProcess device;
};

TEST_F(ProjectProcess, StoreCloseLoadRestoresTheDeviceAndADamagedFileChangesNothing)
{
    const std::string stored = (home->root / "song.lx62p").string();
    const std::string damaged = (home->root / "damaged.lx62p").string();

    const lx62::dawhost::testing::InitialSceneMark mark(device);
    lx62::dawhost::testing::DrivenHost host;
    ASSERT_TRUE(
        host.start(LX62_DAWHOST_PROGRAM, {"--follow", "--run-for", "0", "--steps-from-input", "--action-at",
                                          "0", "--project-new", "song", LX62_EXTENSION_MODULE}));
    // The setup window opens once the device answered and took the initial scene.
    ASSERT_TRUE(host.waitFor("window AudioHardwareSetupPanel open", 1, kStepMs)) << host.log();
    ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device";
    device.mustControl("set 14 0 99");
    device.mustControl("set 66 0 44");
    // Stored once the extension has heard of both (the device reports them in order).
    ASSERT_TRUE(host.showsValue("AudioHardwareSetupPanel", "reverbTime", 44, kStepMs)) << host.log();

    ASSERT_TRUE(host.step({"--project-store-at", "0", stored}));
    ASSERT_TRUE(host.waitFor("project stored \"song\"", 1, kStepMs)) << host.log();
    device.mustControl("set 66 0 50");
    ASSERT_TRUE(host.waitFor("project changed: song", 1, kStepMs)) << host.log();
    device.mustControl("set 66 0 51");
    device.mustControl("set 14 0 3");

    const size_t activated = host.count("project activated \"song\"");
    ASSERT_TRUE(host.step({"--project-close-at", "0"}));
    ASSERT_TRUE(host.waitFor("project closed \"song\"", 1, kStepMs)) << host.log();
    ASSERT_TRUE(host.step({"--project-load-at", "0", stored}));
    ASSERT_TRUE(host.waitFor("project activated \"song\"", activated + 1, kStepMs)) << host.log();
    EXPECT_EQ(1u, host.count("project loading \"song\""));
    // The restore runs at the next idle call.
    const auto restored = [&] {
        for (int i = 0; i < 500; ++i) {
            if (device.mustControl("get 14 0") == "99" && device.mustControl("get 66 0") == "44") {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return false;
    };
    ASSERT_TRUE(host.waitFor("window AudioHardwareSetupPanel open", 2, kStepMs))
        << "open when stored: reopened";
    EXPECT_TRUE(restored()) << "level " << device.mustControl("get 14 0") << ", reverb time "
                            << device.mustControl("get 66 0");

    // A file cut short.
    {
        std::ifstream in(stored, std::ios::binary);
        std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        ASSERT_GT(bytes.size(), 100u);
        std::ofstream(damaged, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(bytes.size() / 2));
    }
    ASSERT_TRUE(host.step({"--project-load-at", "0", damaged}));
    ASSERT_TRUE(host.waitFor("project load refused: " + damaged + ": truncated", 1, kStepMs)) << host.log();
    EXPECT_EQ("99", device.mustControl("get 14 0"));
    EXPECT_EQ(1u, host.count("project loading"));
    EXPECT_EQ(1u, host.count("project changed")) << host.log();

    ::kill(host.process().pid(), SIGTERM);
    const std::optional<int> status = host.process().waitForExit(kStepMs);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(1, WEXITSTATUS(*status)) << "a project step failed";
    lx62::kernel::testing::removeProcessHome(*home);
}

TEST_F(ProjectProcess, AStoredSceneThatIsNotRestoredIsToldToThePerson)
{
    // A project file another program wrote: its "LX62" record holds bytes of no scene.
    const std::string damaged = (home->root / "damaged-scene.lx62p").string();
    lx62::dawhost::testing::writeProjectWithScene(damaged, "damaged", std::vector<uint8_t>(3000, 0x5A));

    const lx62::dawhost::testing::InitialSceneMark mark(device);
    ChildProcess host;
    std::vector<std::string> lines;
    const std::filesystem::path shots = home->root / "shots";
    ASSERT_TRUE(
        host.start(LX62_DAWHOST_PROGRAM, {"--follow", "--run-for", "0", "--steps-from-input", "--action-at",
                                          "0", "--png", shots.string(), LX62_EXTENSION_MODULE}));
    ASSERT_TRUE(waitForPrefix(host, "window AudioHardwareSetupPanel open", lines)) << joinedLines(lines);
    ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device";
    device.mustControl("set 14 0 99");
    // Loaded once the device holds the level (--steps-from-input: a step to take now).
    ASSERT_TRUE(host.send("--project-load-at\t0\t" + damaged));

    ASSERT_TRUE(waitForPrefix(host, "project activated \"damaged\"", lines)) << joinedLines(lines);
    ASSERT_TRUE(waitForPrefix(host,
                              "person warned: The LX62 mixer settings stored in this project could not "
                              "be restored",
                              lines))
        << joinedLines(lines);
    EXPECT_EQ("99", device.mustControl("get 14 0")) << "the device keeps its state";

    ::kill(host.pid(), SIGTERM);
    const std::optional<int> status = host.waitForExit(kStepMs);
    ASSERT_TRUE(status && WIFEXITED(*status));
    EXPECT_EQ(1, WEXITSTATUS(*status)) << "the project's mixer state was not restored";
    EXPECT_TRUE(std::filesystem::exists(shots / "message.png")) << "the host's message box is drawn";
    lx62::kernel::testing::removeProcessHome(*home);
}

} // namespace
