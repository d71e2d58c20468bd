// The four amp editors in the stand-in VST3 host, headless, on a plug-in linked to a real
// lx62-device: they open at their sizes with every knob, selector, lamp, strip and label where
// the layouts put them; drags step a knob every three pixels, wheel notches step it once, presses
// on a value box under a knob turn nothing, the selectors' click zones pick their positions, typed
// values reach the device, the lamp follows BYPASS and the processing state, and the level strips
// follow the meters.
#include "plugins/guitaramp/tests/VintoraPictures.h"
#include "sdk/vst/IEditController.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "testsupport/DoubleClick.h"
#include "testsupport/TestFolders.h"
#include "tools/artgen/tests/PngImage.h"

#include <gtest/gtest.h>

#include <chrono>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;
using lx62::artgen::test::PngImage;
using lx62::vst3host::testing::LinkedPluginTest;
using VintoraTest::kLeadStrips;
using VintoraTest::Point;

const std::string kArt = LX62_GUITARAMP_ART_DIR;

struct Rect
{
    int left;
    int top;
    int right;
    int bottom;
};

// A knob: its parameter, its top-left corner, the device id and range of its parameter.
struct Knob
{
    int32_t tag;
    Point at;
    uint16_t deviceId;
    int32_t maximum;
};

struct EditorCase
{
    const char* name;
    const char* bundle;
    int width;
    int height;
    std::vector<Knob> knobs;
    int32_t outputTag;
    std::optional<int32_t> distortionTag; // the clean model's, which also takes "off"
    // The selector: tag, top-left corner, strip, positions and click zones (relative to it).
    int32_t selectorTag;
    Point selector;
    const char* selectorImage;
    std::vector<Rect> zones;
    int32_t bypassTag;
    Point lamp;
    Point strips[4];
    Point label;
};

void PrintTo(const EditorCase& c, std::ostream* os)
{
    *os << c.name;
}

const EditorCase kEditors[] = {
    {"lead",
     LX62_VINTORA_LEAD_BUNDLE,
     691,
     190,
     {{1, {127, 75}, 140, 100},
      {2, {202, 75}, 146, 100},
      {3, {277, 75}, 144, 100},
      {4, {352, 75}, 143, 100},
      {5, {427, 75}, 142, 100},
      {6, {502, 75}, 145, 100},
      {7, {577, 75}, 147, 127}},
     7,
     std::nullopt,
     0,
     {52, 75},
     "lx_knb_2.png",
     {{7, -4, 23, 12}, {37, -4, 53, 12}},
     8,
     {597, 20},
     {kLeadStrips[0], kLeadStrips[1], kLeadStrips[2], kLeadStrips[3]},
     {646, 167}},
    {"crunch",
     LX62_VINTORA_CRUNCH_BUNDLE,
     691,
     190,
     {{1, {127, 75}, 122, 100},
      {2, {277, 75}, 126, 100},
      {3, {352, 75}, 125, 100},
      {4, {427, 75}, 124, 100},
      {5, {502, 75}, 127, 100},
      {6, {577, 75}, 129, 127}},
     6,
     std::nullopt,
     0,
     {52, 75},
     "lx_knb_2.png",
     {{7, -4, 23, 12}, {37, -4, 53, 12}},
     7,
     {597, 20},
     {kLeadStrips[0], kLeadStrips[1], kLeadStrips[2], kLeadStrips[3]},
     {646, 167}},
    {"clean",
     LX62_VINTORA_CLEAN_BUNDLE,
     691,
     250,
     {{0, {52, 134}, 104, 100},
      {1, {127, 134}, 105, 100},
      {2, {202, 134}, 108, 100},
      {3, {277, 134}, 107, 100},
      {4, {352, 134}, 106, 100},
      {5, {427, 134}, 109, 100},
      {7, {502, 134}, 103, 100},
      {6, {577, 134}, 111, 127},
      {9, {427, 36}, 117, 100},
      {10, {502, 36}, 118, 100}},
     6,
     1,
     8,
     {352, 36},
     "lx_knb_3.png",
     {{-3, 7, 13, 23}, {23, -9, 39, 7}, {49, 7, 65, 23}},
     11,
     {597, 55},
     {{243, 231}, {243, 236}, {378, 231}, {378, 236}},
     {646, 227}},
    {"drive",
     LX62_VINTORA_DRIVE_BUNDLE,
     691,
     190,
     {{1, {127, 75}, 158, 100},
      {2, {202, 75}, 164, 100},
      {3, {277, 75}, 162, 100},
      {4, {352, 75}, 161, 100},
      {5, {427, 75}, 160, 100},
      {6, {502, 75}, 163, 100},
      {7, {577, 75}, 165, 127}},
     7,
     std::nullopt,
     0,
     {52, 75},
     "lx_knb_6.png",
     {{6, 47, 22, 63}, {-8, 22, 8, 38}, {6, -5, 22, 11}, {37, -5, 53, 11}, {52, 22, 68, 38}, {37, 47, 53, 63}},
     8,
     {597, 20},
     {kLeadStrips[0], kLeadStrips[1], kLeadStrips[2], kLeadStrips[3]},
     {646, 167}},
};

