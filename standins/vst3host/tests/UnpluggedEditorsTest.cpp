// Every device-linked editor kind in `lx62-vst3host edit --show --link 0` beside the emulator, used
// through XTest in the moments after the device's cable goes: right after the device went (before
// the host's loop could have told the editor) and once the host's loop has turned since. A drag, the
// wheel, a key and a typed value (where the editor takes text) reach the host as nothing performed;
// once the device is back the host holds what the device holds, and the device's whole memory
// changed only where a person's turn after the return put it. Each gesture first shows it turns the
// value while the device is there. One host per editor kind.
// First: Xlib (through the session's headers) defines macros (None, Bool) that break its headers.
#include <gtest/gtest.h>

#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/tests/session/HostCalls.h"
#include "standins/vst3host/tests/session/PersonActions.h"
#include "standins/vst3host/tests/session/PersonDriver.h"
#include "standins/vst3host/tests/session/ScreenCheck.h"
#include "testsupport/PrivateXServer.h"
#include "testsupport/XTestPerson.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using lx62::device::testing::DeviceMemoryValues;
using lx62::device::testing::DeviceProcess;
using lx62::kernel::testing::ChildProcess;
using lx62::vst3host::session::Action;
using lx62::vst3host::session::HostCalls;
using lx62::vst3host::session::PersonDriver;
using lx62::xtest::Person;

constexpr int kStartMs = 20000;

struct UnpluggedEditor
{
    const char* name;
    const char* bundle;
    // A knob (or a reverb's value field, which takes drags): dragged, the wheel, an arrow key, each
    // turning it up (1) or down (-1), away from the end the device's first value holds.
    int knob[2];
    int turn;
    // Where a double click opens a field that takes typed text, and a text it takes; none in a
    // reverb, whose fields take drags only.
    std::optional<std::pair<int, int>> field;
    const char* typed;
};

// The strips' Drive and its field, each amp's GAIN (the lead's at its top) and its value box, each
// reverb's Reverb Time field.
const UnpluggedEditor kEditors[] = {
    {"ChStrip_s", LX62_CHSTRIP_S_BUNDLE, {202, 191}, 1, std::pair{202, 226}, "7.5"},
    {"ChStrip_m", LX62_CHSTRIP_M_BUNDLE, {202, 191}, 1, std::pair{202, 226}, "7.5"},
    {"Vintora_LEAD", LX62_AMP_LEAD_BUNDLE, {158, 105}, -1, std::pair{158, 105}, "5"},
    {"Vintora_CRUNCH", LX62_AMP_CRUNCH_BUNDLE, {158, 105}, 1, std::pair{158, 105}, "5"},
    {"Vintora_CLEAN", LX62_AMP_CLEAN_BUNDLE, {120, 150}, 1, std::pair{120, 150}, "5"},
    {"Vintora_DRIVE", LX62_AMP_DRIVE_BUNDLE, {158, 105}, -1, std::pair{158, 105}, "5"},
    {"Sonaris_HALL", LX62_REVERB_HALL_BUNDLE, {338, 35}, 1, std::nullopt, ""},
    {"Sonaris_ROOM", LX62_REVERB_ROOM_BUNDLE, {338, 35}, 1, std::nullopt, ""},
    {"Sonaris_PLATE", LX62_REVERB_PLATE_BUNDLE, {338, 35}, 1, std::nullopt, ""},
};

// The moments after the device went at which the person's gesture comes.
enum class Moment
{
    kAtOnce,           // the emulator has answered "unplug"; nothing waited for
    kHostLoopTurned,   // the host has answered two requests sent after that
};

const char* momentName(Moment moment)
{
    return moment == Moment::kAtOnce ? "at once" : "once the host's loop turned";
}

bool sameValues(const DeviceMemoryValues& a, const DeviceMemoryValues& b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](const auto& x, const auto& y) {
        return x.first == y.first && x.second.value == y.second.value;
    });
}

Action action(const std::string& text)
{
    std::optional<Action> parsed = lx62::vst3host::session::parseAction(text);
    EXPECT_TRUE(parsed) << text;
    return parsed.value_or(Action{});
}

