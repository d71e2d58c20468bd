// The plug-in editors in `lx62-vst3host edit --show`'s window, used as a person uses them: on a
// real X server (this program runs under Xvfb, without a window manager), the real pointer moved
// into the editor and pressed there, keys from the keyboard, all through XTest. A freshly opened
// editor takes the first double-click, the typed value reaches the host as one gesture, and the
// keyboard still reaches the editor afterwards.
#include "protocol/SysExMessages.h"
#include "sdk/vst/IEditController.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "standins/vst3host/tests/RunProgram.h"
#include "testsupport/DoubleClick.h"
#include "testsupport/XTestPerson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace {

using lx62::vst3host::EditorHost;
using lx62::vst3host::PluginInstance;
using lx62::vst3host::Vst3Module;
using lx62::vst3host::testing::LinkedPluginTest;
using lx62::xtest::Person;

struct Point
{
    int x;
    int y;
};

// A text typed into a field and the normalized value it gives; none: the value stays.
struct Typing
{
    std::string text;
    std::optional<double> value;
};

// More nines than a double holds: beyond every range.
const std::string kNines(300, '9');

// An editor, a value a person double-clicks and types into, and a key that moves that control
// afterwards.
struct PersonCase
{
    const char* name;
    const char* bundle;
    // A plain plug-in, a device-linked one (the host extension, the emulator), or one linked to
    // a device memory on the emulator as the host extension links the effects it shows.
    enum Link
    {
        kPlain,
        kLinkedPlugin,
        kOnDevice
    } link;
    int knobMode;
    Point field;
    const char* typed;
    int32_t tag;
    std::optional<double> typedValue; // the normalized value the text stands for, where known
    KeySym afterKey;                  // moves the control once the field is closed
    std::optional<Point> knobCentre;  // a knob that opens the same field in circular mode
    // A drag, then clicks (each twice): every gesture reaches the host balanced.
    Point dragFrom;
    Point dragTo;
    std::vector<Point> clicks;
    // A drag on a control that moves other parameters with it (the strip's Morph); none: the drag
    // above.
    std::optional<std::pair<Point, Point>> leadDrag;
    // The field's parameter on the device, and the device value the typed text stands for.
    std::optional<uint16_t> fieldDeviceId;
    std::optional<int32_t> typedOnDevice;
    // A point beside the centre of a circular knob, the knob's parameter, and whether a
    // double-click there opens a value field.
    std::optional<Point> besideKnob;
    int32_t knobTag;
    bool knobOpensField;
    // Texts typed into the field one after the other.
    std::vector<Typing> typings;
};

void PrintTo(const PersonCase& c, std::ostream* os)
{
    *os << c.name;
}

const PersonCase kCases[] = {
    // The value box (-24 to 12 dB): 5.5 dB; the second dial dragged, and double-clicked right of
    // its centre.
    {"test_editor",
     LX62_TEST_EDITOR_BUNDLE,
     PersonCase::kPlain,
     2,
     {250, 110},
     "5.5",
     0,
     (5.5 + 24.0) / 36.0,
     XK_Up,
     std::nullopt,
     {160, 90},
     {160, 50},
     {},
     std::nullopt,
     std::nullopt,
     std::nullopt,
     Point{180, 60},
     1,
     false,
     {{"5.5", (5.5 + 24.0) / 36.0},
      {"", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {kNines, 1.0},
      {kNines, std::nullopt}}},
    // The compressor's Release field (100 ms, the device's 164); the mid EQ marker dragged, then
    // COMP clicked; the Morph knob, which moves thirteen settings; the Attack knob double-clicked.
    {"channel_strip",
     LX62_CHSTRIP_S_BUNDLE,
     PersonCase::kOnDevice,
     2,
     {121, 89},
     "100",
     2,
     std::nullopt,
     XK_Up,
     std::nullopt,
     {408, 90},
     {438, 70},
     {{30, 283}},
     std::pair{Point{280, 250}, Point{280, 230}},
     46,
     164,
     Point{91, 71},
     1,
     false,
     {{"100", 0.507246},
      {"", std::nullopt},
      {"nan", std::nullopt},
      {"0x10", std::nullopt},
      {kNines, 1.0},
      {kNines, std::nullopt}}},
    // The amp's GAIN knob hands its double-click to its value box, also 2 px beside its centre;
    // the knob dragged.
    {"amp_lead",
     LX62_VINTORA_LEAD_BUNDLE,
     PersonCase::kOnDevice,
     2,
     {233, 105},
     "1.1",
     2,
     std::nullopt,
     XK_Up,
     Point{233, 105},
     {227, 100},
     {227, 60},
     {},
     std::nullopt,
     std::nullopt,
     std::nullopt,
     Point{235, 105},
     2,
     true,
     {{"1.1", 0.11},
      {"", std::nullopt},
      {"0x10", std::nullopt},
      {"5k", 1.0},
      {"99999999999999999999", std::nullopt},
      {"1e308", std::nullopt}}},
    // The reverb's fields are only dragged: Reverb Time.
    {"reverb_hall",
     LX62_REVERB_HALL_BUNDLE,
     PersonCase::kLinkedPlugin,
     2,
     {336, 36},
     nullptr,
     0,
     std::nullopt,
     XK_Up,
     std::nullopt,
     {336, 36},
     {336, 20},
     {},
     std::nullopt,
     std::nullopt,
     std::nullopt,
     std::nullopt,
     0,
     false,
     {}},
};

struct Gesture
{
    int begins = 0;
    int performs = 0;
    int ends = 0;
};

// A rectangle of the editor's window, right and bottom outside.
struct Area
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    bool empty() const { return right <= left || bottom <= top; }
    bool inside(const Area& outer) const
    {
        return empty() ||
               (left >= outer.left && top >= outer.top && right <= outer.right && bottom <= outer.bottom);
    }
};

std::ostream& operator<<(std::ostream& os, const Area& a)
{
    return os << "(" << a.left << "," << a.top << ")-(" << a.right << "," << a.bottom << ")";
}

// Where two pictures of the same size differ: the bounds of the pixels that do (empty: none).
Area differenceOf(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b, int width)
{
    Area d;
    if (a.size() != b.size() || width <= 0) {
        return Area{0, 0, width, width > 0 ? static_cast<int>(std::max(a.size(), b.size())) / width : 0};
    }
    bool any = false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i] == b[i]) {
            continue;
        }
        const int x = static_cast<int>(i) % width;
        const int y = static_cast<int>(i) / width;
        d = any ? Area{std::min(d.left, x), std::min(d.top, y), std::max(d.right, x + 1),
                       std::max(d.bottom, y + 1)}
                : Area{x, y, x + 1, y + 1};
        any = true;
    }
    return d;
}

// What covers each editor for a while, for the screen checks: where its value field shows (with
// what the editor lights while it is open: the strip's knob of that value), the clicks that open
// and close its morph-data browser, and the button of a pop-up menu.
struct Covers
{
    Area field;
    std::optional<std::pair<Point, Point>> browser;
    std::optional<Point> menu;
};

const std::map<std::string, Covers> kCovers = {
    {"test_editor", {{220, 100, 282, 119}, std::nullopt, std::nullopt}},
    {"channel_strip", {{80, 76, 139, 100}, std::pair{Point{400, 15}, Point{460, 289}}, std::nullopt}},
    {"amp_lead", {{206, 137, 260, 156}, std::nullopt, std::nullopt}},
    {"reverb_hall", {{}, std::nullopt, Point{459, 394}}},
};