constexpr int kKnobWidth = 69;
constexpr int kKnobHeight = 74;
constexpr int kKnobFrames = 51;
// Where a knob is pressed to turn it: its rotation centre.
constexpr Point kKnobCentre{31, 30};
// VST3 virtual keys of Return and Escape.
constexpr int16_t kReturn = 4;
constexpr int16_t kEscape = 6;

// The frame of `strip` (frames of `width` x `height`) that the editor shows at `at`; -1 when none.
int shownFrame(const EditorHost& editor, Point at, const PngImage& strip, int width, int height)
{
    return VintoraTest::shownFrame([&editor](int x, int y) { return editor.pixel(x, y); }, at, strip, width,
                                   height);
}

class VintoraEditors : public LinkedPluginTest<::testing::TestWithParam<EditorCase>>
{
protected:
    static constexpr double kRate = 44100.0;
    static constexpr int32 kBlock = 512;

    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("vintora-editor", GetParam().bundle));
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        // Linked as the host extension links it: edits reach the device, the device moves the editor.
        ASSERT_NO_FATAL_FAILURE(createMemory());
        ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
        ASSERT_EQ(0, link->setDeviceFlag(true)); // the device is there
        IEditController2* knobs = nullptr;
        ASSERT_EQ(
            plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)),
            kResultOk);
        knobs->setKnobMode(2); // linear: up and right turn a knob up
        knobs->release();
        ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock));
        pump(200);
    }

    // The editor's run loop and the processor's blocks for about `milliseconds`, as a host runs
    // them; `input` is played (silence when empty).
    void pump(int milliseconds, const std::vector<std::vector<float>>& input = {})
    {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
        const std::vector<std::vector<float>> silence(2, std::vector<float>(kBlock, 0.0f));
        ProcessRunner::Report report;
        do {
            runner->run(input.empty() ? silence : input, kBlock, {}, {}, report);
            report.outputChanges.clear();
            editor->runOnce(10);
        } while (std::chrono::steady_clock::now() < until);
    }

    // Runs the editor and the blocks until `condition` holds or `seconds` pass; answers it.
    bool pumpUntil(const std::function<bool()>& condition, double seconds = 10.0)
    {
        return turnUntil(condition, [this] { pump(20); }, seconds);
    }
    // The same with the editor's loop alone (no audio running).
    bool runUntil(const std::function<bool()>& condition, double seconds = 10.0)
    {
        return turnUntil(condition, [this] { editor->run(20); }, seconds);
    }
    static bool turnUntil(const std::function<bool()>& condition, const std::function<void()>& turn, double seconds)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            turn();
        }
        return condition();
    }

    // The device value of a knob once the device has it, within the wait.
    bool deviceHolds(const Knob& knob, int32_t value) { return device.waitForValue(knob.deviceId, 0, value); }

    void drag(Point from, int dx, int dy)
    {
        editor->mouseMove(from.x, from.y);
        pump(60);
        editor->drag(from.x, from.y, from.x + dx, from.y + dy);
        pump(100);
    }

    void openField(Point on)
    {
        editor->mouseMove(on.x, on.y);
        pump(60);
        for (int i = 0; i < 2; ++i) {
            editor->mouseDown(on.x, on.y);
            editor->mouseUp(on.x, on.y);
        }
        pump(100);
    }
    void type(Point on, const char* text)
    {
        openField(on);
        for (const char* c = text; *c; ++c) {
            editor->keyDown(static_cast<char16_t>(*c), 0);
            editor->keyUp(static_cast<char16_t>(*c), 0);
        }
        editor->keyDown(0, kReturn);
        editor->keyUp(0, kReturn);
        pump(150);
    }

    double normalized(int32_t tag) const
    {
        return plugin->getController()->getParamNormalized(static_cast<ParamID>(tag));
    }

    static constexpr ParamID kMeterBase = 0x10000000;
};

