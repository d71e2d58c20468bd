// The control base: defaults, value storage without broadcasts, steps and step indexes, wheel
// and key steps, reset clicks, the storage binding and the text converters.
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/controls/ZPicture.h"
#include "framework/gui/controls/ZSlider.h"
#include "framework/gui/controls/ZVuMeter.h"
#include "framework/gui/tests/ControlProbes.h"
#include "framework/gui/text/ZTextEdit.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>

namespace lx62::gui::test {
namespace {

class ControlTest : public ::testing::Test
{
protected:
    ControlTest() { editor.attach(control); }

    EchoEditor editor;
    ZControl control{&editor, ZRect(10, 20, 50, 60), 3};
    HeadlessEvent event;
};

TEST_F(ControlTest, ANewControlHasTheDocumentedDefaults)
{
    EXPECT_EQ(control.getValue(), 0.0f);
    EXPECT_EQ(control.getDefaultValue(), 0.0f);
    EXPECT_FLOAT_EQ(control.getStep(), 0.01f);
    EXPECT_EQ(control.getStepCount(), 100);
    EXPECT_EQ(control.getMinimum(), 0.0f);
    EXPECT_EQ(control.getMaximum(), 1.0f);
    EXPECT_EQ(control.getLineSteps(), 1);
    EXPECT_EQ(control.getPageSteps(), 10);
    EXPECT_TRUE(control.isResetClick(2));
    EXPECT_TRUE(control.isFineDrag(1));
    EXPECT_FALSE(control.isFineDrag(2));
    EXPECT_FALSE(control.isBound());
}

TEST_F(ControlTest, SetValueMarksDirtyOnlyOnAChangeAndNeverBroadcasts)
{
    control.setDirty(false);
    control.setValue(0.0f);
    EXPECT_FALSE(control.isDirty());
    control.setValue(0.4f);
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false);
    control.setValue(std::numeric_limits<float>::quiet_NaN());
    EXPECT_TRUE(control.isDirty());
    control.setDirty(false);
    control.setValue(std::numeric_limits<float>::quiet_NaN()); // NaN against NaN still counts
    EXPECT_TRUE(control.isDirty());
    control.setParameter(4, 0.9f); // another tag
    EXPECT_TRUE(std::isnan(control.getValue()));
    EXPECT_TRUE(editor.sent.empty());
}

TEST_F(ControlTest, StepIndexesFollowTheStepCount)
{
    struct Case
    {
        float step;
        float value;
        int index;
    };
    const Case cases[] = {{0.25f, 0.6f, 2},  {0.5f, 0.5f, 1},  {0.5f, 0.49f, 0}, {0.25f, 1.0f, 3},
                          {0.25f, -0.5f, 0}, {-1.0f, 0.7f, 0}, {1.0f, 0.7f, 0}};
    for (const Case& c : cases) {
        control.setStep(c.step);
        control.setValue(c.value);
        EXPECT_EQ(control.getStepIndex(), c.index) << c.step << " " << c.value;
    }
    control.setStep(0.25f);
    control.setStepIndex(3);
    EXPECT_EQ(control.getValue(), 1.0f);
    control.setStepIndex(1);
    EXPECT_FLOAT_EQ(control.getValue(), 1.0f / 3.0f);
    control.setStepIndex(9);
    EXPECT_EQ(control.getValue(), 1.0f);
    control.setStep(-0.1f);
    control.setStepIndex(2);
    EXPECT_EQ(control.getValue(), 0.0f);
}

TEST_F(ControlTest, WheelAndKeysStepAnUnboundControlAndBroadcastOnlyChanges)
{
    struct Case
    {
        const char* what;
        float start;
        int wheel; // 0: use the key
        int key;
        bool answer;
        std::vector<float> sent;
    };
    const Case cases[] = {
        {"wheel +3", 0.5f, 3, 0, true, {0.53f}},
        {"wheel at the top", 1.0f, 1, 0, false, {}},
        {"wheel below the bottom", 0.0f, -2, 0, false, {}},
        {"page up", 0.2f, 0, ZControl::kKeyPageUp, true, {0.3f}},
        {"page down", 0.05f, 0, ZControl::kKeyPageDown, true, {0.0f}},
        {"arrow down", 0.2f, 0, ZControl::kKeyArrowDown, true, {0.19f}},
        {"arrow up at the top", 1.0f, 0, ZControl::kKeyArrowUp, true, {}},
        {"arrow left", 0.2f, 0, 15, false, {}},
        {"arrow right", 0.2f, 0, 17, false, {}},
    };
    for (const Case& c : cases) {
        editor.sent.clear();
        control.setValue(c.start);
        const bool answer = c.wheel != 0 ? control.mouseWheel(event, {20, 30}, c.wheel, 100)
                                         : control.keyDown(event, 0, 0, c.key, 100);
        EXPECT_EQ(answer, c.answer) << c.what;
        const std::vector<float> sent = editor.values();
        ASSERT_EQ(sent.size(), c.sent.size()) << c.what;
        for (size_t i = 0; i < sent.size(); ++i) {
            EXPECT_FLOAT_EQ(sent[i], c.sent[i]) << c.what;
        }
    }
    // A held key keeps stepping: the repeat hook moves like the first press.
    editor.sent.clear();
    control.setValue(0.5f);
    control.keyDown(event, 0, 0, ZControl::kKeyArrowUp, 0);
    control.keyRepeat(event, 0, 0, ZControl::kKeyArrowUp, 30);
    control.keyRepeat(event, 0, 0, ZControl::kKeyArrowUp, 60);
    ASSERT_EQ(editor.values().size(), 3u);
    EXPECT_FLOAT_EQ(control.getValue(), 0.53f);
    // Key steps of zero report the key but send nothing.
    editor.sent.clear();
    control.setKeySteps(0, 0);
    EXPECT_TRUE(control.keyDown(event, 0, 0, ZControl::kKeyPageUp, 0));
    EXPECT_TRUE(editor.sent.empty());
}

TEST_F(ControlTest, ControlClickBroadcastsTheDefaultAndTakesNoCapture)
{
    control.setDefaultValue(0.25f);
    control.setValue(0.8f);
    EXPECT_FALSE(control.mouseDown(event, {20, 30}, 1, 2, 100));
    ASSERT_EQ(editor.values(), std::vector<float>{0.25f});
    EXPECT_EQ(control.getValue(), 0.25f);

    // A hidden control ignores it, and with reset clicks off the click is an ordinary press.
    EchoEditor other;
    ZClickButton button(&other, ZRect(0, 0, 20, 20), 1);
    other.attach(button);
    button.setDefaultValue(0.5f);
    button.hide();
    EXPECT_FALSE(button.mouseDown(event, {5, 5}, 1, 2, 0));
    EXPECT_TRUE(other.sent.empty());
    button.show();
    button.setResetClickEnabled(false);
    EXPECT_TRUE(button.mouseDown(event, {5, 5}, 1, 2, 0));
    EXPECT_EQ(other.values(), std::vector<float>{1.0f});
}

TEST_F(ControlTest, PicturesTakeNoClicks)
{
    ZAnimPicture picture(&editor, ZRect(0, 0, 30, 30), 3);
    picture.setDefaultValue(1.0f);
    EXPECT_FALSE(picture.isMouseEnabled());
    EXPECT_FALSE(picture.mouseDown(event, {5, 5}, 1, 0, 0));
    EXPECT_FALSE(picture.mouseDown(event, {5, 5}, 1, 2, 0));
    EXPECT_TRUE(editor.sent.empty());
}

// A level display gets a new value at every tick while audio runs: it asks to be drawn again
// only when the new value shows another frame (steps of 1/10 here).
TEST_F(ControlTest, LevelDisplaysAreDirtyOnlyForAnotherFrame)
{
    ZAnimPicture picture(&editor, ZRect(0, 0, 30, 30), 3);
    picture.setStep(0.1f);
    ZAnimVuMeter meter(&editor, ZRect(0, 0, 30, 30), 3);
    meter.setAnimStrip(nullptr, 10, 30, ZPoint{0, 0});
    struct Case
    {
        float from;
        float to;
        bool dirty;
    };
    const Case cases[] = {
        {0.31f, 0.35f, false},
        {0.35f, 0.39f, false},
        {0.39f, 0.41f, true},
        {0.41f, 0.29f, true},
        {0.0f, 0.05f, false},
        {0.95f, 1.0f, false},
        {0.5f, std::numeric_limits<float>::quiet_NaN(), true},
    };
    for (ZControl* display : {static_cast<ZControl*>(&picture), static_cast<ZControl*>(&meter)}) {
        for (const Case& c : cases) {
            display->setValue(c.from);
            display->setDirty(false);
            display->setValue(c.to);
            EXPECT_EQ(c.dirty, display->isDirty()) << c.from << " to " << c.to;
            EXPECT_TRUE(c.to == display->getValue() || std::isnan(c.to)) << "the value is kept all the same";
        }
    }
    EXPECT_TRUE(editor.sent.empty());
}

void longText(float plain, char* text)
{
    std::memset(text, 'x', 255);
    text[0] = plain > 0 ? '+' : '-';
}

TEST_F(ControlTest, ATextConverterIsCutAtTheLengthAndAnUnboundControlLeavesTheBuffer)
{
    char buffer[256];
    std::strcpy(buffer, "keep");
    control.normalizedToText(0.5f, buffer, 255);
    EXPECT_STREQ(buffer, "keep");

    control.setTextConverter(longText);
    char small[6] = "?????";
    control.valueToText(1.0f, small, 5);
    EXPECT_STREQ(small, "+xxxx");
    control.valueToText(-1.0f, buffer, 255);
    EXPECT_EQ(std::strlen(buffer), 255u);
    EXPECT_EQ(buffer[0], '-');
}

float twice(float normalized, float minimum, float)
{
    return minimum + 2.0f * normalized;
}
float half(float plain, float minimum, float)
{
    return (plain - minimum) / 2.0f;
}

TEST_F(ControlTest, ConvertersTakeTheControlsOwnRange)
{
    EXPECT_EQ(control.toPlain(0.3f), 0.3f);
    control.setMinimum(10.0f);
    control.setValueConverter(ZValueConverter{nullptr, twice, half});
    EXPECT_FLOAT_EQ(control.toPlain(0.5f), 11.0f);
    control.setPlainValue(11.0f);
    EXPECT_FLOAT_EQ(control.getValue(), 0.5f);
    EXPECT_FLOAT_EQ(control.getPlainValue(), 11.0f);
    control.setBoolValue(true);
    EXPECT_TRUE(control.getBoolValue());
    control.setValue(0.49f);
    EXPECT_FALSE(control.getBoolValue());
}

float linearPlain(float normalized, float minimum, float maximum)
{
    return minimum + normalized * (maximum - minimum);
}
float linearNormalized(float plain, float minimum, float maximum)
{
    return (plain - minimum) / (maximum - minimum);
}
void decibels(float plain, char* text)
{
    std::snprintf(text, 256, "%.1f dB", static_cast<double>(plain));
}
const ZValueConverter kLinear{decibels, linearPlain, linearNormalized};

// A storage with a gain (-12..12 dB, continuous) and a three-entry list.
class BoundControlTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        const ZParameterInfo infos[] = {
            {kParameterContinuous, -12.0f, 12.0f, 0.0f, "Gain", "dB", &kLinear, nullptr, 0, 0},
            {kParameterList, 0.0f, 2.0f, 0.0f, "Mode", "", nullptr, kItems, 0, 0},
        };
        const float values[] = {6.0f, 1.0f};
        const ZProgramInfo program{"Init", values};
        storage.initialize(infos, &program, 1, 2);
    }

    static constexpr const char* kItems[] = {"Soft", "Warm", "Hard", nullptr};
    ZParameterStorageBase storage;
    EchoEditor editor;
    HeadlessEvent event;
};

