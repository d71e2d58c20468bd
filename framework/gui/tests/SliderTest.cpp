// Sliders, slide switches and toggle switches driven by scripted drags with their times: the
// geometry, the four slider modes (pinned pointer, jump, knob only, page steps with their
// delays), snapping, click zones and the toggle switch's three bands.
#include "framework/gui/controls/ZSlider.h"
#include "framework/gui/tests/ControlProbes.h"

#include <gtest/gtest.h>

namespace lx62::gui::test {
namespace {

// A horizontal slider at (100, 50), 100 x 20: a 20-pixel knob and 80 pixels of travel.
const ZRect kTrack{100, 50, 200, 70};

class SliderTest : public ::testing::Test
{
protected:
    SliderTest() { editor.attach(slider); }

    bool down(int x, int modifiers = 0) { return slider.mouseDown(event, {x, 60}, 1, modifiers, time += 30); }
    bool move(int x, int modifiers = 0)
    {
        return slider.mouseMoved(event, {x, 60}, 1, modifiers, time += 30);
    }
    bool up(int x) { return slider.mouseUp(event, {x, 60}, 0, 0, time += 30); }

    EchoEditor editor;
    ZAnimSlider slider{&editor, kTrack, 2};
    HeadlessEvent event;
    uint32_t time = 1000;
};

TEST(SliderGeometry, OrientationAndKnobComeFromTheRectangle)
{
    EchoEditor editor;
    struct Case
    {
        ZRect rect;
        int32_t orientation;
        int32_t knob;
    };
    const Case cases[] = {{{0, 0, 20, 100}, 10, 20}, {{0, 0, 100, 20}, 5, 20}, {{0, 0, 30, 30}, 5, 30}};
    for (const Case& c : cases) {
        ZSlider slider(&editor, c.rect, 0);
        EXPECT_EQ(slider.getOrientation(), c.orientation);
        EXPECT_EQ(slider.getKnobLength(), c.knob);
        const ZRect knob = slider.getKnobRect();
        EXPECT_EQ(knob.width(), c.knob);
        EXPECT_EQ(knob.height(), c.knob);
    }
    // Reversed vertical: value 1 puts the knob at the top.
    ZSlider vertical(&editor, {0, 0, 20, 100}, 0);
    vertical.setValue(1.0f);
    EXPECT_EQ(vertical.getKnobRect().top, 0);
    vertical.setValue(0.0f);
    EXPECT_EQ(vertical.getKnobRect().top, 80);
}

TEST_F(SliderTest, JumpModeCentresTheKnobOnThePointer)
{
    slider.setValue(0.5f);
    EXPECT_EQ(slider.getKnobRect().left, 140);
    EXPECT_TRUE(down(170));
    EXPECT_EQ(editor.values(), std::vector<float>{0.75f});
    move(178);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.85f);
    EXPECT_FALSE(up(178));
}

TEST_F(SliderTest, AFinePressDoesNotJumpAndCountsAQuarter)
{
    slider.setValue(0.5f);
    down(170, 1);
    EXPECT_TRUE(editor.sent.empty());
    move(186, 1);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.55f);
}

TEST_F(SliderTest, KnobOnlyModeRefusesPressesBesideTheKnob)
{
    slider.setMode(2);
    slider.setValue(0.25f); // knob at 120..140
    EXPECT_FALSE(down(180));
    EXPECT_TRUE(editor.sent.empty());
    EXPECT_TRUE(down(130));
    move(170);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.75f);

    // Reversed, the same move lowers the value.
    slider.setOrientation(ZSlider::kHorizontal | ZSlider::kReversed);
    slider.setValue(0.75f); // knob at 120..140 again
    EXPECT_TRUE(down(130));
    move(170);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.25f);
}

TEST_F(SliderTest, PinnedModeHidesThePointerAndRestartsPastTheEnd)
{
    slider.setMode(0);
    slider.setValue(0.9f);
    EXPECT_TRUE(down(150));
    EXPECT_EQ(event.pointer().hides, 1);
    move(170); // +0.25: past the top, the measurement restarts at 1
    EXPECT_EQ(slider.getValue(), 1.0f);
    EXPECT_EQ(event.pointer().cursor, (ZPoint{150, 60}));
    move(140); // measured from the press point: 10 px left
    EXPECT_FLOAT_EQ(slider.getValue(), 0.875f);
    EXPECT_FALSE(up(140));
    EXPECT_EQ(event.pointer().shows, 1);
    EXPECT_EQ(event.pointer().cursor, (ZPoint{150, 60}));

    // A reversed slider does not restart: coming back first undoes the overshoot.
    slider.setOrientation(ZSlider::kHorizontal | ZSlider::kReversed);
    slider.setValue(0.9f);
    down(150);
    move(142); // +0.1
    EXPECT_EQ(slider.getValue(), 1.0f);
    move(142); // another 8 px left: still past the top
    EXPECT_EQ(slider.getValue(), 1.0f);
    move(170); // 20 px right: back by 0.25 over the whole travel of -16 + 20
    EXPECT_FLOAT_EQ(slider.getValue(), 0.85f);
}