std::string at(int x, int y)
{
    return std::to_string(x) + " " + std::to_string(y);
}

// Each gesture as the person's actions; the key one rests the pointer on the knob first.
std::vector<std::pair<std::string, std::vector<Action>>> gesturesOf(const UnpluggedEditor& e)
{
    const int x = e.knob[0];
    const int y = e.knob[1];
    const std::string arrow = e.turn > 0 ? "key Up" : "key Down";
    std::vector<std::pair<std::string, std::vector<Action>>> gestures = {
        {"drag", {action("drag " + at(x, y) + " " + at(x, y - 40 * e.turn))}},
        {"wheel", {action("wheel " + at(x, y) + " " + std::to_string(3 * e.turn))}},
        {"key", {action("move " + at(x, y)), action(arrow), action(arrow)}},
    };
    if (e.field) {
        gestures.push_back({"typed value",
                            {action("enter " + at(e.field->first, e.field->second) + " Return " + e.typed)}});
    }
    return gestures;
}

class UnpluggedEditors : public ::testing::TestWithParam<UnpluggedEditor>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    // The emulator, the host with the editor, and the editor's window; "" or why not.
    std::string open()
    {
        const std::string tag = std::string("unplugged-") + GetParam().name;
        const std::string socket = lx62::device::testing::testSocketPath(tag);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        if (!device.start(socket)) {
            return "lx62-device did not start";
        }
        if (!host.start(LX62_VST3HOST_PROGRAM, {"edit", GetParam().bundle, "--show", "--calls", "--values",
                                                "--requests", "--seconds", "3600", "--knob-mode", "2",
                                                "--link", "0"})) {
            return "the host did not start";
        }
        int width = 0;
        int height = 0;
        bool connected = false;
        while (!hostEnded && (width == 0 || !connected)) {
            const std::optional<std::string> line = readLine(kStartMs);
            if (!line) {
                return "the host showed no editor on the device";
            }
            connected = connected || line->find("link: element 0, device connected") != std::string::npos;
            std::sscanf(line->c_str(), "editor: %d x %d", &width, &height);
        }
        const auto found = [&] {
            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree(person.display(), DefaultRootWindow(person.display()), &root, &parent, &children, &count);
            for (unsigned int i = 0; i < count && !window; ++i) {
                window = lx62::vst3host::session::deepestWindowOfSize(person.display(), children[i], width, height);
            }
            if (children) {
                XFree(children);
            }
            return window != 0;
        };
        if (!lx62::xtest::waitFor(
                found, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); }, kStartMs / 1000.0)) {
            return "no window of the editor's size on the screen";
        }
        driver.emplace(person, window);
        return "";
    }

    std::optional<std::string> readLine(int timeoutMs)
    {
        std::optional<std::string> line = host.readLine(timeoutMs);
        if (!line) {
            hostEnded = true;
            return line;
        }
        calls.take(*line);
        return line;
    }

    // A request answered: the host's loop has taken what came before it on its input.
    bool request(const std::string& line, const std::string& answer)
    {
        if (!host.send(line)) {
            return false;
        }
        while (std::optional<std::string> got = readLine(kStartMs)) {
            if (got->starts_with(answer)) {
                return true;
            }
        }
        return false;
    }

    // Two turns of the host's loop after what the person did: the events the X server had for it
    // are taken.
    void letTheHostTurn()
    {
        ASSERT_TRUE(request("find 1 1", "found:"));
        ASSERT_TRUE(request("find 1 1", "found:"));
    }

    void play(const std::vector<Action>& actions)
    {
        for (const Action& a : actions) {
            driver->play(a);
        }
        XSync(person.display(), False);
    }

    // The whole memory once it differs from `before`, within the host's patience; `before` when it
    // never does.
    DeviceMemoryValues memoryChangedFrom(const DeviceMemoryValues& before)
    {
        DeviceMemoryValues now = device.memory();
        for (int i = 0; i < 200 && sameValues(now, before); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            now = device.memory();
        }
        return now;
    }

    // After the device came back: the wheel over the knob, once a notch, until the host performs
    // it (the editor takes input again once the host has read the device). The device then holds
    // the performed value where the whole memory changed, and only there; the host shows it.
    void turnOnceBackAndCompare(const DeviceMemoryValues& before, const std::string& what)
    {
        const UnpluggedEditor& e = GetParam();
        std::vector<std::pair<uint32_t, double>> performed;
        for (int i = 0; i < 100 && performed.empty(); ++i) {
            play({action("wheel " + at(e.knob[0], e.knob[1]) + " " + std::to_string(e.turn))});
            ASSERT_NO_FATAL_FAILURE(letTheHostTurn());
            performed = calls.takePerforms();
        }
        ASSERT_FALSE(performed.empty()) << what << ": the editor never took the wheel after the device came back";
        const auto [id, plain] = performed.back();
        const DeviceMemoryValues after = memoryChangedFrom(before);
        std::vector<std::string> changed;
        for (const auto& [address, value] : after) {
            const auto old = before.find(address);
            if (old == before.end() || old->second.value != value.value) {
                changed.push_back(value.name + " " + std::to_string(address.param) + ": " +
                                  std::to_string(value.value));
                EXPECT_EQ(value.value, static_cast<int32_t>(plain)) << what << ": host and device apart";
            }
        }
        EXPECT_EQ(changed.size(), 1u) << what << ": the device's memory changed at\n"
                                      << lx62::kernel::testing::joinedLines(changed);
        const auto shown = calls.shown().find(id);
        ASSERT_NE(shown, calls.shown().end()) << what;
        EXPECT_EQ(shown->second, plain) << what << ": the host shows another value than it performed";
    }

    Person person;
    DeviceProcess device;
    ChildProcess host;
    bool hostEnded = false;
    HostCalls calls;
    ::Window window = 0;
    std::optional<PersonDriver> driver;
};

