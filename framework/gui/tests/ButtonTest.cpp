// Buttons driven by scripted presses, moves and releases with their times: the click-button and
// on/off modes, the repeat interval, the capture answers and the frames shown.
#include "framework/gui/controls/ZButton.h"
#include "framework/gui/tests/ControlProbes.h"

#include <gtest/gtest.h>

#include <string>

namespace lx62::gui::test {
namespace {

// The button covers (100, 50)-(140, 70); (120, 60) is inside, (200, 60) outside.
const ZPoint kIn{120, 60};
const ZPoint kOut{200, 60};
const ZRect kButtonRect{100, 50, 140, 70};

struct Step
{
    char kind; // 'd' down, 'm' move, 'u' up
    ZPoint point;
    uint32_t time;
    int buttons = 1;
};

// Runs the steps through the pane's dispatchers; answers the capture results as "TF.." letters.
std::string run(ZControl& control, const std::vector<Step>& steps)
{
    HeadlessEvent event;
    std::string answers;
    for (const Step& s : steps) {
        bool a = false;
        switch (s.kind) {
        case 'd':
            a = control.mouseDown(event, s.point, s.buttons, 0, s.time);
            break;
        case 'm':
            a = control.mouseMoved(event, s.point, s.buttons, 0, s.time);
            break;
        default:
            a = control.mouseUp(event, s.point, 0, 0, s.time);
            break;
        }
        answers += a ? 'T' : 'F';
    }
    return answers;
}

TEST(ClickButton, ModesDecideWhatPressReleaseAndRepeatsBroadcast)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        std::vector<Step> steps;
        std::string answers;
        std::vector<float> sent;
    };
    const Case cases[] = {
        {"mode 1: press sends, leaving ends the capture",
         1,
         {{'d', kIn, 1000}, {'m', kOut, 1030}, {'u', kOut, 1060}},
         "TFF",
         {1.0f}},
        {"mode 1: release sends nothing", 1, {{'d', kIn, 1000}, {'u', kIn, 1030}}, "TF", {1.0f}},
        {"mode 1: a right-button press sends nothing", 1, {{'d', kIn, 1000, 4}}, "F", {}},
        {"mode 2: only the release inside sends, the capture holds outside",
         2,
         {{'d', kIn, 1000}, {'m', kOut, 1030}, {'m', kIn, 1060}, {'u', kIn, 1090}},
         "TTTF",
         {0.0f}},
        {"mode 2: release outside sends nothing", 2, {{'d', kIn, 1000}, {'u', kOut, 1030}}, "TF", {}},
        {"mode 1+4: the press sends twice", 5, {{'d', kIn, 1000}}, "T", {1.0f, 1.0f}},
        {"mode 4: repeats after 200 ms at the next idle move",
         4,
         {{'d', kIn, 1000},
          {'m', kIn, 1030},
          {'m', kIn, 1180},
          {'m', kIn, 1200},
          {'m', kIn, 1210},
          {'m', kIn, 1240},
          {'m', kIn, 1420},
          {'u', kIn, 1430}},
         "TTTTTTTF",
         {1.0f, 1.0f, 1.0f}},
        {"mode 4: leaving and coming back sends at once",
         4,
         {{'d', kIn, 1000}, {'m', kOut, 1030}, {'m', kIn, 1060}, {'m', kIn, 1090}},
         "TTTT",
         {1.0f, 1.0f}},
        {"mode 4: a move without the button is the release",
         4,
         {{'d', kIn, 1000}, {'m', kIn, 1030, 0}},
         "TF",
         {1.0f}},
    };
    for (const Case& c : cases) {
        EchoEditor editor;
        editor.echo = false; // a click button does not look at its value
        ZClickButton button(&editor, kButtonRect, 5);
        editor.attach(button);
        button.setMode(c.mode);
        EXPECT_EQ(run(button, c.steps), c.answers) << c.what;
        EXPECT_EQ(editor.values(), c.sent) << c.what;
    }
}

TEST(ClickButton, TheRepeatSurvivesTheTickCountWrapping)
{
    EchoEditor editor;
    ZClickButton button(&editor, kButtonRect, 5);
    editor.attach(button);
    button.setMode(ZClickButton::kRepeat);
    button.setRepeatInterval(100);
    const uint32_t start = 0xFFFFFFF0u;
    run(button, {{'d', kIn, start}, {'m', kIn, start + 50}});
    EXPECT_EQ(editor.values().size(), 1u);
}

TEST(AnimClickButton, ThePressedFrameFollowsThePointerAndTheMaps)
{
    EchoEditor editor;
    ZAnimClickButton button(&editor, kButtonRect, 5);
    editor.attach(button);
    HeadlessEvent event;
    EXPECT_EQ(button.currentFrame(false), 0);
    button.mouseDown(event, kIn, 1, 0, 1000);
    EXPECT_EQ(button.currentFrame(false), 1);
    button.mouseMoved(event, kOut, 1, 0, 1030);
    EXPECT_EQ(button.currentFrame(false), 0);
    button.setDirty(false);
    button.mouseMoved(event, kIn, 1, 0, 1060);
    EXPECT_TRUE(button.isDirty());
    button.setNormalFrameCount(1);
    button.setDisabledFrames(4, 7);
    EXPECT_EQ(button.currentFrame(false), 0);
    EXPECT_EQ(button.currentFrame(true), 7);
    button.setNormalFrameCount(3); // not accepted: stays the one-frame map
    EXPECT_EQ(button.currentFrame(false), 0);
    button.mouseUp(event, kIn, 0, 0, 1090);
    EXPECT_FALSE(button.isPressed());
    EXPECT_EQ(button.currentFrame(true), 4);
}

