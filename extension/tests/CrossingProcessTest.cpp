// The device's panel and the person change one value at once, in the stand-in brand host
// lx62-dawhost with the extension module and the mono channel strip against the emulator. The
// panel's report waits on the device (`hold on`: a host that reads the device late) while the
// person's change from the pane reaches the device, or the person's change reaches the device
// first and the panel's after it. Whichever the device took last, the pane ends showing what the
// device holds, and what the host keeps of it (replugs, a project stored and loaded) leaves the
// device's whole memory as it was.
#include "protocol/ParamIds.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/HostOnDevice.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "standins/device/wire/ControlClient.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <optional>
#include <filesystem>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include <pthread.h>
#include <sched.h>
#include <unistd.h>

namespace {

namespace param = lx62::protocol::param;

using lx62::dawhost::testing::kDeviceRemoved;
using lx62::dawhost::testing::kInsertTitle;
using lx62::dawhost::testing::kPaneMade;
using lx62::dawhost::testing::kReplugAwayMs;
using lx62::device::testing::DeviceMemoryValues;
using lx62::device::testing::MemoryAddress;
using lx62::device::testing::memoryDifferences;

constexpr int kStepMs = 30000;

// One of input 1's pane controls and the device value it shows.
struct PaneValue
{
    const char* control;
    uint16_t param;
    bool ofTheStrip; // the value of the unit input 1's strip plays, else of input 1
};

struct Crossing
{
    const char* name;
    PaneValue value;
    int panel;         // what the panel sets
    int person;        // what the person sets in the pane
    bool personLast;   // the device takes the person's change after the panel's
};

void PrintTo(const Crossing& crossing, std::ostream* out)
{
    *out << crossing.name;
}

constexpr PaneValue kDrive{"driveAmount", param::FxCompDrive, true};
constexpr PaneValue kReverbSend{"reverbSend", param::ChSendFxBusLevel, false};

const Crossing kCrossings[] = {
    {"DriveThePersonsLast", kDrive, 49, 86, true},
    {"DriveThePanelsLast", kDrive, 49, 86, false},
    {"ReverbSendThePersonsLast", kReverbSend, 57, 92, true},
    {"ReverbSendThePanelsLast", kReverbSend, 57, 92, false},
};

class CrossingHost : public lx62::dawhost::testing::DrivenHostOnDeviceTest
{
protected:
    CrossingHost() : DrivenHostOnDeviceTest("crossing") {}

    void SetUp() override
    {
        DrivenHostOnDeviceTest::SetUp();
        std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(name.begin(), name.end(), '/', '-');
        project = (std::filesystem::temp_directory_path() /
                   ("crossing-" + std::to_string(::getpid()) + "-" + name + ".lx62p"))
                      .string();
    }

    void TearDown() override
    {
        std::filesystem::remove(project);
        DrivenHostOnDeviceTest::TearDown();
    }

    // The host with input 1's strip inserted and its editor open; `core`: the one processor it
    // runs on, or none.
    void startHost(std::optional<int> core = std::nullopt)
    {
        const lx62::dawhost::testing::InitialSceneMark mark(device);
        std::vector<std::string> arguments = {
            "--follow",        "--run-for",        "0",         "--steps-from-input", "--project-new",
            "song",            "--effect-module",  LX62_STRIP_M_BUNDLE, "--channel",  "LX62 Input 1",
            "--channel",       "LX62 Input 2",     LX62_EXTENSION_MODULE};
        if (core) {
            arguments.insert(arguments.begin(), {"-c", std::to_string(*core), LX62_DAWHOST_PROGRAM});
        }
        ASSERT_TRUE(host.start(core ? "/usr/bin/taskset" : LX62_DAWHOST_PROGRAM, arguments));
        ASSERT_TRUE(host.waitFor(kPaneMade, 2)) << host.log();
        ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device";
        personSets("insertMode", 1);
        ASSERT_TRUE(host.showsValue("Audio 1", "insertMode", 1, kStepMs)) << host.log();
        ASSERT_TRUE(host.stepUntil({"--set-at", "0", "Audio 1", "editInsert", "1"}, kInsertTitle)) << host.log();
        deviceHasAllTheHostSent();
    }