class EditorsInPerson : public LinkedPluginTest<::testing::TestWithParam<PersonCase>>
{
protected:
    void SetUp() override
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        ASSERT_TRUE(person.ready()) << "the X server has no XTest";
        const PersonCase& c = GetParam();
        if (c.link != PersonCase::kPlain) {
            ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad(std::string("person-") + c.name, c.bundle));
            ASSERT_NO_FATAL_FAILURE(createPlugin());
        }
        if (c.link == PersonCase::kOnDevice) {
            ASSERT_NO_FATAL_FAILURE(createMemory());
            ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
            ASSERT_EQ(0, link->setDeviceFlag(true));
        } else if (c.link == PersonCase::kPlain) {
            std::string error;
            module = Vst3Module::load(c.bundle, error);
            ASSERT_TRUE(module) << error;
            plugin = PluginInstance::create(module, error);
            ASSERT_TRUE(plugin) << error;
        }
        openEditor();
    }

    void TearDown() override
    {
        editor.reset();
        if (person.display() && person.numLockOn()) {
            person.toggleNumLock();
        }
        LinkedPluginTest::TearDown();
    }

    void openEditor()
    {
        std::string error;
        editor = EditorHost::open(*plugin, EditorHost::Parent::kX11, error);
        ASSERT_TRUE(editor) << error;
        setKnobMode(GetParam().knobMode);
        window = 0;
        ASSERT_TRUE(wait([&] { return (window = person.topLevel("lx62-vst3host editor")) != 0; }));
        turn(200);
        keyboardBefore = person.focus();
    }

    // The host's knob mode (0 circular, 1 relative circular, 2 linear).
    void setKnobMode(int mode)
    {
        Korvat::IPtr<Korvat::Vst::IEditController2> knobs;
        if (plugin->getController()->queryInterface(Korvat::Vst::IEditController2::iid,
                                                    reinterpret_cast<void**>(&knobs)) == Korvat::kResultOk &&
            knobs) {
            knobs->setKnobMode(mode);
        }
    }

    // A turn of the host: a block when the plug-in processes (its meters reach the editor through
    // the host), then the editor's loop.
    void turn(int milliseconds = 20)
    {
        if (runner) {
            lx62::vst3host::ProcessRunner::Report report;
            runner->run({}, kBlock, {}, {}, report);
        }
        editor->run(milliseconds);
    }

    // The plug-in processing blocks of silence, as a host plays.
    void startProcessing()
    {
        std::string error;
        ASSERT_TRUE(plugin->startProcessing(kRate, kBlock, 2, error)) << error;
        lx62::vst3host::ProcessRunner::Options options;
        options.blockSize = kBlock;
        options.sampleRate = kRate;
        runner = std::make_unique<lx62::vst3host::ProcessRunner>(*plugin, options);
    }
    static constexpr double kRate = 44100.0;
    static constexpr Korvat::int32 kBlock = 512;
    // Waits for what the person's action brings about; generous, for a busy machine.
    bool wait(const std::function<bool()>& condition, double seconds = 10.0)
    {
        return lx62::xtest::waitFor(
            condition, [this] { turn(); }, seconds);
    }

    // The host's loop run past the double-click time: a press after it never pairs with one the
    // editor took before.
    void pastTheDoubleClickTime() { turn(static_cast<int>(lx62::testing::kPastDoubleClickTime.count())); }

    // The pointer into the editor at the point, at rest there as a person's hand would be.
    void pointAt(Point p)
    {
        person.moveTo(window, p.x, p.y);
        turn(120);
    }

    // A double-click; answers whether a value field opened (its window takes the keyboard).
    bool doubleClickOpensField(Point p)
    {
        pointAt(p);
        person.doubleClick();
        return wait([&] { return person.focus() != keyboardBefore; });
    }

    // Pressed at one point, moved in steps to another and released there.
    void drag(Point from, Point to)
    {
        pointAt(from);
        person.press();
        turn(60);
        constexpr int kSteps = 8;
        for (int i = 1; i <= kSteps; ++i) {
            person.moveTo(window, from.x + (to.x - from.x) * i / kSteps,
                          from.y + (to.y - from.y) * i / kSteps);
            turn(40);
        }
        person.release();
        turn(100);
    }

    bool keyboardBack()
    {
        return wait([&] { return person.focus() == keyboardBefore; });
    }

    std::vector<std::string> log() const { return plugin->getHandler().log(); }

    // What the X server shows of an area of the editor.
    std::vector<uint32_t> picture(const Area& area) const
    {
        const std::vector<uint32_t> all = editor->pixels();
        std::vector<uint32_t> part;
        for (int y = area.top; y < area.bottom; ++y) {
            const auto row = all.begin() + static_cast<ptrdiff_t>(y) * editor->width();
            part.insert(part.end(), row + area.left, row + area.right);
        }
        return part;
    }

    // The host's calls for one parameter from the log line `from` on.
    Gesture gestureOf(int32_t tag, size_t from) const
    {
        Gesture g;
        const std::vector<std::string> lines = log();
        const std::string id = " " + std::to_string(tag);
        for (size_t i = from; i < lines.size(); ++i) {
            const std::string& line = lines[i];
            if (line == "beginEdit" + id) {
                ++g.begins;
            } else if (line == "endEdit" + id) {
                ++g.ends;
            } else if (line.rfind("performEdit" + id + " ", 0) == 0) {
                ++g.performs;
            }
        }
        return g;
    }

    // What the host's calls from log line `from` on hold against a person's gestures: a second
    // begin while one is open, a perform outside its gesture, an end without its begin, a gesture
    // without a perform, and a gesture left open.
    std::vector<std::string> gestureFaults(size_t from) const
    {
        std::vector<std::string> faults;
        std::map<int, int> open;
        std::map<int, int> performed;
        const std::vector<std::string> lines = log();
        for (size_t i = from; i < lines.size(); ++i) {
            std::istringstream words(lines[i]);
            std::string call;
            int id = -1;
            words >> call >> id;
            if (call == "beginEdit") {
                if (open[id]++ != 0) {
                    faults.push_back("a second begin of " + std::to_string(id));
                }
                performed[id] = 0;
            } else if (call == "performEdit") {
                if (open[id] != 1) {
                    faults.push_back("a perform of " + std::to_string(id) + " outside its gesture");
                }
                ++performed[id];
            } else if (call == "endEdit") {
                if (open[id]-- != 1) {
                    faults.push_back("an end of " + std::to_string(id) + " without its begin");
                }
                if (performed[id] == 0) {
                    faults.push_back("a gesture of " + std::to_string(id) + " without a perform");
                }
            }
        }
        for (const auto& [id, count] : open) {
            if (count != 0) {
                faults.push_back("the gesture of " + std::to_string(id) + " is left open");
            }
        }
        return faults;
    }

    // The faults and the host's calls, for a failure message.
    std::string describe(const std::vector<std::string>& faults) const
    {
        std::string text;
        for (const std::string& fault : faults) {
            text += fault + "\n";
        }
        text += "host calls:\n";
        for (const std::string& line : log()) {
            text += "  " + line + "\n";
        }
        return text;
    }

    // The parameter changes the device received from its log line `from` on (all ids when `id`
    // is none).
    std::vector<lx62::protocol::sysex::ParamChangeFields> deviceChanges(size_t from,
                                                                        std::optional<uint16_t> id = {}) const
    {
        std::vector<lx62::protocol::sysex::ParamChangeFields> changes =
            lx62::device::testing::paramChangesIn(device.log(), from);
        std::erase_if(changes, [&](const auto& change) { return id && change.param != *id; });
        return changes;
    }

    // The last value the host performed for the parameter from log line `from` on.
    std::optional<double> lastPerformed(int32_t tag, size_t from) const
    {
        std::optional<double> value;
        const std::vector<std::string> lines = log();
        const std::string call = "performEdit " + std::to_string(tag) + " ";
        for (size_t i = from; i < lines.size(); ++i) {
            if (lines[i].rfind(call, 0) == 0) {
                value = std::stod(lines[i].substr(call.size()));
            }
        }
        return value;
    }

    // The device at `value` for (id, 0) before a check, the host told of it and the controller's
    // gesture for the change closed.
    void startDeviceAt(uint16_t id, int32_t value, int32_t tag)
    {
        const size_t since = log().size();
        device.mustControl("set " + std::to_string(id) + " 0 " + std::to_string(value));
        ASSERT_TRUE(wait([&] { return gestureOf(tag, since).ends > 0; }, 5.0))
            << "the device's " << value << " reached the host";
    }

    double valueOf(int32_t tag) const
    {
        return plugin->getController()->getParamNormalized(static_cast<Korvat::Vst::ParamID>(tag));
    }

    // Types the text and Return into the open field; answers when the host saw the gesture end.
    bool typeAndCommit(const std::string& text, int32_t tag, size_t from, bool keypad = false)
    {
        if (keypad) {
            for (const char c : text) {
                person.key(c == '.' ? XK_KP_Decimal : XK_KP_0 + static_cast<KeySym>(c - '0'));
            }
            person.key(XK_KP_Enter);
        } else {
            person.type(text);
            person.key(XK_Return);
        }
        return wait([&] { return gestureOf(tag, from).ends > 0; });
    }

    Person person;
    ::Window window = 0;
    ::Window keyboardBefore = None;
};

