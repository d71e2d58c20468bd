// The device moves its FX units when an effect goes in or out, in the stand-in brand host
// lx62-dawhost with the extension module and the mono channel strip against the emulator. The host
// reads the device late ("hold on": a host whose receive thread is starved): the report of a panel
// change to a unit reaches it only after the person's insert or release has moved that unit. The
// host's picture must still end as the device's memory: the pane shows the Drive its input's strip
// plays, and fast replugs, which write back what the host kept, leave the device's whole memory as
// it was.
#include "protocol/ParamIds.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/HostOnDevice.h"
#include "standins/dawhost/tests/InitialSceneMark.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace param = lx62::protocol::param;

using lx62::dawhost::testing::DrivenHost;
using lx62::dawhost::testing::kDeviceRemoved;
using lx62::dawhost::testing::kInsertTitle;
using lx62::dawhost::testing::kPaneMade;
using lx62::dawhost::testing::kReplugAwayMs;
using lx62::device::testing::DeviceMemoryValues;
using lx62::device::testing::MemoryAddress;
using lx62::device::testing::memoryDifferences;

constexpr int kStepMs = 30000;

// A person's change of a pane control.
struct PaneChange
{
    const char* pane;
    const char* control;
    int value;
};

struct UnitsMove
{
    const char* name;
    // Inserts made first, each on its own input (the newest takes unit 1).
    std::vector<const char*> inserted;
    // The panel's Drive of a unit, reported late.
    int unit;
    int drive;
    // What moves the units meanwhile.
    PaneChange action;
};

void PrintTo(const UnitsMove& move, std::ostream* out)
{
    *out << move.name;
}

const UnitsMove kMoves[] = {
    // Input 1's strip takes unit 1; the unit set on the panel moves on to unit 2.
    {"insert", {}, 0, 77, {"Audio 1", "insertMode", 1}},
    // Input 2's strip at unit 1 goes; input 1's unit, set on the panel, moves down from unit 2.
    {"release", {"Audio 1", "Audio 2"}, 1, 66, {"Audio 2", "insertMode", 0}},
};

class InsertImage : public lx62::dawhost::testing::DrivenHostOnDeviceTest,
                    public ::testing::WithParamInterface<UnitsMove>
{
protected:
    InsertImage() : DrivenHostOnDeviceTest("insertimage") {}

    void startHost()
    {
        const lx62::dawhost::testing::InitialSceneMark mark(device);
        ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                               {"--follow", "--run-for", "0", "--steps-from-input", "--effect-module",
                                LX62_STRIP_M_BUNDLE, "--channel", "LX62 Input 1", "--channel", "LX62 Input 2",
                                LX62_EXTENSION_MODULE}));
        ASSERT_TRUE(host.waitFor(kPaneMade, 2)) << host.log();
        ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device";
    }

    void personSets(const PaneChange& change)
    {
        ASSERT_TRUE(host.step({"--set-at", "0", change.pane, change.control, std::to_string(change.value)}));
    }

    // Everything the host sent before has reached the device: a person's change of input 1's
    // reverb send, sent after it, has.
    void deviceHasAllTheHostSent()
    {
        ++sendMark;
        personSets({"Audio 1", "reverbSend", sendMark});
        ASSERT_TRUE(
            device.waitForValue(param::ChSendFxBusLevel, 0, sendMark, std::chrono::milliseconds(kStepMs)))
            << host.log();
    }

    // The Drive of the unit the strip on input 1 plays.
    int deviceDriveOfInput1() const
    {
        const int patch = device.value(param::ChFxInsPostPatch, 0);
        EXPECT_GE(patch, 1);
        return device.value(param::FxCompDrive, static_cast<uint16_t>(patch - 1));
    }

    // Unplugged, and plugged in again 0 to 50 ms after the host let the device go; true once the
    // host has taken it back and linked the strip again (its editor, open when the device went,
    // opens again).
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
        return host.waitFor(kInsertTitle, opened + 1);
    }
    int sendMark = 0;
};

TEST_P(InsertImage, TheHostsPictureEndsAsTheDevicesMemoryAndReplugsChangeNothing)
{
    const UnitsMove& move = GetParam();
    startHost();
    for (const char* pane : move.inserted) {
        personSets({pane, "insertMode", 1});
        ASSERT_TRUE(host.showsValue(pane, "insertMode", 1, kStepMs)) << host.log();
    }
    deviceHasAllTheHostSent();

    // The panel's change waits on its way while the person's action moves the units.
    device.mustControl("hold on");
    device.mustControl("set 44 " + std::to_string(move.unit) + " " + std::to_string(move.drive));
    personSets(move.action);
    ASSERT_TRUE(host.showsValue(move.action.pane, move.action.control, move.action.value, kStepMs))
        << host.log();
    // The strip linked to its new unit has written what it holds.
    ASSERT_TRUE(host.stepUntil({"--set-at", "0", "Audio 1", "editInsert", "1"}, kInsertTitle)) << host.log();
    deviceHasAllTheHostSent();
    device.mustControl("hold off");
    // The host has read what was held once it shows a panel change made after it.
    device.mustControl("set 2 0 1");
    ASSERT_TRUE(host.showsValue("Audio 1", "phaseInvert", 1, kStepMs)) << host.log();

    const int drive = deviceDriveOfInput1();
    EXPECT_TRUE(host.showsValue("Audio 1", "driveAmount", drive, kStepMs))
        << "input 1's pane does not show the Drive " << drive << " its strip plays\n"
        << host.log();

    // What the host holds goes back to the device at every return: the device's memory from
    // before, nothing else.
    deviceHasAllTheHostSent();
    const DeviceMemoryValues before = device.memory();
    const std::vector<MemoryAddress> marked = {{param::ChSendFxBusLevel, 0, 0}};
    for (const int awayMs : kReplugAwayMs) {
        ASSERT_TRUE(replug(awayMs)) << host.log();
        deviceHasAllTheHostSent();
        for (const std::string& difference : memoryDifferences(before, device.memory(), marked)) {
            ADD_FAILURE() << "after a replug " << awayMs << " ms away: " << difference;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(UnitsMove, InsertImage, ::testing::ValuesIn(kMoves),
                         [](const ::testing::TestParamInfo<UnitsMove>& info) { return info.param.name; });

} // namespace