TEST_F(BoundControlTest, BindingReadsRangeStepDefaultAndValueFromTheStorage)
{
    ZControl gain(&editor, ZRect(0, 0, 20, 20), 0);
    editor.attach(gain);
    gain.setParameterStorage(&storage);
    EXPECT_TRUE(gain.isBound());
    EXPECT_EQ(gain.getMinimum(), -12.0f);
    EXPECT_EQ(gain.getMaximum(), 12.0f);
    EXPECT_FLOAT_EQ(gain.getValue(), 0.75f);
    EXPECT_FLOAT_EQ(gain.getDefaultValue(), 0.75f);
    EXPECT_FLOAT_EQ(gain.getPlainValue(), 6.0f);

    // Updates for another tag are ignored; the control's own tag refreshes it.
    storage.setNormalized(0, 0.25f);
    gain.updateFromStorage(1);
    EXPECT_FLOAT_EQ(gain.getValue(), 0.75f);
    gain.updateFromStorage(0);
    EXPECT_FLOAT_EQ(gain.getValue(), 0.25f);

    // The reset click sends the value the program was loaded with.
    gain.mouseDown(event, {5, 5}, 1, 2, 0);
    ASSERT_EQ(editor.sent.size(), 1u);
    EXPECT_FLOAT_EQ(editor.sent[0].second, 0.75f);

    char text[256] = {};
    gain.normalizedToText(0.75f, text, 255);
    EXPECT_STREQ(text, "6.0 dB");
}