// The first double-click of a fresh editor opens the field, the typed value reaches the host as
// one gesture, and right after it a key on the keyboard moves the control again.
TEST_P(EditorsInPerson, TheFirstTypedValueArrivesAndTheKeyboardStaysWithTheEditor)
{
    const PersonCase& c = GetParam();
    if (!c.typed) {
        GTEST_SKIP() << "nothing of this editor takes a typed value";
    }
    const double before = valueOf(c.tag);
    const size_t start = log().size();
    ASSERT_TRUE(doubleClickOpensField(c.field)) << "the first double-click opens the value field";
    turn(100);
    ASSERT_NE(person.focus(), keyboardBefore) << "the field keeps the keyboard while the pointer is inside";
    ASSERT_TRUE(typeAndCommit(c.typed, c.tag, start)) << "no gesture reached the host";
    const Gesture typed = gestureOf(c.tag, start);
    EXPECT_EQ(typed.begins, 1);
    EXPECT_GE(typed.performs, 1);
    EXPECT_EQ(typed.ends, 1);
    if (c.typedValue) {
        EXPECT_NEAR(valueOf(c.tag), *c.typedValue, 1e-6);
    } else {
        EXPECT_NE(valueOf(c.tag), before) << "the typed value is the control's";
    }
    ASSERT_TRUE(keyboardBack()) << "the keyboard goes back where it was";

    // The keyboard reaches the editor again: the key moves the control that was typed into.
    const double typedValue = valueOf(c.tag);
    const size_t afterTyping = log().size();
    person.key(c.afterKey);
    EXPECT_TRUE(wait([&] { return gestureOf(c.tag, afterTyping).ends > 0; })) << "the key reached nothing";
    EXPECT_NE(valueOf(c.tag), typedValue);
}

// After another control was used (a drag that showed and moved other panes), the first
// double-click on the field opens it.
TEST_P(EditorsInPerson, TheFirstDoubleClickAfterAnotherControlOpensTheField)
{
    const PersonCase& c = GetParam();
    if (!c.typed) {
        GTEST_SKIP() << "nothing of this editor takes a typed value";
    }
    drag(c.dragFrom, c.dragTo);
    pastTheDoubleClickTime();
    ASSERT_TRUE(doubleClickOpensField(c.field)) << "the first double-click after the drag opens the field";
    person.key(XK_Escape);
    EXPECT_TRUE(keyboardBack());
}

// Keypad digits and its decimal point type as X reads them with Num Lock on, and its Enter
// commits.
TEST_P(EditorsInPerson, KeypadDigitsTypeWithNumLockOn)
{
    const PersonCase& c = GetParam();
    if (!c.typedValue) {
        GTEST_SKIP() << "the typed text's value is only known for the test editor";
    }
    person.toggleNumLock();
    ASSERT_TRUE(wait([&] { return person.numLockOn(); }));
    const size_t start = log().size();
    ASSERT_TRUE(doubleClickOpensField(c.field));
    ASSERT_TRUE(typeAndCommit(c.typed, c.tag, start, true)) << "no gesture reached the host";
    EXPECT_NEAR(valueOf(c.tag), *c.typedValue, 1e-6) << "the keypad typed " << c.typed;
}

// In circular mode a press at a knob's centre has no angle: the double-click there opens the
// knob's field and leaves the value where it was.
TEST_P(EditorsInPerson, ADoubleClickAtACircularKnobsCentreOpensItsFieldAndKeepsTheValue)
{
    const PersonCase& c = GetParam();
    if (!c.knobCentre) {
        GTEST_SKIP() << "no knob hands its double-click to this field";
    }
    setKnobMode(0);
    const double before = valueOf(c.tag);
    ASSERT_TRUE(doubleClickOpensField(*c.knobCentre)) << "the double-click opens the field";
    turn(200);
    EXPECT_NE(person.focus(), keyboardBefore) << "the field stays open";
    EXPECT_EQ(valueOf(c.tag), before);
    person.key(XK_Escape);
    EXPECT_TRUE(keyboardBack());
    EXPECT_EQ(valueOf(c.tag), before);

    // Above the centre too (circular mode) the double-click opens the field, which stays open.
    pastTheDoubleClickTime();
    ASSERT_TRUE(doubleClickOpensField(Point{c.knobCentre->x, c.knobCentre->y - 20}));
    turn(200);
    EXPECT_NE(person.focus(), keyboardBefore) << "the field stays open";
    person.key(XK_Escape);
    EXPECT_TRUE(keyboardBack());
}