TEST_P(UnpluggedEditors, NothingReachesTheHostWhileTheDeviceIsAwayAndHostAndDeviceAgreeOnceItIsBack)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    ASSERT_TRUE(person.ready()) << "the X server does not answer, or has no XTest";
    ASSERT_EQ("", open());
    for (const auto& [name, actions] : gesturesOf(GetParam())) {
        SCOPED_TRACE(name);
        // The gesture turns the value while the device is there.
        const DeviceMemoryValues there = device.memory();
        calls.takePerforms();
        play(actions);
        ASSERT_NO_FATAL_FAILURE(letTheHostTurn());
        ASSERT_FALSE(calls.takePerforms().empty()) << name << " performs nothing with the device there";
        ASSERT_FALSE(sameValues(memoryChangedFrom(there), there)) << name << " never reached the device";

        for (const Moment moment : {Moment::kAtOnce, Moment::kHostLoopTurned}) {
            const std::string what = name + " " + momentName(moment) + " after the device went";
            const DeviceMemoryValues before = device.memory();
            calls.takePerforms();
            device.mustControl("unplug");
            if (moment == Moment::kHostLoopTurned) {
                ASSERT_NO_FATAL_FAILURE(letTheHostTurn());
            }
            play(actions);
            // A field the gesture left open ends unsent.
            play({action("key Escape")});
            ASSERT_NO_FATAL_FAILURE(letTheHostTurn());
            const std::vector<std::pair<uint32_t, double>> performed = calls.takePerforms();
            EXPECT_TRUE(performed.empty()) << what << ": the host was told " << performed.size()
                                           << " value(s), the first " << performed.front().first << " = "
                                           << performed.front().second;
            device.mustControl("plug");
            ASSERT_NO_FATAL_FAILURE(turnOnceBackAndCompare(before, what));
        }
    }
    const std::vector<std::string> faults = calls.takeFaults();
    EXPECT_TRUE(faults.empty()) << lx62::kernel::testing::joinedLines(faults);
}

INSTANTIATE_TEST_SUITE_P(Editors, UnpluggedEditors, ::testing::ValuesIn(kEditors),
                         [](const ::testing::TestParamInfo<UnpluggedEditor>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
