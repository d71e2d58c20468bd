// A person at the input panes of the stand-in brand host lx62-dawhost (--show) on a real X server,
// with and without a window manager (openbox on the same private Xvfb), through XTest: in every
// mono input's pane the insert goes after and before the patch point with the stepper, and every
// amp type is chosen in the effect list, with the keys (Down, Up, Return) and with the mouse, and the
// strip again. The device keeps what the person chose (the amp at the position shown, no strip),
// and the list shows it.
#include "protocol/ParamIds.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "testsupport/Eventually.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would break the test framework's headers.
#include "standins/dawhost/tests/HostOnDesk.h"

namespace {

namespace param = lx62::protocol::param;

constexpr const char* kPaneTemplate = "ZelvaneInputHardwareAndTavorin7StyleMixer";
constexpr int kInputs = 6;
// The pane's insert stepper (its left half steps down, its right half up) and effect list; the list
// opens below itself, a row of 16 pixels for each of its five texts.
constexpr int kStepDown[2] = {40, 127};
constexpr int kStepUp[2] = {140, 127};
constexpr int kList[2] = {48, 151};
constexpr int kListRowTop = 161;
constexpr int kListRow = 16;

using lx62::dawhost::testing::Desk;

class PaneEffectListPerson : public lx62::dawhost::testing::HostOnDeskTest
{
protected:
    PaneEffectListPerson() : HostOnDeskTest("panelistperson") {}