// A drag and then clicks: the host sees every gesture as begin, perform(s), end, and the clicks
// after the drag still work.
TEST_P(EditorsInPerson, EveryGestureReachesTheHostBalanced)
{
    const PersonCase& c = GetParam();
    drag(c.dragFrom, c.dragTo);
    const size_t afterDrag = log().size();
    EXPECT_GT(afterDrag, 0u) << "the drag reached the host";
    for (const Point& p : c.clicks) {
        pointAt(p);
        for (int i = 0; i < 2; ++i) {
            const size_t before = log().size();
            person.click();
            EXPECT_TRUE(wait([&] {
                const std::vector<std::string> lines = log();
                return lines.size() > before && lines.back().rfind("endEdit", 0) == 0;
            })) << "click "
                << i + 1 << " at " << p.x << "," << p.y << " ends its gesture";
            pastTheDoubleClickTime(); // two single clicks
        }
    }
    turn(100);
    // Balanced: per parameter, begin, then at least one perform, then end; nothing left open.
    const std::vector<std::string> faults = gestureFaults(0);
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

// Under a window manager a person may drag at the host's window to make it bigger or smaller (here
// with the manager's Alt and right-button drag): the window keeps the editor's size, neither
// cropping the editor nor leaving a margin round it.
TEST_P(EditorsInPerson, TheHostsWindowKeepsTheEditorsSize)
{
    if (!person.windowManaged()) {
        GTEST_SKIP() << "no window manager: nothing but the host sizes its window";
    }
    XWindowAttributes before{};
    ASSERT_TRUE(XGetWindowAttributes(person.display(), window, &before));
    for (const Point by : {Point{120, 90}, Point{-before.width / 2, -before.height / 2}}) {
        const Point from{before.width - 10, before.height - 10};
        pointAt(from);
        person.keyDown(XK_Alt_L);
        person.press(3);
        turn(60);
        constexpr int kSteps = 6;
        for (int i = 1; i <= kSteps; ++i) {
            person.moveTo(window, from.x + by.x * i / kSteps, from.y + by.y * i / kSteps);
            turn(40);
        }
        person.release(3);
        person.keyUp(XK_Alt_L);
        turn(300);
        XWindowAttributes after{};
        // The manager sizes the window as the drag goes; the host then gives it the editor's size.
        wait([&] {
            return XGetWindowAttributes(person.display(), window, &after) && after.width == before.width &&
                   after.height == before.height;
        });
        EXPECT_EQ(before.width, after.width) << "after a drag by " << by.x << "," << by.y;
        EXPECT_EQ(before.height, after.height) << "after a drag by " << by.x << "," << by.y;
    }
}

// Each path a person takes (a drag, a wheel step, a typed value, a key) ends every gesture it
// opened as soon as the person lets go, the parameters that moved with the control included
// (the strip's Morph moves thirteen), well before the controller's own close two seconds after;
// and a value typed afterwards reaches the host and the device.
TEST_P(EditorsInPerson, EveryPathEndsItsGesturesWithThePersons)
{
    const PersonCase& c = GetParam();
    const Point from = c.leadDrag ? c.leadDrag->first : c.dragFrom;
    const Point to = c.leadDrag ? c.leadDrag->second : c.dragTo;
    constexpr double kBeforeTheControllersClose = 1.0; // seconds
    const auto endsSoon = [&](size_t since, const char* path) {
        EXPECT_TRUE(wait([&] { return log().size() > since && gestureFaults(since).empty(); },
                         kBeforeTheControllersClose))
            << path << ":\n"
            << describe(gestureFaults(since));
    };
    size_t since = log().size();
    drag(from, to);
    endsSoon(since, "drag");
    since = log().size();
    pointAt(from);
    person.click(5); // the wheel, one step down
    endsSoon(since, "wheel");
    if (c.typed) {
        since = log().size();
        ASSERT_TRUE(doubleClickOpensField(c.field));
        ASSERT_TRUE(typeAndCommit(c.typed, c.tag, since)) << describe(gestureFaults(since));
        endsSoon(since, "typed value");
        EXPECT_GT(gestureOf(c.tag, since).performs, 0) << "the typed value reached the host";
        if (c.fieldDeviceId && c.typedOnDevice) {
            EXPECT_TRUE(device.waitForValue(*c.fieldDeviceId, 0, *c.typedOnDevice)) << "and the device";
        }
        ASSERT_TRUE(keyboardBack());
        since = log().size();
        person.key(c.afterKey);
        endsSoon(since, "key");
    }
    const std::vector<std::string> faults = gestureFaults(0);
    EXPECT_TRUE(faults.empty()) << describe(faults);
}

// In circular mode a double-click beside a knob's centre leaves the value where it was, whether it
// opens the knob's value field (closed with Escape) or not, and a value typed into that field then
// is the value. The host sees every gesture balanced.
TEST_P(EditorsInPerson, ADoubleClickBesideACircularKnobsCentreKeepsItsValue)
{
    const PersonCase& c = GetParam();
    if (!c.besideKnob) {
        GTEST_SKIP() << "no circular knob";
    }
    setKnobMode(0);
    const double before = valueOf(c.knobTag);
    const size_t since = log().size();
    pointAt(*c.besideKnob);
    person.doubleClick();
    if (c.knobOpensField) {
        ASSERT_TRUE(wait([&] { return person.focus() != keyboardBefore; }))
            << "the double-click opens the field";
        person.key(XK_Escape);
        ASSERT_TRUE(keyboardBack());
    } else {
        // A wheel step on another control proves that the editor has taken the double-click.
        pointAt(c.field);
        person.click(5);
        ASSERT_TRUE(wait([&] { return gestureOf(c.tag, since).ends > 0; }));
    }
    EXPECT_TRUE(wait([&] { return gestureFaults(since).empty(); })) << describe(gestureFaults(since));
    EXPECT_EQ(valueOf(c.knobTag), before) << describe({});
    if (!c.knobOpensField || !c.typed) {
        return;
    }
    pastTheDoubleClickTime();
    const size_t typing = log().size();
    pointAt(*c.besideKnob);
    person.doubleClick();
    ASSERT_TRUE(wait([&] { return person.focus() != keyboardBefore; }));
    person.type(c.typed);
    person.key(XK_Return);
    // The first press sent nothing: the next value is the typed one.
    EXPECT_TRUE(wait([&] { return valueOf(c.knobTag) != before; })) << "the typed value is the knob's";
    if (c.typedValue) {
        EXPECT_NEAR(valueOf(c.knobTag), *c.typedValue, 1e-6);
    }
    EXPECT_TRUE(wait([&] { return gestureFaults(typing).empty(); })) << describe(gestureFaults(typing));
}

// Typed text is read as a number the same way in every editor: what is no decimal number
// ("nan", "inf", hexadecimal) changes nothing, nor does Return on the text as the field opened
// (the host hears of no gesture), a number beyond the range takes its nearer end (and, typed again
// at that end, sends nothing), a suffix letter counts.
TEST_P(EditorsInPerson, TypedTextIsANumberOrChangesNothing)
{
    const PersonCase& c = GetParam();
    if (c.typings.empty()) {
        GTEST_SKIP() << "nothing of this editor takes a typed value";
    }
    for (const Typing& t : c.typings) {
        SCOPED_TRACE(t.text.empty() ? std::string("nothing typed, Return")
                     : t.text.size() > 20
                         ? t.text.substr(0, 3) + "... (" + std::to_string(t.text.size()) + ")"
                         : t.text);
        const double before = valueOf(c.tag);
        const size_t since = log().size();
        pastTheDoubleClickTime();
        ASSERT_TRUE(doubleClickOpensField(c.field));
        person.type(t.text);
        person.key(XK_Return);
        ASSERT_TRUE(keyboardBack()) << "the field closed";
        if (t.value) {
            EXPECT_TRUE(wait([&] { return std::abs(valueOf(c.tag) - *t.value) < 1e-6; }))
                << "the value is " << valueOf(c.tag);
        } else {
            EXPECT_EQ(valueOf(c.tag), before);
            EXPECT_EQ(gestureOf(c.tag, since).begins, 0) << describe({});
        }
    }
}

// Ctrl+A in a field selects its text, as in every text field: what is typed next replaces it.
TEST_P(EditorsInPerson, ControlASelectsTheFieldsText)
{
    const PersonCase& c = GetParam();
    if (c.typings.empty() || !c.typings.front().value) {
        GTEST_SKIP() << "nothing of this editor takes a typed value";
    }
    const Typing& t = c.typings.front();
    const size_t since = log().size();
    ASSERT_TRUE(doubleClickOpensField(c.field));
    person.key(XK_End); // the caret after the text, nothing selected
    person.keyDown(XK_Control_L);
    person.key(XK_a);
    person.keyUp(XK_Control_L);
    ASSERT_TRUE(typeAndCommit(t.text, c.tag, since)) << "the typed " << t.text << " reached the host";
    EXPECT_NEAR(valueOf(c.tag), *t.value, 1e-6);
    ASSERT_TRUE(keyboardBack());
}

// Circular knobs, each from a device value unlike its default: a double-click sends nothing of
// its first press to the host or the device (nor of the thirteen settings the strip's Morph
// moves), whether it opens the knob's value field or not, also when its second press lands a pixel
// or two beside the first, as a hand's does; a single click still jumps, once the double-click
// time has passed, as one balanced gesture, and the knob shows the jump at once.
struct CircularKnob
{
    Point at; // beside the centre
    int32_t tag;
    bool opensField;
    std::optional<uint16_t> deviceId;
    int32_t start; // on the device
    // Where the knob alone is drawn (none: the knob lights others when touched, or turns slowly).
    std::optional<Area> face;
};

const std::map<std::string, std::vector<CircularKnob>> kCircularKnobs = {
    {"test_editor", {{{180, 60}, 1, false, std::nullopt, 0, Area{165, 45, 195, 75}}}},
    // The strip's small knobs open their guide on a press and never jump; Morph does, and moves
    // thirteen settings with it.
    {"channel_strip", {{{286, 250}, 20, false, 54, 30, std::nullopt}}},
    {"amp_lead", {{{160, 105}, 1, true, 140, 37, Area{145, 90, 175, 120}}}},
};

// Where the second press of a double-click lands, beside the first.
const Point kSecondPressOffsets[] = {{1, 0}, {-2, 2}};

TEST_P(EditorsInPerson, ADoubleClickOnACircularKnobSendsNothingOfItsFirstPress)
{
    const auto knobs = kCircularKnobs.find(GetParam().name);
    if (knobs == kCircularKnobs.end()) {
        GTEST_SKIP() << "no circular knob";
    }
    setKnobMode(0);
    const bool onDevice = GetParam().link != PersonCase::kPlain;
    for (const CircularKnob& k : knobs->second) {
        for (const Point offset : kSecondPressOffsets) {
            SCOPED_TRACE("knob " + std::to_string(k.tag) + ", second press " + std::to_string(offset.x) +
                         "," + std::to_string(offset.y) + " beside the first");
            if (k.deviceId) {
                ASSERT_NO_FATAL_FAILURE(startDeviceAt(*k.deviceId, k.start, k.tag));
            }
            const double before = valueOf(k.tag);
            const size_t since = log().size();
            const size_t deviceSince = onDevice ? device.log().size() : 0;
            pointAt(k.at);
            const std::vector<uint32_t> faceAtRest = k.face ? picture(*k.face) : std::vector<uint32_t>{};
            person.click();
            person.moveTo(window, k.at.x + offset.x, k.at.y + offset.y);
            person.click();
            if (k.opensField) {
                ASSERT_TRUE(wait([&] { return person.focus() != keyboardBefore; }))
                    << "the double-click opens the field";
                pastTheDoubleClickTime(); // the field open
                person.key(XK_Escape);
                ASSERT_TRUE(keyboardBack());
            }
            pastTheDoubleClickTime();
            EXPECT_EQ(gestureOf(k.tag, since).performs, 0) << describe({});
            EXPECT_EQ(valueOf(k.tag), before);
            EXPECT_TRUE(!onDevice || deviceChanges(deviceSince).empty())
                << "the device heard " << deviceChanges(deviceSince).size() << " changes, the first of "
                << deviceChanges(deviceSince).front().param << " to "
                << deviceChanges(deviceSince).front().value;
            if (k.face) {
                EXPECT_TRUE(picture(*k.face) == faceAtRest) << "the knob shows its value again";
            }

            // One click: the jump, once, in a gesture of its own; the knob shows it before the host
            // hears of it.
            pointAt(k.at);
            const std::vector<uint32_t> faceBefore = k.face ? picture(*k.face) : std::vector<uint32_t>{};
            const size_t click = log().size();
            const double beforeClick = valueOf(k.tag);
            person.click();
            turn(150);
            const std::vector<uint32_t> faceAtOnce = k.face ? picture(*k.face) : std::vector<uint32_t>{};
            const int performedAtOnce = gestureOf(k.tag, click).performs;
            ASSERT_TRUE(wait([&] { return gestureOf(k.tag, click).ends > 0; }))
                << "the click's jump reached the host";
            EXPECT_EQ(gestureOf(k.tag, click).performs, 1) << describe({});
            EXPECT_TRUE(gestureFaults(click).empty()) << describe(gestureFaults(click));
            if (k.face && performedAtOnce == 0 && valueOf(k.tag) != beforeClick) {
                turn(300);
                EXPECT_TRUE(picture(*k.face) != faceBefore) << "the click turned the knob";
                EXPECT_TRUE(faceAtOnce == picture(*k.face))
                    << "the knob shows the jump 150 ms after the click, before the host hears of it";
            }
            if (k.deviceId) {
                EXPECT_TRUE(wait([&] { return !deviceChanges(deviceSince, *k.deviceId).empty(); }))
                    << "the jump reached the device";
            }
            pastTheDoubleClickTime();
        }
    }
}

// The strip's small knobs open their magnified guide at a press and close it with the button: a
// quick double-click, as a hand's, leaves the guide closed once the button is up, with the pointer
// still over the knob. The section shows as before the double-click (an EQ guide lights its band's
// curve, marker and lamp while open), and the value stays. Each knob from a device value unlike its
// default.
struct GuideKnob
{
    Point at;
    int32_t tag;
    uint16_t deviceId;
    int32_t start; // on the device
    Area shows;    // the guide grown and what it lights
};

// The host's loop time within which a guide the mouse opened has closed after the release: its
// travel of 200 ms, and a margin for the release's way to the editor and its idle turns.
constexpr int kGuideTravelAndMarginMs = 200 + 400;

const std::map<std::string, std::vector<GuideKnob>> kGuideKnobs = {
    {"channel_strip",
     {{{395, 158}, 14, 60, 41, Area{280, 55, 497, 214}},  // MID Q, the EQ graph and the band lamps
      {{306, 195}, 16, 62, 250, Area{254, 55, 497, 250}}, // LOW G
      {{89, 90}, 2, 46, 90, Area{36, 36, 144, 144}}}},    // RELEASE
};

TEST_P(EditorsInPerson, AQuickDoubleClickOnAGuideKnobLeavesItsGuideClosed)
{
    const auto knobs = kGuideKnobs.find(GetParam().name);
    if (knobs == kGuideKnobs.end()) {
        GTEST_SKIP() << "no guide knob";
    }
    for (const GuideKnob& k : knobs->second) {
        SCOPED_TRACE("knob " + std::to_string(k.tag));
        ASSERT_NO_FATAL_FAILURE(startDeviceAt(k.deviceId, k.start, k.tag));
        pastTheDoubleClickTime();
        pointAt(k.at);
        std::vector<uint32_t> atRest = picture(k.shows);
        wait([&] {
            turn(100);
            const std::vector<uint32_t> now = picture(k.shows);
            return std::exchange(atRest, now) == now;
        });
        const double before = valueOf(k.tag);
        const size_t since = log().size();
        person.doubleClick();
        // Shrinking from the release on, the guide is closed once its travel (200 ms) and a small
        // margin of the host's loop have passed: a person does not see it open a moment later.
        turn(kGuideTravelAndMarginMs);
        EXPECT_TRUE(picture(k.shows) == atRest)
            << "the guide closed within its travel and a margin after the release, nothing lit";
        turn(300);
        EXPECT_TRUE(picture(k.shows) == atRest) << "the guide stays closed";
        EXPECT_EQ(valueOf(k.tag), before);
        EXPECT_EQ(gestureOf(k.tag, since).performs, 0) << describe({});
    }
}

// A knob held in circular mode: its gesture lasts as long as the button is held, over the
// controller's idle close, and a turn after a long hold goes on in the same gesture.
TEST_P(EditorsInPerson, AHeldKnobsGestureLastsUntilItsRelease)
{
    const auto knobs = kCircularKnobs.find(GetParam().name);
    if (knobs == kCircularKnobs.end()) {
        GTEST_SKIP() << "no circular knob";
    }
    setKnobMode(0);
    const CircularKnob& k = knobs->second.front();
    if (k.deviceId) {
        ASSERT_NO_FATAL_FAILURE(startDeviceAt(*k.deviceId, k.start, k.tag));
    }
    pointAt(k.at);
    const size_t since = log().size();
    person.press();
    ASSERT_TRUE(wait([&] { return gestureOf(k.tag, since).begins > 0; }))
        << "the press's jump reached the host";
    turn(2600); // past the controller's idle close of 2 s
    EXPECT_EQ(gestureOf(k.tag, since).ends, 0) << "the gesture ended with the button held\n" << describe({});
    person.moveTo(window, k.at.x - 10, k.at.y - 15);
    turn(100);
    person.release();
    ASSERT_TRUE(wait([&] { return gestureOf(k.tag, since).ends > 0; })) << "the release ends the gesture";
    const Gesture held = gestureOf(k.tag, since);
    EXPECT_EQ(held.begins, 1) << describe({});
    EXPECT_GE(held.performs, 2) << "the press's jump and the turn" << describe({});
    EXPECT_TRUE(gestureFaults(since).empty()) << describe(gestureFaults(since));
}

// A knob dragged past the end of its range: the end reaches the host once, however many moves
// follow it, and no value is performed twice in a row. Linear mode, from a device value near the
// end, so that most moves of the drag lie past it.
struct DragPastTheEnd
{
    uint16_t deviceId;
    int32_t start; // on the device
    int32_t tag;
    Point from;
    Point to;
    double end; // normalized
};

const std::map<std::string, DragPastTheEnd> kDragsPastTheEnd = {
    // TREBLE at 3.3, dragged from its centre down and left past its value box, a step per three
    // pixels: the fourth move's 33 steps down land on the end but for the rounding of the steps.
    {"amp_lead", {144, 33, 3, {307, 107}, {188, 190}, 0.0}},
};

TEST_P(EditorsInPerson, ADragPastTheEndSendsTheEndOnce)
{
    const auto found = kDragsPastTheEnd.find(GetParam().name);
    if (found == kDragsPastTheEnd.end()) {
        GTEST_SKIP() << "no knob of this editor is dragged past its end here";
    }
    const DragPastTheEnd& d = found->second;
    setKnobMode(2);
    ASSERT_NO_FATAL_FAILURE(startDeviceAt(d.deviceId, d.start, d.tag));
    const size_t since = log().size();
    drag(d.from, d.to);
    ASSERT_TRUE(wait([&] { return gestureOf(d.tag, since).ends > 0; })) << "the drag reached the host";
    std::vector<double> performed;
    const std::string call = "performEdit " + std::to_string(d.tag) + " ";
    const std::vector<std::string> lines = log();
    for (size_t i = since; i < lines.size(); ++i) {
        if (lines[i].rfind(call, 0) == 0) {
            performed.push_back(std::stod(lines[i].substr(call.size())));
        }
    }
    ASSERT_FALSE(performed.empty()) << describe({});
    EXPECT_EQ(performed.back(), d.end) << describe({});
    EXPECT_EQ(std::count(performed.begin(), performed.end(), d.end), 1) << "the end performed once\n"
                                                                        << describe({});
    EXPECT_TRUE(std::adjacent_find(performed.begin(), performed.end()) == performed.end())
        << "a value performed twice in a row\n"
        << describe({});
    EXPECT_TRUE(gestureFaults(since).empty()) << describe(gestureFaults(since));
}

// A change from the device opens the controller's own gesture; a person who drags or types into
// the same parameter before the controller closes it makes a gesture of its own: the device's
// ends first, the person's begins with the person's first value and ends with the person.
struct AfterDeviceChange
{
    uint16_t deviceId;
    int32_t deviceValue;
    int32_t tag;
    Point dragFrom;
    Point dragTo;
    bool typed; // then the case's text typed into its field
};

const std::map<std::string, AfterDeviceChange> kAfterDeviceChange = {
    // GAIN (a tenth of the device's value), dragged up in linear mode.
    {"amp_lead", {140, 50, 1, {160, 105}, {160, 65}, false}},
    // Release, its field dragged up, then typed into.
    {"channel_strip", {46, 100, 2, {121, 89}, {121, 69}, true}},
};

TEST_P(EditorsInPerson, APersonsEditAfterADeviceChangeIsAGestureOfItsOwn)
{
    const auto found = kAfterDeviceChange.find(GetParam().name);
    if (found == kAfterDeviceChange.end()) {
        GTEST_SKIP() << "no parameter of this editor is on the device";
    }
    const AfterDeviceChange& a = found->second;
    const PersonCase& c = GetParam();
    for (const bool typing : {false, true}) {
        if (typing && !a.typed) {
            continue;
        }
        SCOPED_TRACE(typing ? "typed" : "dragged");
        const size_t since = log().size();
        device.mustControl("set " + std::to_string(a.deviceId) + " 0 " + std::to_string(a.deviceValue));
        ASSERT_TRUE(wait([&] { return gestureOf(a.tag, since).begins > 0; }))
            << "the device's change reached the host";
        const size_t person = log().size();
        if (typing) {
            ASSERT_TRUE(doubleClickOpensField(c.field));
            ASSERT_TRUE(typeAndCommit(c.typed, c.tag, person));
            ASSERT_TRUE(keyboardBack());
        } else {
            drag(a.dragFrom, a.dragTo);
        }
        const Gesture own = gestureOf(a.tag, person);
        EXPECT_EQ(own.begins, 1) << "the person's edit began a gesture of its own\n" << describe({});
        EXPECT_GT(own.performs, 0) << describe({});
        EXPECT_TRUE(wait([&] { return gestureFaults(since).empty(); })) << describe(gestureFaults(since));
        EXPECT_EQ(gestureOf(a.tag, since).begins, 2) << describe({});
        pastTheDoubleClickTime();
    }
}

// A typed value lands on the parameter's step, read in the unit the field shows, with the one
// suffix rule of every field; the host hears the value the device holds. Each editor's field
// starts from a device value unlike its default.
struct TypedOnDevice
{
    std::string text;
    int32_t onDevice;
    double normalized; // what the host hears: the device's value
};

struct FieldOnDevice
{
    Point field;
    int32_t tag;
    uint16_t deviceId;
    int32_t start;
    std::vector<TypedOnDevice> typings;
};

class TypedValuesOnDevice : public EditorsInPerson
{
};

const std::map<std::string, FieldOnDevice> kFieldsOnDevice = {
    // The gain shows the device's decibels: -23.00 at 40.
    {"test_link_editor",
     {{250, 110},
      0,
      12,
      40,
      {{"-10", 63, 63.0 / 127.0}, {"5.5", 125, 125.0 / 127.0}, {"5m", 103, 103.0 / 127.0}}}},
    // GAIN shows a tenth of its device value.
    {"amp_lead", {{160, 105}, 1, 140, 37, {{"2.55", 26, 0.26}, {"5m", 0, 0.0}, {"5k", 100, 1.0}}}},
    // Release (24 to 300) shows milliseconds.
    {"channel_strip",
     {{121, 89}, 2, 46, 200, {{"5m", 24, 0.0}, {"5k", 300, 1.0}, {"100", 164, 140.0 / 276.0}}}},
};

TEST_P(TypedValuesOnDevice, ATypedValueIsTheStepTheDeviceHolds)
{
    const FieldOnDevice& f = kFieldsOnDevice.at(GetParam().name);
    ASSERT_NO_FATAL_FAILURE(startDeviceAt(f.deviceId, f.start, f.tag));
    for (const TypedOnDevice& t : f.typings) {
        SCOPED_TRACE(t.text);
        const size_t since = log().size();
        pastTheDoubleClickTime();
        ASSERT_TRUE(doubleClickOpensField(f.field));
        ASSERT_TRUE(typeAndCommit(t.text, f.tag, since)) << "no gesture reached the host";
        EXPECT_TRUE(device.waitForValue(f.deviceId, 0, t.onDevice, std::chrono::seconds(10)))
            << "the device holds " << device.value(f.deviceId, 0);
        const auto performed = lastPerformed(f.tag, since);
        ASSERT_TRUE(performed) << describe({});
        EXPECT_NEAR(*performed, t.normalized, 1e-6) << "the host heard another value than the device's";
        EXPECT_TRUE(gestureFaults(since).empty()) << describe(gestureFaults(since));
        ASSERT_TRUE(keyboardBack());
    }
}

// An editor linked to a device memory on the emulator, its knobs linear.
PersonCase onDevice(const char* name, const char* bundle)
{
    PersonCase c{};
    c.name = name;
    c.bundle = bundle;
    c.link = PersonCase::kOnDevice;
    c.knobMode = 2;
    return c;
}

const PersonCase kTypedCases[] = {
    onDevice("test_link_editor", LX62_TEST_LINK_EDITOR_BUNDLE),
    onDevice("amp_lead", LX62_VINTORA_LEAD_BUNDLE),
    onDevice("channel_strip", LX62_CHSTRIP_S_BUNDLE),
};

INSTANTIATE_TEST_SUITE_P(Editors, TypedValuesOnDevice, ::testing::ValuesIn(kTypedCases),
                         [](const ::testing::TestParamInfo<PersonCase>& info) {
                             return std::string(info.param.name);
                         });

// The screen, read back from the X server, against a paint of the editor from scratch in the same
// state: what a field or pop-up covered while it was open, and what it leaves when it closes, is
// drawn. The pictures of a failed check go to the test's work folder.
class EditorsOnScreen : public EditorsInPerson
{
protected:
    void SetUp() override
    {
        EditorsInPerson::SetUp();
        if (IsSkipped() || HasFatalFailure()) {
            return;
        }
        covers = kCovers.at(GetParam().name);
        // Steady signals: the meters stand still, so that two pictures can agree.
        if (GetParam().link != PersonCase::kPlain) {
            for (int channel = 0; channel < 6; ++channel) {
                device.mustControl("input " + std::to_string(channel) + " -20");
            }
        }
    }

    // What the X server shows of the editor once two reads 100 ms apart agree.
    std::vector<uint32_t> shownAtRest()
    {
        std::vector<uint32_t> last = editor->pixels();
        std::vector<uint32_t> now;
        wait(
            [&] {
                turn(100);
                now = editor->pixels();
                const bool same = now == last;
                last = now;
                return same;
            },
            5.0);
        return now;
    }

    // The editor closed and opened again, the pointer where it was: its first paint, at rest.
    std::vector<uint32_t> freshPaint()
    {
        editor.reset();
        openEditor();
        return shownAtRest();
    }

    // Checks that `shown` and a fresh paint differ at most inside `allowed`.
    void expectFreshPaint(const std::vector<uint32_t>& shown, const Area& allowed, const std::string& what)
    {
        const std::vector<uint32_t> fresh = freshPaint();
        const Area d = differenceOf(shown, fresh, editor->width());
        EXPECT_TRUE(d.inside(allowed)) << what << ": the screen differs from a fresh paint in " << d;
        if (!d.inside(allowed)) {
            keepPictures(shown, fresh);
        }
    }

    // The pictures of a failed check, in the test's work folder.
    void keepPictures(const std::vector<uint32_t>& shown, const std::vector<uint32_t>& truth) const
    {
        std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
        std::replace(test.begin(), test.end(), '/', '-');
        const auto folder = HostTest::workFolder(test);
        std::cerr << "  pictures: " << folder << "\n";
        savePicture(shown, folder / "shown.ppm");
        savePicture(truth, folder / "fresh.ppm");
    }

    void savePicture(const std::vector<uint32_t>& picture, const std::filesystem::path& path) const
    {
        std::ofstream out(path, std::ios::binary);
        out << "P6\n" << editor->width() << " " << editor->height() << "\n255\n";
        for (const uint32_t p : picture) {
            const char rgb[] = {static_cast<char>(p >> 16), static_cast<char>(p >> 8), static_cast<char>(p)};
            out.write(rgb, 3);
        }
    }

    Covers covers;
};

TEST_P(EditorsOnScreen, WhileAValueFieldIsOpenTheWholeEditorStaysDrawn)
{
    const PersonCase& c = GetParam();
    if (!c.typed) {
        GTEST_SKIP() << "nothing of this editor takes a typed value";
    }
    ASSERT_TRUE(doubleClickOpensField(c.field));
    const std::vector<uint32_t> open = shownAtRest();
    person.key(XK_Escape);
    ASSERT_TRUE(keyboardBack());
    expectFreshPaint(open, covers.field, "the field open");
}

// A second double-click on the knob of an open field (its second press two pixels beside the first,
// as a hand's): the knob turns under the field, which stays open as the editor's pop-up, and what
// the editor draws where the field lies is drawn under it, never over it. The screen against a new
// editor whose field one double-click opened, from a device value unlike the default. Without a
// window manager only: under one the first press gives the keyboard to the host's window, which
// closes the field, and the second press opens a new one.
struct FieldOpenedAgain
{
    uint16_t deviceId;
    int32_t start; // on the device
    int32_t tag;
    Point opens; // the first double-click
    Point again; // the second's first press
};

const std::map<std::string, FieldOpenedAgain> kFieldsOpenedAgain = {
    {"amp_lead", {145, 93, 6, {533, 103}, {536, 107}}}, // PRESENCE at 9.3
};

TEST_P(EditorsOnScreen, ASecondDoubleClickOnAnOpenFieldsKnobLeavesTheFieldWhole)
{
    const auto found = kFieldsOpenedAgain.find(GetParam().name);
    if (found == kFieldsOpenedAgain.end()) {
        GTEST_SKIP() << "no knob here opens a field";
    }
    if (person.windowManaged()) {
        GTEST_SKIP() << "the window manager's focus on the first press closes the field";
    }
    const FieldOpenedAgain& f = found->second;
    setKnobMode(0); // circular: the press turns the knob under the field
    ASSERT_NO_FATAL_FAILURE(startDeviceAt(f.deviceId, f.start, f.tag));
    pastTheDoubleClickTime();
    ASSERT_TRUE(doubleClickOpensField(f.opens));
    pastTheDoubleClickTime();
    pointAt(f.again);
    person.click();
    person.moveTo(window, f.again.x - 2, f.again.y + 2);
    person.click();
    turn(300);
    ASSERT_NE(person.focus(), keyboardBefore) << "the field is still open";
    const std::vector<uint32_t> shown = shownAtRest();
    person.key(XK_Escape);
    ASSERT_TRUE(keyboardBack());

    editor.reset();
    openEditor();
    setKnobMode(0);
    ASSERT_TRUE(doubleClickOpensField(f.opens));
    const std::vector<uint32_t> fresh = shownAtRest();
    person.key(XK_Escape);
    ASSERT_TRUE(keyboardBack());
    const Area d = differenceOf(shown, fresh, editor->width());
    EXPECT_TRUE(d.empty()) << "the screen differs from a new editor's in " << d;
    if (!d.empty()) {
        keepPictures(shown, fresh);
    }
}

TEST_P(EditorsOnScreen, AClosedBrowserLeavesNothingBehind)
{
    if (!covers.browser) {
        GTEST_SKIP() << "this editor has no browser";
    }
    const auto [open, cancel] = *covers.browser;
    const std::vector<uint32_t> before = shownAtRest();
    pointAt(open);
    person.click();
    ASSERT_TRUE(wait([&] { return editor->pixels() != before; })) << "the browser shows";
    turn(300);
    const std::vector<uint32_t> browsing = shownAtRest();
    pointAt(cancel);
    person.click();
    ASSERT_TRUE(wait([&] { return editor->pixels() != browsing; })) << "the browser went";
    expectFreshPaint(shownAtRest(), Area{}, "the browser cancelled");
}

TEST_P(EditorsOnScreen, AClosedPopupMenuLeavesTheEditorWhole)
{
    if (!covers.menu) {
        GTEST_SKIP() << "this editor has no pop-up menu";
    }
    // The menu holds the editor's thread while it is open: a second hand closes it with a press
    // outside, as soon as it shows.
    std::atomic<bool> shown = false;
    std::atomic<bool> done = false;
    const Point outside{editor->width() + 40, editor->height() + 40};
    pointAt(*covers.menu);
    person.click();
    std::thread hand([&] {
        shown =
            lx62::xtest::waitFor([&] { return person.popup() != 0; }, [] { std::this_thread::yield(); }, 5.0);
        person.moveTo(DefaultRootWindow(person.display()), outside.x, outside.y);
        person.click();
        done = true;
    });
    wait([&] { return done.load(); }, 8.0);
    hand.join();
    ASSERT_TRUE(shown) << "the menu opened";
    ASSERT_TRUE(wait([&] { return person.popup() == 0; })) << "the menu closed";
    expectFreshPaint(shownAtRest(), Area{}, "the menu closed");
}

// Under the strip's cover for a detached device the meters fall to rest: a device that stopped
// sending (as one unplugged) leaves no reading standing, so that when it is attached again the
// meters show silence until it measures again, not its last reading, nor one that was still on its
// way when it went.
TEST_P(EditorsOnScreen, UnderTheDetachedCoverTheMetersFallToRest)
{
    if (std::string(GetParam().name) != "channel_strip") {
        GTEST_SKIP() << "only the strip covers itself while detached";
    }
    const std::vector<uint32_t> silence = shownAtRest(); // nothing processed, nothing measured yet
    ASSERT_NO_FATAL_FAILURE(startProcessing());
    ASSERT_TRUE(wait([&] { return editor->pixels() != silence; })) << "the meters show the device's readings";
    const std::vector<uint32_t> measuring = shownAtRest();
    device.mustControl("silent on"); // measures nothing more, as a device unplugged
    ASSERT_EQ(0, link->setDeviceFlag(false));
    ASSERT_TRUE(wait([&] { return editor->pixels() != measuring; })) << "the cover shows";
    const std::vector<uint32_t> covered = shownAtRest();
    ASSERT_EQ(0, link->setDeviceFlag(true)); // back, not measuring yet
    // The editor sees the device back at its next idle turn: the cover goes, then the meters show.
    ASSERT_TRUE(wait([&] { return editor->pixels() != covered; })) << "the cover went";
    const std::vector<uint32_t> back = shownAtRest();
    device.mustControl("silent off");
    const Area d = differenceOf(back, silence, editor->width());
    EXPECT_TRUE(d.empty()) << "the meters kept a reading from before the cover: the editor differs from its "
                              "picture at silence in "
                           << d;
}

// The strip's morph-data browser over a library of two files: before any entry was clicked, the
// arrow keys light the first entry, as in any list.
class MorphBrowserInPerson : public EditorsOnScreen
{
protected:
    void SetUp() override
    {
        library = HostTest::workFolder("documents");
        for (const char* name : {"Basic A.vld", "Basic B.vld"}) {
            std::filesystem::create_directories(library / "Zelvane" / "VLRD");
            std::filesystem::copy_file(LX62_MORPH_DATA_FILE, library / "Zelvane" / "VLRD" / name,
                                       std::filesystem::copy_options::overwrite_existing);
        }
        ::setenv("XDG_DOCUMENTS_DIR", library.c_str(), 1);
        EditorsOnScreen::SetUp();
    }
    void TearDown() override
    {
        EditorsOnScreen::TearDown();
        ::unsetenv("XDG_DOCUMENTS_DIR");
    }
    std::filesystem::path library;
};

TEST_P(MorphBrowserInPerson, TheArrowsLightTheFirstEntryBeforeAnyClick)
{
    const Area list{319, 45, 520, 272};
    const auto [open, cancel] = *covers.browser;
    const std::vector<uint32_t> closed = shownAtRest();
    pointAt(open);
    person.click();
    ASSERT_TRUE(wait([&] { return editor->pixels() != closed; })) << "the browser shows";
    shownAtRest();
    const std::vector<uint32_t> unlit = picture(list);
    person.key(XK_Down);
    EXPECT_TRUE(wait([&] { return picture(list) != unlit; })) << "Down lit an entry";
    person.key(XK_Escape);
    EXPECT_TRUE(wait([&] { return shownAtRest() == closed; })) << "Escape closed the browser";
}

INSTANTIATE_TEST_SUITE_P(Editors, MorphBrowserInPerson, ::testing::Values(kCases[1]),
                         [](const ::testing::TestParamInfo<PersonCase>& info) {
                             return std::string(info.param.name);
                         });

// Each about box closes with Escape, Return or Space as with a click, and leaves the editor as it
// was.
const std::map<std::string, Point> kAboutButtons = {
    {"channel_strip", {129, 18}},
    {"amp_lead", {90, 23}},
    {"reverb_hall", {44, 13}},
};

TEST_P(EditorsOnScreen, AnAboutBoxClosesWithTheKeysThatCloseADialog)
{
    const auto button = kAboutButtons.find(GetParam().name);
    if (button == kAboutButtons.end()) {
        GTEST_SKIP() << "this editor has no about box";
    }
    for (const KeySym key : {XK_Escape, XK_Return, XK_space}) {
        SCOPED_TRACE(XKeysymToString(key));
        pointAt(button->second);
        const std::vector<uint32_t> before = shownAtRest();
        person.click();
        ASSERT_TRUE(wait([&] { return editor->pixels() != before; })) << "the about box shows";
        turn(300);
        person.key(key);
        EXPECT_TRUE(wait([&] { return shownAtRest() == before; })) << "the key closed the about box";
    }
}

INSTANTIATE_TEST_SUITE_P(Editors, EditorsOnScreen, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PersonCase>& info) {
                             return std::string(info.param.name);
                         });

INSTANTIATE_TEST_SUITE_P(Editors, EditorsInPerson, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<PersonCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