TEST_P(VintoraEditors, OpensWithItsLayout)
{
    const EditorCase& c = GetParam();
    EXPECT_EQ(editor->width(), c.width);
    EXPECT_EQ(editor->height(), c.height);
    const PngImage knobStrip(kArt + "/lx_knb_51.png");
    ASSERT_TRUE(knobStrip.ok());
    for (const Knob& knob : c.knobs) {
        const int32_t value = device.value(knob.deviceId);
        // The nearest frame; a value half-way between two shows either.
        const double frame = static_cast<double>(value) / knob.maximum * (kKnobFrames - 1);
        EXPECT_NEAR(shownFrame(*editor, knob.at, knobStrip, kKnobWidth, kKnobHeight), frame, 0.5001)
            << "knob " << knob.tag << " at " << knob.at.x << "," << knob.at.y << " (device value " << value << ")";
    }
    const PngImage selector(kArt + "/" + c.selectorImage);
    ASSERT_TRUE(selector.ok());
    const auto positions = static_cast<int>(c.zones.size());
    EXPECT_EQ(shownFrame(*editor, c.selector, selector, kKnobWidth, kKnobHeight),
              static_cast<int>(std::lround(normalized(c.selectorTag) * (positions - 1))));
    // Audio runs and BYPASS is off: the lit frame.
    const PngImage lamp(kArt + "/lx_led.png");
    ASSERT_TRUE(lamp.ok());
    EXPECT_EQ(shownFrame(*editor, c.lamp, lamp, 22, 24), 1);
    // Silence: every strip dark.
    const PngImage strip(kArt + "/lx_lmt.png");
    ASSERT_TRUE(strip.ok());
    for (const Point& at : c.strips) {
        EXPECT_EQ(shownFrame(*editor, at, strip, 72, 3), 0) << at.x << "," << at.y;
    }
    const PngImage label(kArt + "/lx_txt_dsp.png");
    ASSERT_TRUE(label.ok());
    EXPECT_EQ(shownFrame(*editor, c.label, label, 36, 18), 0);

    std::filesystem::create_directories(lx62::testing::screenshotFolder());
    const std::string shot = lx62::testing::screenshotFolder().string() + "/vintora-" + c.name;
    std::string error;
    EXPECT_TRUE(editor->savePng(shot + ".png", error)) << error;

    // The value box of the knob under the mouse, at once.
    const Knob& first = c.knobs.front();
    editor->mouseMove(first.at.x + kKnobCentre.x, first.at.y + kKnobCentre.y);
    pump(150);
    const PngImage box(kArt + "/lx_box.png");
    ASSERT_TRUE(box.ok());
    EXPECT_EQ(shownFrame(*editor, Point{first.at.x + 5, first.at.y + 67}, box, 51, 11), -1)
        << "the box shows its text over its picture";
    EXPECT_EQ(editor->pixel(first.at.x + 5 + 1, first.at.y + 67 + 5), box.pixel(1, 5) & 0xFFFFFFu)
        << "the box's own picture";
    EXPECT_TRUE(editor->savePng(shot + "-value.png", error)) << error;

    // The about button shows the about box over the whole editor; a click on it returns; no
    // parameter changes.
    const PngImage about(kArt + "/" + "lx_about_" + c.name + ".png");
    ASSERT_TRUE(about.ok());
    const auto edits = plugin->getHandler().log().size();
    const auto aboutShown = [&] { return editor->pixel(c.width / 2, 8) == (about.pixel(c.width / 2, 8) & 0xFFFFFFu); };
    EXPECT_FALSE(aboutShown());
    editor->mouseMove(90, 20);
    editor->mouseDown(90, 20);
    editor->mouseUp(90, 20);
    EXPECT_TRUE(pumpUntil(aboutShown));
    EXPECT_TRUE(editor->savePng(shot + "-about.png", error)) << error;
    editor->mouseMove(400, c.height / 2);
    editor->mouseDown(400, c.height / 2);
    editor->mouseUp(400, c.height / 2);
    EXPECT_TRUE(pumpUntil([&] { return !aboutShown(); }));
    EXPECT_EQ(plugin->getHandler().log().size(), edits) << "no edit from the about box";
}