TEST_F(BoundControlTest, ABoundListStepsThroughItsEntriesAndAnOutOfRangeTagIsUnbound)
{
    ZControl mode(&editor, ZRect(0, 0, 20, 20), 1);
    editor.attach(mode);
    mode.setParameterStorage(&storage);
    EXPECT_EQ(mode.getStepIndex(), 1);
    char text[256] = {};
    mode.normalizedToText(mode.getValue(), text, 255);
    EXPECT_STREQ(text, "Warm");
    mode.keyDown(event, 0, 0, ZControl::kKeyArrowUp, 0);
    EXPECT_EQ(mode.getStepIndex(), 2);
    EXPECT_EQ(mode.getValue(), 1.0f);

    ZControl stray(&editor, ZRect(0, 0, 20, 20), 7);
    stray.setParameterStorage(&storage);
    EXPECT_FALSE(stray.isBound());
    EXPECT_EQ(stray.getValue(), 0.0f);
    EXPECT_EQ(stray.toPlain(0.4f), 0.4f);
}

// A control held by the pointer and dragged past the end of its range, while the editor hands the
// value back only later (as the host's editor does after a device round trip), or hands back each
// value a move late, so that an older value comes back between moves (as the brand host's
// controller does): the end is sent once, however many moves lie past it, and turning back sends
// again at once.
TEST(HeldControls, ADragPastTheEndSendsTheEndOnce)
{
    struct Case
    {
        const char* what;
        std::function<std::unique_ptr<ZControl>(EchoEditor&)> make;
        ZPoint press;
        std::vector<ZPoint> moves; // the last turns back
    };
    const Case cases[] = {
        {"linear knob",
         [](EchoEditor& e) {
             auto dial = std::make_unique<ZAnimDial>(&e, ZRect(100, 50, 140, 90), 1);
             dial->setMode(2);
             return dial;
         },
         {120, 70},
         {{120, 75}, {120, 80}, {120, 85}, {120, 90}, {120, 80}}},
        {"slider dragged by its knob",
         [](EchoEditor& e) {
             auto slider = std::make_unique<ZAnimSlider>(&e, ZRect(100, 50, 200, 70), 1);
             slider->setMode(2);
             return slider;
         },
         {110, 60},
         {{100, 60}, {90, 60}, {80, 60}, {70, 60}, {120, 60}}},
        {"value field dragged",
         [](EchoEditor& e) { return std::make_unique<ZDrawTextEdit>(&e, ZRect(100, 50, 140, 62), 1); },
         {120, 56},
         {{120, 58}, {120, 60}, {120, 62}, {120, 64}, {120, 66}, {120, 60}}},
    };
    for (const Case& c : cases) {
        for (const bool late : {false, true}) {
            SCOPED_TRACE(late ? "handed back a move late" : "not handed back");
            EchoEditor editor;
            editor.echo = late;
            editor.late = late;
            const std::unique_ptr<ZControl> control = c.make(editor);
            editor.attach(*control);
            control->setValue(0.05f);
            HeadlessEvent event;
            uint32_t time = 1000;
            ASSERT_TRUE(control->mouseDown(event, c.press, 1, 0, time += 30)) << c.what;
            for (const ZPoint& p : c.moves) {
                control->mouseMoved(event, p, 1, 0, time += 30);
            }
            const std::vector<float> sent = editor.values();
            EXPECT_EQ(std::count(sent.begin(), sent.end(), 0.0f), 1) << c.what;
            ASSERT_FALSE(sent.empty()) << c.what;
            EXPECT_GT(sent.back(), 0.0f) << c.what << ": turning back sends";
        }
    }
}

} // namespace
} // namespace lx62::gui::test