    void SetUp() override
    {
        HostOnDeskTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        const lx62::dawhost::testing::InitialSceneMark mark(device);
        std::vector<std::string> arguments = {"--follow", "--show", "--run-for", "0", "--steps-from-input"};
        for (const char* effect : {LX62_STRIP_M_BUNDLE, LX62_CLEAN_BUNDLE, LX62_CRUNCH_BUNDLE,
                                   LX62_LEAD_BUNDLE, LX62_DRIVE_BUNDLE}) {
            arguments.insert(arguments.end(), {"--effect-module", effect});
        }
        for (int input = 1; input <= kInputs; ++input) {
            arguments.insert(arguments.end(), {"--channel", "LX62 Input " + std::to_string(input)});
        }
        arguments.push_back(LX62_EXTENSION_MODULE);
        ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, arguments));
        ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device\n" << host.log();
        // Unlike the defaults: the amp's type, and each input's reverb send and phase.
        device.mustControl("set 102 0 3");
        for (int input = 0; input < kInputs; ++input) {
            device.mustControl("set 14 " + std::to_string(input) + " " + std::to_string(20 + input));
            device.mustControl("set 2 " + std::to_string(input) + " 1");
        }
        for (int input = 0; input < kInputs; ++input) {
            ASSERT_TRUE(host.showsValue(channel(input), "phaseInvert", 1)) << host.log();
        }
    }

    void TearDown() override
    {
        if (host.process().pid() > 0) {
            ::kill(host.process().pid(), SIGTERM);
            host.process().waitForExit(10000);
        }
        HostOnDeskTest::TearDown();
    }

    static std::string channel(int input) { return "Audio " + std::to_string(input + 1); }

    // The pane's window once it shows (the panes are made again when the device's rate is known).
    ::Window pane(int input)
    {
        // Titled with its channel's name.
        const std::string title = channel(input);
        ::Window window = 0;
        for (int tries = 0; tries < 500 && !lx62::xtest::viewable(person.display(), window); ++tries) {
            window = person.topLevel(title);
            if (!lx62::xtest::viewable(person.display(), window)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return window;
    }

    void clickAt(int input, const int* at)
    {
        const ::Window window = pane(input);
        ASSERT_NE(0u, window) << "the pane of " << channel(input) << " shows";
        person.moveTo(window, at[0], at[1]);
        person.click();
        ASSERT_TRUE(
            host.waitFor("person presses " + std::string(kPaneTemplate) + " " + std::to_string(at[0]) + "," +
                             std::to_string(at[1]) + " button 1",
                         host.count("person presses " + std::string(kPaneTemplate) + " " +
                                    std::to_string(at[0]) + "," + std::to_string(at[1]) + " button 1") +
                             1,
                         10000))
            << host.log();
    }

    void key(KeySym sym, const std::string& name)
    {
        const std::string line = "person keys " + std::string(kPaneTemplate) + " " + name;
        const size_t before = host.count(line);
        person.key(sym);
        ASSERT_TRUE(host.waitFor(line, before + 1, 10000)) << host.log();
    }

    // The person chooses `type` (0 strip, 1 clean, 2 crunch, 3 lead, 4 drive) in the list that
    // shows `shown`: with the keys, or with a click on its text.
    void choose(int input, int shown, int type, bool keys)
    {
        clickAt(input, kList);
        if (keys) {
            for (int i = shown; i < type; ++i) {
                key(XK_Down, "Down");
            }
            for (int i = type; i < shown; ++i) {
                key(XK_Up, "Up");
            }
            key(XK_Return, "Return");
        } else {
            const int row[2] = {kList[0], kListRowTop + kListRow * type + kListRow / 2};
            clickAt(input, row);
        }
    }

    // The device holds the insert of `type` at `position` (1 after the patch point, 2 before) on the
    // input and nothing else there, and the pane shows it.
    void expectInserted(int input, int type, int position, const std::string& how)
    {
        const auto element = static_cast<uint16_t>(input);
        const int ampAt = position == 1 ? param::ChGtrFxInsPostPatch : param::ChGtrFxInsPrePatch;
        const int stripAt = position == 1 ? param::ChFxInsPostPatch : param::ChFxInsPrePatch;
        if (type > 0) {
            EXPECT_TRUE(device.waitForValue(param::GtrFxType, 0, type - 1)) << how;
            EXPECT_TRUE(device.waitForValue(static_cast<uint16_t>(ampAt), element, 1)) << how;
        } else {
            EXPECT_TRUE(device.waitForValue(static_cast<uint16_t>(ampAt), element, 0)) << how;
        }
        EXPECT_TRUE(host.showsValue(channel(input), "effectType", type)) << how << "\n" << host.log();
        EXPECT_TRUE(host.showsValue(channel(input), "insertMode", position)) << how;
        // Past the device's answer to what the person chose: the host has nothing more to do.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
        EXPECT_EQ(type > 0 ? 1 : 0, device.value(static_cast<uint16_t>(ampAt), element)) << how;
        EXPECT_EQ(type > 0, device.value(static_cast<uint16_t>(stripAt), element) == 0) << how;
        EXPECT_EQ(
            0, device.value(position == 1 ? param::ChGtrFxInsPrePatch : param::ChGtrFxInsPostPatch, element))
            << how;
        EXPECT_EQ(0, device.value(position == 1 ? param::ChFxInsPrePatch : param::ChFxInsPostPatch, element))
            << how;
        if (type > 0) {
            EXPECT_EQ(type - 1, device.value(param::GtrFxType, 0)) << how;
        }
        EXPECT_TRUE(host.showsValue(channel(input), "effectType", type)) << how << "\n" << host.log();
    }

    lx62::dawhost::testing::DrivenHost host;
};

TEST_P(PaneEffectListPerson, EveryAmpTypeChosenInEveryPaneStaysInsertedAndShown)
{
    for (int input = 0; input < kInputs; ++input) {
        for (const int position : {1, 2}) {
            clickAt(input, kStepUp);
            const auto stripAt =
                static_cast<uint16_t>(position == 1 ? param::ChFxInsPostPatch : param::ChFxInsPrePatch);
            ASSERT_TRUE(lx62::testing::eventually([&] {
                return device.value(stripAt, static_cast<uint16_t>(input)) != 0;
            })) << channel(input)
                << ": the strip goes in\n"
                << host.log();
            // From the strip, each amp type in turn (each pane starting at another one), and the strip
            // again: after the patch point with the keys, before it with the mouse.
            const bool keys = position == 1;
            int shown = 0;
            for (int step = 0; step < 4; ++step) {
                const int type = 1 + (input + step) % 4;
                choose(input, shown, type, keys);
                expectInserted(input, type, position,
                               channel(input) + (position == 1 ? " post" : " pre") + ", type " +
                                   std::to_string(type) + (keys ? " by keys" : " by mouse"));
                shown = type;
            }
            choose(input, shown, 0, !keys);
            expectInserted(input, 0, position,
                           channel(input) + (position == 1 ? " post" : " pre") + ", the strip again" +
                               (keys ? " by mouse" : " by keys"));
        }
        clickAt(input, kStepDown);
        clickAt(input, kStepDown);
        EXPECT_TRUE(host.showsValue(channel(input), "insertMode", 0)) << host.log();
    }
}

INSTANTIATE_TEST_SUITE_P(Desks, PaneEffectListPerson, ::testing::Values(Desk::kBare, Desk::kOpenbox),
                         lx62::dawhost::testing::deskName);

} // namespace