// A knob turned on the device's panel turns in the editor.
TEST_P(VintoraEditors, APanelKnobTurnsTheEditorsKnob)
{
    const PngImage knobStrip(kArt + "/lx_knb_51.png");
    ASSERT_TRUE(knobStrip.ok());
    for (const Knob& knob : GetParam().knobs) {
        const int32_t value = knob.maximum == 127 ? 101 : 25;
        device.mustControl("set " + std::to_string(knob.deviceId) + " 0 " + std::to_string(value));
        const double frame = static_cast<double>(value) / knob.maximum * (kKnobFrames - 1);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        int shown = -1;
        do {
            pump(50);
            shown = shownFrame(*editor, knob.at, knobStrip, kKnobWidth, kKnobHeight);
        } while (std::abs(shown - frame) > 0.5001 && std::chrono::steady_clock::now() < deadline);
        EXPECT_NEAR(shown, frame, 0.5001) << "knob " << knob.tag << " set to " << value << " on the panel";
    }
}

// A drag of 30 pixels is ten steps; 2 pixels are none, 3 are one. Sideways, as a drag downward
// from the centre ends where the value box's dead zone begins.
TEST_P(VintoraEditors, KnobDragsStepEveryThreePixels)
{
    for (const Knob& knob : GetParam().knobs) {
        const Point centre{knob.at.x + kKnobCentre.x, knob.at.y + kKnobCentre.y};
        const int32_t start = device.value(knob.deviceId);
        const int direction = start >= knob.maximum / 2 ? -1 : 1; // down from the upper half
        drag(centre, 30 * direction, 0);
        const int32_t ten = start + 10 * direction;
        EXPECT_TRUE(deviceHolds(knob, ten)) << "knob " << knob.tag << ": " << device.value(knob.deviceId);
        // Each drag presses outside the double-click area of the one before: two presses close
        // together would pair into a double-click, which opens the value field instead.
        const Point second = lx62::testing::apartFrom(centre, centre);
        const Point third =
            lx62::testing::apartFrom(second, Point{centre.x, centre.y + lx62::testing::kDoubleClickReach + 1});
        drag(second, 2 * direction, 0);
        drag(third, 0, -3 * direction);
        EXPECT_TRUE(deviceHolds(knob, ten + direction)) << "knob " << knob.tag << ": " << device.value(knob.deviceId);
    }
}

TEST_P(VintoraEditors, WheelNotchesStepTheKnobUnderTheMouse)
{
    for (const Knob& knob : GetParam().knobs) {
        const Point centre{knob.at.x + kKnobCentre.x, knob.at.y + kKnobCentre.y};
        const int32_t start = device.value(knob.deviceId);
        const int notches = start >= knob.maximum / 2 ? -2 : 2;
        editor->mouseMove(centre.x, centre.y);
        pump(80);
        editor->wheel(centre.x, centre.y, notches);
        pump(100);
        EXPECT_TRUE(deviceHolds(knob, start + notches)) << "knob " << knob.tag << ": " << device.value(knob.deviceId);
    }
}