    void personSets(const char* control, int value)
    {
        ASSERT_TRUE(host.step({"--set-at", "0", "Audio 1", control, std::to_string(value)}));
    }

    // Everything the host sent before has reached the device: a person's change of input 2's
    // reverb send, sent after it, has.
    void deviceHasAllTheHostSent()
    {
        ++sendMark;
        ASSERT_TRUE(host.step({"--set-at", "0", "Audio 2", "reverbSend", std::to_string(sendMark)}));
        ASSERT_TRUE(device.waitForValue(param::ChSendFxBusLevel, 1, sendMark, std::chrono::milliseconds(kStepMs)))
            << host.log();
    }

    // The host has read every report the device sent before: it shows a panel change made after.
    void hostHasReadThePanel()
    {
        phaseMark = 1 - phaseMark;
        device.mustControl("set 2 0 " + std::to_string(phaseMark));
        ASSERT_TRUE(host.showsValue("Audio 1", "phaseInvert", phaseMark, kStepMs)) << host.log();
    }

    uint16_t elementOf(const PaneValue& value) const
    {
        if (!value.ofTheStrip) {
            return 0;
        }
        const int patch = device.value(param::ChFxInsPostPatch, 0);
        EXPECT_GE(patch, 1) << "input 1's strip";
        return static_cast<uint16_t>(patch - 1);
    }

    bool replug(int awayMs)
    {
        const size_t removed = host.count(kDeviceRemoved);
        const size_t opened = host.count(kInsertTitle);
        device.mustControl("unplug");
        if (!host.waitFor(kDeviceRemoved, removed + 1)) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(awayMs));
        device.mustControl("plug");
        // The strip's editor, open when the device went, opens again once the host took it back.
        return host.waitFor(kInsertTitle, opened + 1);
    }

    std::string project;
    int sendMark = 0;
    int phaseMark = 0;
};

class Crossings : public CrossingHost, public ::testing::WithParamInterface<Crossing>
{
};

TEST_P(Crossings, ThePaneEndsWhereTheDeviceIsAndWhatTheHostKeepsChangesNothing)
{
    const Crossing& c = GetParam();
    startHost();
    const uint16_t element = elementOf(c.value);
    const std::string panelSet =
        "set " + std::to_string(c.value.param) + " " + std::to_string(element) + " " + std::to_string(c.panel);

    if (c.personLast) {
        // The panel's report waits on its way while the person's change reaches the device.
        device.mustControl("hold on");
        device.mustControl(panelSet);
        personSets(c.value.control, c.person);
        ASSERT_TRUE(device.waitForValue(c.value.param, element, c.person, std::chrono::milliseconds(kStepMs)))
            << host.log();
        device.mustControl("hold off");
    } else {
        personSets(c.value.control, c.person);
        ASSERT_TRUE(device.waitForValue(c.value.param, element, c.person, std::chrono::milliseconds(kStepMs)))
            << host.log();
        device.mustControl("hold on");
        device.mustControl(panelSet);
        device.mustControl("hold off");
    }
    hostHasReadThePanel();
    const int held = device.value(c.value.param, element);
    EXPECT_EQ(c.personLast ? c.person : c.panel, held);
    EXPECT_TRUE(host.showsValue("Audio 1", c.value.control, held, kStepMs))
        << "the pane does not show the " << held << " the device holds\n"
        << host.log();

    // What the host keeps goes back to the device at every return: its memory from before.
    deviceHasAllTheHostSent();
    const DeviceMemoryValues before = device.memory();
    const std::vector<MemoryAddress> marked = {{param::ChSendFxBusLevel, 1, 0}};
    for (const int awayMs : kReplugAwayMs) {
        ASSERT_TRUE(replug(awayMs)) << host.log();
        deviceHasAllTheHostSent();
        for (const std::string& difference : memoryDifferences(before, device.memory(), marked)) {
            ADD_FAILURE() << "after a replug " << awayMs << " ms away: " << difference;
        }
    }

    // A project stored now and loaded later gives the device what it held when stored: a change
    // of input 6's send on the panel in between shows when the load's scene has arrived.
    deviceHasAllTheHostSent();
    const DeviceMemoryValues stored = device.memory();
    ASSERT_TRUE(host.step({"--project-store-at", "0", project}));
    ASSERT_TRUE(host.waitFor("project stored \"song\"", 1, kStepMs)) << host.log();
    const int send6 = device.value(param::ChSendFxBusLevel, 5);
    device.mustControl("set " + std::to_string(param::ChSendFxBusLevel) + " 5 " + std::to_string(send6 + 7));
    ASSERT_TRUE(device.waitForValue(param::ChSendFxBusLevel, 5, send6 + 7));
    const size_t activated = host.count("project activated \"song\"");
    ASSERT_TRUE(host.step({"--project-close-at", "0"}));
    ASSERT_TRUE(host.waitFor("project closed \"song\"", 1, kStepMs)) << host.log();
    ASSERT_TRUE(host.step({"--project-load-at", "0", project}));
    ASSERT_TRUE(host.waitFor("project activated \"song\"", activated + 1, kStepMs)) << host.log();
    ASSERT_TRUE(device.waitForValue(param::ChSendFxBusLevel, 5, send6, std::chrono::milliseconds(kStepMs)))
        << "the project's scene reaches the device\n"
        << host.log();
    for (const std::string& difference : memoryDifferences(stored, device.memory(), {})) {
        ADD_FAILURE() << "after the project's store and load: " << difference;
    }
}