TEST(OnOffButton, ModesSwitchAtThePressOrAtTheRelease)
{
    struct Case
    {
        const char* what;
        int32_t mode;
        bool on;
        std::vector<Step> steps;
        std::vector<float> sent;
    };
    const Case cases[] = {
        {"9 off: on at the press, follows the pointer out and back",
         9,
         false,
         {{'d', kIn, 0}, {'m', kOut, 30}, {'m', kIn, 60}, {'u', kIn, 90}},
         {1.0f, 0.0f, 1.0f}},
        {"9 on: nothing at the press, off at the release inside",
         9,
         true,
         {{'d', kIn, 0}, {'u', kIn, 30}},
         {0.0f}},
        {"9 on: a release outside keeps it on",
         9,
         true,
         {{'d', kIn, 0}, {'m', kOut, 30}, {'u', kOut, 60}},
         {}},
        {"3 off: at the press", 3, false, {{'d', kIn, 0}, {'u', kIn, 30}}, {1.0f}},
        {"3 on: at the press", 3, true, {{'d', kIn, 0}, {'u', kIn, 30}}, {0.0f}},
        {"12 off: at the release", 12, false, {{'d', kIn, 0}, {'m', kIn, 30}, {'u', kIn, 60}}, {1.0f}},
        {"12 on: at the release", 12, true, {{'d', kIn, 0}, {'u', kIn, 30}}, {0.0f}},
        {"12 off: a release outside does nothing", 12, false, {{'d', kIn, 0}, {'u', kOut, 30}}, {}},
    };
    for (const Case& c : cases) {
        EchoEditor editor;
        ZOnOffButton button(&editor, kButtonRect, 2);
        editor.attach(button);
        button.setMode(c.mode);
        button.setBoolValue(c.on);
        run(button, c.steps);
        EXPECT_EQ(editor.values(), c.sent) << c.what;
    }
}

TEST(OnOffButton, TheCaptureHoldsWhileTheLeftButtonIsDown)
{
    EchoEditor editor;
    ZOnOffButton button(&editor, kButtonRect, 2);
    editor.attach(button);
    EXPECT_EQ(run(button, {{'d', kIn, 0}, {'m', kOut, 30}, {'m', kOut, 60, 0}}), "TTF");
}

TEST(AnimOnOffButton, ThreeFrameMapShowsOffOnAndPressed)
{
    EchoEditor editor;
    ZAnimOnOffButton button(&editor, kButtonRect, 2);
    editor.attach(button);
    button.setNormalFrameCount(3);
    HeadlessEvent event;
    EXPECT_EQ(button.currentFrame(false), 0);

    button.mouseDown(event, kIn, 1, 0, 0); // mode 9: switches on at the press
    EXPECT_EQ(button.getDisplayIndex(), 1);
    EXPECT_EQ(button.currentFrame(false), 1);
    button.setDisplayIndex(0); // ignored during a press
    EXPECT_EQ(button.getDisplayIndex(), 1);
    button.mouseMoved(event, kOut, 1, 0, 30);
    EXPECT_EQ(button.getDisplayIndex(), 0);
    button.mouseMoved(event, kIn, 1, 0, 60);
    button.mouseUp(event, kIn, 0, 0, 90);
    EXPECT_EQ(button.getDisplayIndex(), -1);
    EXPECT_TRUE(button.getBoolValue());
    EXPECT_EQ(button.currentFrame(false), 2);

    button.mouseDown(event, kIn, 1, 0, 1000); // on: the press will end off
    EXPECT_EQ(button.getDisplayIndex(), 3);
    EXPECT_EQ(button.currentFrame(false), 1);
    button.mouseMoved(event, kOut, 1, 0, 1030);
    EXPECT_EQ(button.getDisplayIndex(), 2);
    button.mouseUp(event, kOut, 0, 0, 1060);
    EXPECT_EQ(button.currentFrame(false), 2);

    button.setDisplayIndex(0); // allowed outside a press
    EXPECT_EQ(button.currentFrame(false), 0);
}

TEST(AnimOnOffButton, FrameMapsByCount)
{
    struct Case
    {
        int count;
        int frames[4];
    };
    const Case cases[] = {{0, {0, 1, 2, 3}}, {1, {0, 0, 0, 0}}, {2, {0, 1, 1, 0}}, {3, {0, 1, 2, 1}},
                          {4, {0, 1, 2, 3}}, {5, {9, 8, 7, 6}}, {-1, {9, 8, 7, 6}}};
    for (const Case& c : cases) {
        EchoEditor editor;
        ZAnimOnOffButton button(&editor, kButtonRect, 2);
        button.setNormalFrames(9, 8, 7, 6);
        button.setNormalFrameCount(c.count);
        for (int index = 0; index < 4; ++index) {
            button.setDisplayIndex(index);
            EXPECT_EQ(button.currentFrame(false), c.frames[index]) << c.count << " " << index;
        }
    }
}

} // namespace
} // namespace lx62::gui::test