// The value box lies under the knob's picture: presses there (zone A around the box, zone B a
// strip above its middle) do not start a drag; just above them they do.
TEST_P(VintoraEditors, PressesOnTheValueBoxDoNotTurnTheKnob)
{
    const Knob& knob = GetParam().knobs.front();
    const Point box{knob.at.x + 5, knob.at.y + 67}; // the box's top-left corner
    const int32_t start = device.value(knob.deviceId);
    const int direction = start >= knob.maximum / 2 ? 1 : -1;
    for (const Point& press : {Point{box.x - 3, box.y - 2}, Point{box.x + 51 + 10, box.y - 3},
                               Point{box.x + 25, box.y - 12}}) {
        drag(press, 0, 30 * direction);
        EXPECT_EQ(device.value(knob.deviceId), start) << "press at " << press.x << "," << press.y;
        EXPECT_DOUBLE_EQ(normalized(knob.tag), static_cast<double>(static_cast<float>(start) / knob.maximum));
    }
    drag(Point{box.x + 2, box.y - 15}, 0, 30 * direction);
    EXPECT_TRUE(deviceHolds(knob, start - 10 * direction)) << device.value(knob.deviceId);
}

TEST_P(VintoraEditors, SelectorClickZonesPickTheirPositions)
{
    const EditorCase& c = GetParam();
    const auto positions = static_cast<int>(c.zones.size());
    // The last zone first, so that every click changes the value.
    for (int i = positions - 1; i >= 0; --i) {
        const Rect& zone = c.zones[static_cast<size_t>(i)];
        const Point click{c.selector.x + (zone.left + zone.right) / 2, c.selector.y + (zone.top + zone.bottom) / 2};
        editor->mouseMove(click.x, click.y);
        pump(60);
        editor->mouseDown(click.x, click.y);
        editor->mouseUp(click.x, click.y);
        const double position = static_cast<double>(static_cast<float>(i) / (positions - 1));
        EXPECT_TRUE(pumpUntil([&] { return normalized(c.selectorTag) == position; }))
            << "zone " << i << ": " << normalized(c.selectorTag);
    }
}

TEST_P(VintoraEditors, TypedValuesReachTheDevice)
{
    const EditorCase& c = GetParam();
    const Knob& first = c.knobs.front();
    const Knob* output = nullptr;
    for (const Knob& knob : c.knobs) {
        if (knob.tag == c.outputTag) {
            output = &knob;
        }
    }
    ASSERT_NE(output, nullptr);
    const auto centre = [](const Knob& knob) { return Point{knob.at.x + kKnobCentre.x, knob.at.y + kKnobCentre.y}; };
    type(centre(first), "4.9");
    EXPECT_TRUE(deviceHolds(first, 49)) << device.value(first.deviceId);
    type(centre(first), "2.5");
    EXPECT_TRUE(deviceHolds(first, 25)) << device.value(first.deviceId);
    // Not a number: nothing changes.
    for (const char* none : {"abc", "nan", "0x10"}) {
        type(centre(first), none);
        pump(200);
        EXPECT_EQ(device.value(first.deviceId), 25) << none;
    }
    // A number beyond the range, its suffix letter counted: the nearer end.
    type(centre(first), "2k");
    EXPECT_TRUE(deviceHolds(first, 100)) << device.value(first.deviceId);
    // Typed on the value box under the knob, too.
    type(Point{first.at.x + 30, first.at.y + 72}, "3.3");
    EXPECT_TRUE(deviceHolds(first, 33)) << device.value(first.deviceId);

    type(centre(*output), "-12");
    EXPECT_TRUE(deviceHolds(*output, 64)) << device.value(output->deviceId);
    type(centre(*output), "-inf");
    EXPECT_TRUE(deviceHolds(*output, 0)) << device.value(output->deviceId);
    type(centre(*output), "0");
    EXPECT_TRUE(deviceHolds(*output, 127)) << device.value(output->deviceId);

    if (c.distortionTag) {
        const Knob& distortion = c.knobs[static_cast<size_t>(*c.distortionTag)];
        type(centre(distortion), "0.5");
        EXPECT_TRUE(deviceHolds(distortion, 5)) << device.value(distortion.deviceId);
        type(centre(distortion), "Off");
        EXPECT_TRUE(deviceHolds(distortion, 0)) << device.value(distortion.deviceId);
    }
}