// The same crossing as it comes, without holding the device's reports back: the person's change of
// Drive and the panel's 0 to 6 ms apart, in either order. With LX62_CROSSING_CORE the host runs on
// that one processor beside a busy loop there (a host whose receive thread is starved), and
// LX62_CROSSING_RUNS sets how many crossings are tried; the count of those after which the pane
// and the device disagree is printed and must be none.
TEST_F(CrossingHost, WithoutHoldingTheReportsThePaneEndsWhereTheDeviceIs)
{
    const char* runsText = std::getenv("LX62_CROSSING_RUNS");
    const char* coreText = std::getenv("LX62_CROSSING_CORE");
    const int runs = runsText ? std::atoi(runsText) : 4;
    std::optional<int> core;
    if (coreText) {
        core = std::atoi(coreText);
    }
    std::atomic<bool> busy{core.has_value()};
    std::thread hog;
    if (core) {
        hog = std::thread([&] {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(*core, &set);
            ::pthread_setaffinity_np(::pthread_self(), sizeof set, &set);
            while (busy.load(std::memory_order_relaxed)) {
            }
        });
    }
    struct EndHog
    {
        std::atomic<bool>& busy;
        std::thread& hog;
        ~EndHog()
        {
            busy = false;
            if (hog.joinable()) {
                hog.join();
            }
        }
    } endHog{busy, hog};

    startHost(core);
    const uint16_t unit = elementOf(kDrive);
    int disagreements = 0;
    std::string seen;
    for (int run = 0; run < runs; ++run) {
        const int was = device.value(param::FxCompDrive, unit);
        const int person = 20 + (was + 37) % 160;
        const int panel = 20 + (person + 53) % 160;
        const auto apart = std::chrono::milliseconds(run % 7);
        const auto personSetsDrive = [&] { personSets("driveAmount", person); };
        const auto panelSetsDrive = [&] {
            device.mustControl("set 44 " + std::to_string(unit) + " " + std::to_string(panel));
        };
        if (run % 2 == 0) {
            personSetsDrive();
            std::this_thread::sleep_for(apart);
            panelSetsDrive();
        } else {
            panelSetsDrive();
            std::this_thread::sleep_for(apart);
            personSetsDrive();
        }
        deviceHasAllTheHostSent();
        hostHasReadThePanel();
        const int held = device.value(param::FxCompDrive, unit);
        // What the server asks the device for after the crossing comes within this.
        if (!host.showsValue("Audio 1", "driveAmount", held, 5000)) {
            ++disagreements;
            seen += " run " + std::to_string(run) + ": device " + std::to_string(held) + " (person " +
                    std::to_string(person) + ", panel " + std::to_string(panel) + ");";
        }
    }
    std::cout << "crossings without hold: " << runs << " runs, " << disagreements
              << " with pane and device apart" << (core ? " (host on core " + std::to_string(*core) + ")" : "")
              << "\n";
    EXPECT_EQ(0, disagreements) << seen;
}