TEST_F(SliderTest, PageModeStepsAfterTheDelayUntilTheKnobReachesThePointer)
{
    slider.setMode(3);
    slider.setValue(0.2f);
    const int target = 174; // where value 0.8 puts the knob's centre
    EXPECT_TRUE(slider.mouseDown(event, {target, 60}, 1, 0, 10000));
    ASSERT_EQ(editor.values().size(), 1u);
    EXPECT_FLOAT_EQ(slider.getValue(), 0.21f);

    // Nothing until 500 ms have passed.
    for (uint32_t t = 10030; t <= 10500; t += 30) {
        slider.mouseMoved(event, {target, 60}, 1, 0, t);
    }
    EXPECT_EQ(editor.values().size(), 1u);
    // Then one step per tick at least 30 ms apart.
    slider.mouseMoved(event, {target, 60}, 1, 0, 10501);
    slider.mouseMoved(event, {target, 60}, 1, 0, 10520);
    slider.mouseMoved(event, {target, 60}, 1, 0, 10532);
    EXPECT_EQ(editor.values().size(), 3u);
    for (uint32_t t = 10600; t < 14000; t += 31) {
        slider.mouseMoved(event, {target, 60}, 1, 0, t);
    }
    EXPECT_GE(slider.getValue(), 0.8f - 1e-5f);
    EXPECT_LE(slider.getValue(), 0.81f + 1e-5f);
    const size_t steps = editor.values().size();
    slider.mouseMoved(event, {target - 40, 60}, 1, 0, 15000); // stopped for the rest of the press
    EXPECT_EQ(editor.values().size(), steps);
}

TEST_F(SliderTest, FramesTruncate)
{
    slider.setAnimStrip(nullptr, 10, 0, {});
    slider.setValue(0.49f);
    EXPECT_EQ(slider.currentFrame(false), 4);
    slider.setValue(1.0f);
    EXPECT_EQ(slider.currentFrame(false), 10);
}

TEST(SlideSwitch, FollowsThePointerOverTheWholeTrackAndSnaps)
{
    EchoEditor editor;
    ZAnimSlideSwitch sw(&editor, kTrack, 3);
    editor.attach(sw);
    sw.setStep(0.25f);
    sw.setMode(0);
    EXPECT_EQ(sw.getMode(), 1);
    HeadlessEvent event;
    sw.mouseDown(event, {160, 60}, 1, 0, 0);
    ASSERT_EQ(editor.values().size(), 1u);
    EXPECT_FLOAT_EQ(editor.values()[0], 2.0f / 3.0f);
    sw.mouseMoved(event, {180, 60}, 1, 0, 30);
    sw.mouseMoved(event, {177, 60}, 1, 0, 60);
    sw.mouseMoved(event, {182, 60}, 1, 0, 90);
    ASSERT_EQ(editor.values().size(), 2u);
    EXPECT_EQ(editor.values()[1], 1.0f);
    EXPECT_EQ(sw.getStepIndex(), 3);
}

TEST(SlideSwitch, AClickZoneChoiceStands)
{
    EchoEditor editor;
    ZSlideSwitch sw(&editor, kTrack, 3);
    editor.attach(sw);
    sw.setStep(0.25f);
    const ZRect zones[] = {{0, 0, 10, 20}, {90, 0, 100, 20}};
    sw.addClickZones(zones, 2);
    HeadlessEvent event;
    sw.mouseDown(event, {195, 60}, 4, 0, 0); // any button; zone 1 is position 1
    sw.mouseDown(event, {105, 60}, 1, 0, 30);
    EXPECT_EQ(editor.values(), (std::vector<float>{1.0f / 3.0f, 0.0f}));
}

class ToggleTest : public ::testing::Test
{
protected:
    ToggleTest()
    {
        editor.attach(toggle);
        toggle.setStep(0.5f);
    }

    EchoEditor editor;
    ZAnimToggleSwitch toggle{&editor, {100, 50, 190, 70}, 4}; // thresholds 30 and 60
    HeadlessEvent event;
};

TEST_F(ToggleTest, OuterBandsSelectAndTheMiddleBandTogglesAtTheRelease)
{
    struct Case
    {
        const char* what;
        std::vector<int> drag; // press, moves..., release (pixels from the left edge)
        std::vector<float> sent;
    };
    const Case cases[] = {
        {"press at 10: already position 0", {10, 10}, {}},
        {"press at 75: position 1 at once", {75, 75}, {1.0f}},
        {"click at 45: toggles at the release", {45, 45}, {1.0f}},
        {"press at 45, drag to 80: on crossing 60, nothing at the release", {45, 55, 80, 80}, {1.0f}},
    };
    for (const Case& c : cases) {
        editor.sent.clear();
        toggle.setValue(0.0f);
        uint32_t t = 0;
        toggle.mouseDown(event, {100 + c.drag.front(), 60}, 1, 0, t);
        for (size_t i = 1; i + 1 < c.drag.size(); ++i) {
            toggle.mouseMoved(event, {100 + c.drag[i], 60}, 1, 0, t += 30);
            if (c.drag[i] == 55) {
                EXPECT_TRUE(editor.sent.empty()) << c.what;
            }
        }
        toggle.mouseUp(event, {100 + c.drag.back(), 60}, 0, 0, t + 30);
        EXPECT_EQ(editor.values(), c.sent) << c.what;
    }
}

TEST_F(ToggleTest, TheMiddleFrameShowsOnlyWithTheThreeFrameLayout)
{
    EXPECT_FALSE(toggle.setNormalFrameLayout(2));
    EXPECT_TRUE(toggle.setNormalFrameLayout(0));
    toggle.mouseDown(event, {145, 60}, 1, 0, 0);
    EXPECT_EQ(toggle.currentFrame(false), 0);
    toggle.setNormalFrameLayout(1);
    EXPECT_EQ(toggle.currentFrame(false), 1);
    toggle.mouseMoved(event, {185, 60}, 1, 0, 30);
    EXPECT_EQ(toggle.currentFrame(false), 2);
    toggle.mouseUp(event, {185, 60}, 0, 0, 60);
    EXPECT_EQ(toggle.currentFrame(false), 2);
}

} // namespace
} // namespace lx62::gui::test