// The open field wears the box's near-black and the font's amber, the value selected in a tint of
// the amber, instead of a white system box.
TEST_P(VintoraEditors, TheOpenFieldWearsTheValueBoxsColours)
{
    const Knob& first = GetParam().knobs.front();
    const Point box{first.at.x + 5, first.at.y + 67}; // 51 x 11; the field is 14 high around it
    openField(Point{first.at.x + kKnobCentre.x, first.at.y + kKnobCentre.y});
    EXPECT_EQ(editor->pixel(box.x + 49, box.y + 5), 0x0F0D0Bu) << "the box's face";
    // The field's top row, above the text, past its 2-pixel margin.
    EXPECT_EQ(editor->pixel(box.x + 3, box.y - 2), 0x6F5833u) << "four tenths amber over the face";
    std::string error;
    EXPECT_TRUE(editor->savePng(lx62::testing::screenshotFolder().string() + "/vintora-" + GetParam().name + "-field.png", error))
        << error;
    const int32_t before = device.value(first.deviceId);
    editor->keyDown(0, kEscape);
    editor->keyUp(0, kEscape);
    pump(150);
    EXPECT_NE(editor->pixel(box.x + 1, box.y - 2), 0x6F5833u) << "closed";
    EXPECT_EQ(device.value(first.deviceId), before);
}

TEST_P(VintoraEditors, TheLampFollowsBypassWhileAudioRuns)
{
    const EditorCase& c = GetParam();
    const PngImage lamp(kArt + "/lx_led.png");
    ASSERT_TRUE(lamp.ok());
    const auto lampFrame = [&] { return shownFrame(*editor, c.lamp, lamp, 22, 24); };
    EXPECT_EQ(lampFrame(), 1) << "running, not bypassed: lit";
    device.mustControl("set 101 0 1");
    EXPECT_TRUE(pumpUntil([&] { return lampFrame() == 0; })) << "bypassed";
    device.mustControl("set 101 0 0");
    EXPECT_TRUE(pumpUntil([&] { return lampFrame() == 1; })) << "running again";
    plugin->stopProcessing();
    EXPECT_TRUE(runUntil([&] { return lampFrame() == 0; }))
        << "audio stopped: dark whatever BYPASS says";
    std::string error;
    ASSERT_TRUE(plugin->startProcessing(kRate, kBlock, 2, error)) << error;
    EXPECT_TRUE(pumpUntil([&] { return lampFrame() == 1; })) << "audio again";
}

// Meter values reach the controller as the host hands them over (the processor's output
// changes); each strip shows the frame of its channel's value, 35 frames over 0..1.
TEST_P(VintoraEditors, LevelStripsFollowTheMeters)
{
    const EditorCase& c = GetParam();
    const PngImage strip(kArt + "/lx_lmt.png");
    ASSERT_TRUE(strip.ok());
    const double rounds[][4] = {{0.5, 0.25, 1.0, 0.75}, {0.9, 0.95, 0.1, 0.0}, {0.0, 0.0, 0.0, 0.0}};
    for (const auto& values : rounds) {
        for (int channel = 0; channel < 4; ++channel) {
            plugin->passOutputToController(kMeterBase + static_cast<ParamID>(channel), values[channel]);
        }
        const auto expected = [&](int channel) { return std::min(34, static_cast<int>(35.0 * values[channel])); };
        const auto shown = [&](int channel) { return shownFrame(*editor, c.strips[channel], strip, 72, 3); };
        runUntil([&] {
            for (int channel = 0; channel < 4; ++channel) {
                if (shown(channel) != expected(channel)) {
                    return false;
                }
            }
            return true;
        });
        for (int channel = 0; channel < 4; ++channel) {
            EXPECT_EQ(shown(channel), expected(channel)) << "meter " << channel << " at " << values[channel];
        }
    }
}

std::string modelName(const ::testing::TestParamInfo<EditorCase>& info)
{
    return info.param.name;
}

INSTANTIATE_TEST_SUITE_P(Models, VintoraEditors, ::testing::ValuesIn(kEditors), modelName);


} // namespace