// The device hangs (it takes what it is sent and answers nothing) right after its panel's report
// of Drive, which crosses the person's change, has left it: the server's read that would settle
// the crossing reaches a device that answers nothing. During the hang the person and the panel
// change Drive again. The read is given up, the device is asked again, and the pane ends where the
// device is, follows the panel after it, and what the host keeps writes nothing new at a replug.
TEST_F(CrossingHost, AReadLostInAHangIsGivenUpAndThePaneEndsWhereTheDeviceIs)
{
    startHost();
    const uint16_t unit = elementOf(kDrive);
    const std::string setDrive = "set 44 " + std::to_string(unit) + " ";
    const auto readsReceived = [&] {
        const std::vector<std::string> log = device.log();
        return std::count_if(log.begin(), log.end(), [](const std::string& line) {
            // A read of one value, or of the whole memory.
            return line.starts_with("F0 7D 30 4C 3E 01 01") || line.starts_with("F0 7D 20 4C 3E 01 01 00 00 00 00 03");
        });
    };
    personSets("driveAmount", 120);
    ASSERT_TRUE(device.waitForValue(param::FxCompDrive, unit, 120, std::chrono::milliseconds(kStepMs)));
    const auto readsBefore = readsReceived();

    // The panel's turn and the hang in one go, before the host's read can arrive.
    lx62::device::wire::ControlSession panel;
    ASSERT_TRUE(panel.open(device.socketPath()));
    ASSERT_TRUE(panel.send({setDrive + "30", "silent on"}));
    ASSERT_TRUE(panel.reply(5000));
    ASSERT_TRUE(panel.reply(5000));
    for (int tries = 0; readsReceived() == readsBefore && tries < 500; ++tries)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_GT(readsReceived(), readsBefore) << "the host's read never reached the device\n" << host.log();
    personSets("driveAmount", 150);
    ASSERT_TRUE(device.waitForValue(param::FxCompDrive, unit, 150, std::chrono::milliseconds(kStepMs)));
    device.mustControl(setDrive + "90");
    device.mustControl("silent off");

    EXPECT_TRUE(host.showsValue("Audio 1", "driveAmount", 90, kStepMs))
        << "the pane does not show the 90 the device holds\n"
        << host.log();
    EXPECT_EQ(90, device.value(param::FxCompDrive, unit));
    device.mustControl(setDrive + "70");
    EXPECT_TRUE(host.showsValue("Audio 1", "driveAmount", 70, kStepMs)) << "a later panel turn is not shown\n"
                                                                         << host.log();

    deviceHasAllTheHostSent();
    const DeviceMemoryValues before = device.memory();
    const std::vector<MemoryAddress> marked = {{param::ChSendFxBusLevel, 1, 0}};
    ASSERT_TRUE(replug(kReplugAwayMs[0])) << host.log();
    deviceHasAllTheHostSent();
    for (const std::string& difference : memoryDifferences(before, device.memory(), marked)) {
        ADD_FAILURE() << "after a replug: " << difference;
    }
}

INSTANTIATE_TEST_SUITE_P(PaneAndPanel, Crossings, ::testing::ValuesIn(kCrossings),
                         [](const ::testing::TestParamInfo<Crossing>& info) { return info.param.name; });

} // namespace
