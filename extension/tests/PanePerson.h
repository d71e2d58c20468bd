// A person at the input panes of lx62-dawhost (--show) through XTest: finds a channel's pane window,
// clicks at a place of it and presses keys, each time until the host logs that it took them.
// Included last (after the test framework's headers): it brings Xlib.
#pragma once

#include "standins/dawhost/tests/DrivenHost.h"

#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <thread>

#include "testsupport/WindowManager.h"
#include "testsupport/XTestPerson.h"

namespace lx62::extension::testing {

inline constexpr const char* kPaneTemplate = "ZelvaneInputHardwareAndTavorin7StyleMixer";

// Places in the pane (the skin's): the buttons' and knobs' middles (a knob's right half steps it
// up), the insert stepper's halves (left down, right up), and the effect list, which opens below
// itself, a row of 16 pixels for each of its texts.
struct PanePlace
{
    int x;
    int y;
};
inline constexpr PanePlace kPhaseInvert{17, 33};
inline constexpr PanePlace kHighPassFilter{41, 33};
inline constexpr PanePlace kPhantomPower{65, 33};
inline constexpr PanePlace kReverbSendUp{45, 79};
inline constexpr PanePlace kInsertDown{40, 127};
inline constexpr PanePlace kInsertUp{140, 127};
inline constexpr PanePlace kEffectList{48, 151};
inline constexpr PanePlace kDriveUp{45, 201};
inline constexpr PanePlace kMorphUp{101, 201};
inline constexpr PanePlace kLevelUp{157, 201};
inline constexpr PanePlace effectListRow(int row)
{
    return {kEffectList.x, 161 + 16 * row + 8};
}

class PanePerson
{
public:
    PanePerson(lx62::dawhost::testing::DrivenHost& host, lx62::xtest::Person& person) : host(host), person(person)
    {
    }

    // The channel's pane window, titled with the channel's name, once it shows (the panes are made
    // again when the device's rate is known), or 0.
    ::Window pane(const std::string& title)
    {
        ::Window window = 0;
        for (int tries = 0; tries < 500 && !lx62::xtest::viewable(person.display(), window); ++tries) {
            window = person.topLevel(title);
            if (!lx62::xtest::viewable(person.display(), window)) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        return window;
    }

    // A click at `at` in the channel's pane, taken by the host.
    void clickAt(const std::string& channel, PanePlace at)
    {
        const ::Window window = pane(channel);
        ASSERT_NE(0u, window) << "the pane of " << channel << " shows";
        person.moveTo(window, at.x, at.y);
        const std::string line = "person presses " + std::string(kPaneTemplate) + " " + std::to_string(at.x) +
                                 "," + std::to_string(at.y) + " button 1";
        const size_t before = host.count(line);
        person.click();
        ASSERT_TRUE(host.waitFor(line, before + 1, 10000)) << host.log();
    }

    // A key on the pane that has the keyboard (an open list), taken by the host.
    void key(KeySym sym, const std::string& name)
    {
        const std::string line = "person keys " + std::string(kPaneTemplate) + " " + name;
        const size_t before = host.count(line);
        person.key(sym);
        ASSERT_TRUE(host.waitFor(line, before + 1, 10000)) << host.log();
    }

private:
    lx62::dawhost::testing::DrivenHost& host;
    lx62::xtest::Person& person;
};

} // namespace lx62::extension::testing
