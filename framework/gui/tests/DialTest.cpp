// Dials and rotary switches driven by scripted drags: the angle geometry, the three knob modes
// with and without the fine modifier, the grab zone, rebasing, the frames shown, and the
// switch's widened range, swallowed presses, click zones and snapping.
#include "framework/gui/controls/ZDial.h"
#include "framework/gui/tests/ControlProbes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace lx62::gui::test {
namespace {

// The knob covers (100, 50)-(140, 90); its centre is (120, 70).
const ZRect kKnob{100, 50, 140, 90};
const ZPoint kCentre{120, 70};

// A point far out from the centre whose screen angle is exactly `degrees`.
ZPoint at(int degrees)
{
    ZVectorToDegree v;
    v.setCenter(kCentre);
    for (double nudge : {0.0, 0.3, -0.3, 0.6, -0.6}) {
        const double a = (degrees + nudge) * std::numbers::pi / 180.0;
        const ZPoint p{kCentre.x - static_cast<int32_t>(std::lround(1000.0 * std::sin(a))),
                       kCentre.y + static_cast<int32_t>(std::lround(1000.0 * std::cos(a)))};
        if (v.pointToDegree(p) == degrees) {
            return p;
        }
    }
    ADD_FAILURE() << "no point at " << degrees;
    return kCentre;
}

class DialTest : public ::testing::Test
{
protected:
    DialTest() { editor.attach(dial); }

    bool down(const ZPoint& p, int modifiers = 0, int buttons = 1)
    {
        return dial.mouseDown(event, p, buttons, modifiers, time += 30);
    }
    bool move(const ZPoint& p, int modifiers = 0)
    {
        return dial.mouseMoved(event, p, 1, modifiers, time += 30);
    }
    // The editor's idle, `ms` after the last input.
    void idleAfter(uint32_t ms) { dial.idle(event, kCentre, 0, 0, time += ms); }

    EchoEditor editor;
    ZAnimDial dial{&editor, kKnob, 1};
    HeadlessEvent event;
    uint32_t time = 5000;
};

TEST(VectorToDegree, AnglesRunClockwiseFromStraightDown)
{
    ZVectorToDegree v;
    EXPECT_EQ(v.pointToDegree({0, 10}), 0);
    EXPECT_EQ(v.pointToDegree({-10, 0}), 90);
    EXPECT_EQ(v.pointToDegree({0, -10}), 180);
    EXPECT_EQ(v.pointToDegree({10, 0}), 270);
    EXPECT_EQ(wrap360(-30), 330);
    EXPECT_EQ(wrap180(200), -160);
    EXPECT_EQ(wrap180(-180), -180);

    struct Case
    {
        int start, end, flags, reference, relStart, relEnd;
    };
    const Case cases[] = {{30, 330, 4, 0, 30, 330},
                          {330, 30, 8, 0, 30, 330},
                          {30, 330, 8, 180, 150, 210},
                          {-150, 150, 4, 180, 30, 330}};
    for (const Case& c : cases) {
        v.setRange(c.start, c.end);
        v.setFlags(c.flags);
        EXPECT_EQ(v.getReferenceDegree(), c.reference) << c.start << " " << c.end << " " << c.flags;
        EXPECT_EQ(v.getRelativeStart(), c.relStart);
        EXPECT_EQ(v.getRelativeEnd(), c.relEnd);
        EXPECT_EQ(v.fromRelativeDegree(v.toRelativeDegree(100)), 100);
    }
}

// A press that does not move may be the first of a double-click: its jump waits out the
// double-click time; a press that moves jumps as the pointer leaves the press point.
TEST_F(DialTest, CircularModeJumpsToThePressedAngle)
{
    dial.setMode(0);
    EXPECT_TRUE(down(at(180)));
    move(at(180));
    idleAfter(440); // 470 ms after the press
    EXPECT_TRUE(editor.sent.empty());
    idleAfter(40);
    EXPECT_EQ(editor.values(), std::vector<float>{0.5f});
    idleAfter(1000);
    EXPECT_EQ(editor.values(), std::vector<float>{0.5f}) << "sent once";

    // Straight below: 0 as the drag starts, then 30 degrees clockwise before anything moves.
    editor.sent.clear();
    dial.mouseUp(event, at(180), 0, 0, time);
    EXPECT_TRUE(down(at(0)));
    EXPECT_TRUE(editor.sent.empty());
    move(at(20));
    EXPECT_EQ(editor.values(), std::vector<float>{0.0f});
    move(at(45));
    ASSERT_EQ(editor.values().size(), 2u);
    EXPECT_FLOAT_EQ(dial.getValue(), 15.0f / 300.0f);
}

// A double-click sends nothing: the first press's jump waits, the second press drops it and does
// not jump; a drag from there follows the turn.
TEST_F(DialTest, ADoubleClickLeavesACircularKnobWhereItWas)
{
    dial.setMode(0);
    dial.setValue(0.25f);
    EXPECT_TRUE(down(at(180)));
    dial.mouseUp(event, at(180), 0, 0, time);
    idleAfter(30);
    EXPECT_TRUE(dial.mouseDown(event, at(180), 1 | ZPane::kDoubleClick, 0, time += 30));
    idleAfter(1000);
    EXPECT_TRUE(editor.sent.empty());
    move(at(210));
    EXPECT_FLOAT_EQ(dial.getValue(), 0.35f);
    dial.mouseUp(event, at(210), 0, 0, time);

    // Single presses each jump: a press that comes before the last one's jump went out sends it first.
    editor.sent.clear();
    time += 1000;
    down(at(90));
    dial.mouseUp(event, at(90), 0, 0, time);
    idleAfter(1000);
    down(at(270));
    dial.mouseUp(event, at(270), 0, 0, time);
    down(at(180));
    idleAfter(1000);
    EXPECT_EQ(editor.values(), (std::vector<float>{0.2f, 0.8f, 0.5f}));

    // A press on another pane of the editor makes no pair with the knob's: the jump goes at once.
    editor.sent.clear();
    down(at(90));
    dial.mouseUp(event, at(90), 0, 0, time);
    editor.clickCounter().press(time += 30, ZPoint{5, 5}, 500, ZPoint{4, 4});
    idleAfter(30);
    EXPECT_EQ(editor.values(), std::vector<float>{0.2f});
}

TEST_F(DialTest, AFinePressDoesNotJumpAndTurnsAQuarter)
{
    dial.setMode(0);
    dial.setValue(0.5f);
    down(at(180), 1);
    EXPECT_TRUE(editor.sent.empty());
    move(at(240), 1);
    EXPECT_FLOAT_EQ(dial.getValue(), 0.55f);

    // Letting go of shift takes the pointer's own angle again from the next turn on.
    move(at(240), 0);
    EXPECT_FLOAT_EQ(dial.getValue(), 0.55f);
    move(at(250), 0);
    EXPECT_FLOAT_EQ(dial.getValue(), 0.7f + 10.0f / 300.0f);
}

TEST_F(DialTest, RelativeCircularModeFollowsTheTurnTheShorterWay)
{
    dial.setMode(1);
    dial.setValue(0.2f);
    down(at(100));
    EXPECT_TRUE(editor.sent.empty());
    move(at(175));
    move(at(250));
    EXPECT_FLOAT_EQ(dial.getValue(), 0.7f);

    // Across the bottom of the knob: 340 to 20 is 40 degrees clockwise.
    dial.setValue(0.2f);
    down(at(340));
    move(at(20));
    EXPECT_FLOAT_EQ(dial.getValue(), 0.2f + 40.0f / 300.0f);
}

TEST_F(DialTest, LinearModeCountsPixelsAndRebasesAtTheEnds)
{
    dial.setValue(0.5f);
    EXPECT_EQ(dial.getMode(), 2);
    down(kCentre);
    EXPECT_TRUE(editor.sent.empty());
    move({130, 65});
    EXPECT_FLOAT_EQ(dial.getValue(), 0.65f);
    move({130, 165});
    EXPECT_EQ(dial.getValue(), 0.0f);
    move({130, 164});
    EXPECT_FLOAT_EQ(dial.getValue(), 0.01f);

    // Shift mid-drag: the value reached is the new start and pixels count a quarter.
    move({130, 144});
    EXPECT_FLOAT_EQ(dial.getValue(), 0.21f);
    move({130, 124}, 1);
    EXPECT_FLOAT_EQ(dial.getValue(), 0.26f);
    // A move without the left button ends the drag.
    EXPECT_FALSE(dial.mouseMoved(event, {0, 0}, 0, 0, time));
}

// A knob that takes three pixels per step, as a subclass builds it on the linear drag.
class CoarseDial : public ZAnimDial
{
public:
    using ZAnimDial::ZAnimDial;

protected:
    int32_t linearDragSteps(int32_t pixels) const override { return pixels / 3; }
};

TEST(LinearDragSteps, ASubclassDecidesHowManyPixelsMakeAStep)
{
    EchoEditor editor;
    CoarseDial dial{&editor, kKnob, 1};
    editor.attach(dial);
    HeadlessEvent event;
    uint32_t time = 5000;
    dial.setValue(0.5f);
    dial.mouseDown(event, kCentre, 1, 0, time += 30);
    struct Move
    {
        ZPoint to;
        float value;
    };
    for (const Move& m : {Move{{120, 68}, 0.5f}, Move{{120, 67}, 0.51f}, Move{{122, 66}, 0.52f},
                          Move{{120, 300}, 0.0f}, Move{{120, 297}, 0.01f}}) {
        dial.mouseMoved(event, m.to, 1, 0, time += 30);
        EXPECT_FLOAT_EQ(dial.getValue(), m.value) << m.to.x << "," << m.to.y;
    }
}

TEST_F(DialTest, TheGrabZoneLiesOppositeTheValueInTheShiftedFrame)
{
    dial.setMode(0);
    dial.setGrabZoneEnabled(true);
    dial.setValue(0.5f);
    // Inside the knob: below the centre (0 degrees) and 19 degrees off it, against above it.
    EXPECT_EQ(dial.onHitTest(event, {120, 85}, 1, 0, 0), ZDial::kHitGrab);
    EXPECT_EQ(dial.onHitTest(event, {125, 85}, 1, 0, 0), ZDial::kHitGrab);
    EXPECT_EQ(dial.onHitTest(event, {120, 55}, 1, 0, 0), 1);
    EXPECT_EQ(dial.onHitTest(event, at(180), 1, 0, 0), 0); // far outside the knob
    // A grab press jumps in the shifted frame: below the centre is the middle of the range.
    dial.setValue(0.2f);
    EXPECT_TRUE(down({120, 55}));
    idleAfter(1000);
    dial.setValue(0.5f);
    editor.sent.clear();
    EXPECT_TRUE(down({120, 85}));
    idleAfter(1000);
    EXPECT_EQ(editor.values(), std::vector<float>{0.5f});
    dial.setMode(2);
    EXPECT_EQ(dial.onHitTest(event, {120, 85}, 1, 0, 0), 1);

    dial.setGrabWidth(120);
    EXPECT_EQ(dial.getGrabWidth(), 90);
    dial.setGrabWidth(-5);
    EXPECT_EQ(dial.getGrabWidth(), 0);
}

TEST_F(DialTest, FramesRoundToTheNearest)
{
    dial.setAnimStrip(nullptr, 31, 0, {});
    dial.setValue(0.49f);
    EXPECT_EQ(dial.currentFrame(false), 15);
    dial.setValue(0.52f);
    EXPECT_EQ(dial.currentFrame(false), 16);
}

class RotarySwitchTest : public ::testing::Test
{
protected:
    RotarySwitchTest() { editor.attach(knob); }

    EchoEditor editor;
    ZAnimRotarySwitch knob{&editor, kKnob, 4};
    HeadlessEvent event;
};

TEST_F(RotarySwitchTest, TheRangeWidensByHalfAPositionAndPressesOutsideAreSwallowed)
{
    knob.setMode(0);
    knob.setStep(0.25f);
    ZVectorToDegree v;
    knob.setupVector(0, false, v);
    EXPECT_EQ(v.getStartDegree(), 1);
    EXPECT_EQ(v.getEndDegree(), 359);
    EXPECT_EQ(knob.onHitTest(event, {120, 85}, 1, 0, 0), 1);

    knob.setStep(0.5f);
    knob.setAngleRange(150, 210);
    knob.setupVector(0, false, v);
    EXPECT_EQ(v.getStartDegree(), 135);
    EXPECT_EQ(v.getEndDegree(), 225);
    EXPECT_EQ(knob.onHitTest(event, {120, 85}, 1, 0, 0), ZDial::kHitSwallow);
    EXPECT_EQ(knob.onHitTest(event, {105, 70}, 1, 0, 0), 1); // 90 degrees: taken
    EXPECT_FALSE(knob.mouseDown(event, {120, 85}, 1, 0, 0));
    EXPECT_TRUE(editor.sent.empty());
    EXPECT_TRUE(knob.mouseDown(event, {120, 55}, 1, 0, 0));
    knob.idle(event, {120, 55}, 0, 0, 1000);              // past the double-click time
    EXPECT_EQ(editor.values(), std::vector<float>{1.0f}); // above: the upper of two positions
}

TEST_F(RotarySwitchTest, ClickZonesPickAPositionWithAnyButtonAndNoAngleJump)
{
    knob.setMode(0);
    knob.setStep(0.25f);
    const ZRect zones[] = {{0, 0, 10, 10}, {10, 0, 20, 10}, {20, 0, 30, 10}};
    knob.addClickZones(zones, 3);
    knob.addClickZones(nullptr, 2);
    knob.mouseDown(event, {115, 55}, 4, 0, 0);
    ASSERT_EQ(editor.values().size(), 1u);
    EXPECT_FLOAT_EQ(editor.values()[0], 1.0f / 3.0f);

    editor.sent.clear();
    EXPECT_TRUE(knob.mouseDown(event, {125, 55}, 1, 0, 1000));
    ASSERT_EQ(editor.values().size(), 1u);
    EXPECT_FLOAT_EQ(editor.values()[0], 2.0f / 3.0f);

    knob.clearClickZones();
    knob.addClickZone({0, 30, 10, 40}, -1);
    EXPECT_EQ(knob.findClickZone(event, {105, 85}, 1, 0, 0), 0);
    EXPECT_EQ(knob.findClickZone(event, {115, 55}, 1, 0, 0), -1);
}

TEST_F(RotarySwitchTest, ADragSnapsAndBroadcastsOnlyNewPositions)
{
    knob.setStep(0.25f);
    knob.setValue(1.0f / 3.0f);
    knob.mouseDown(event, kCentre, 1, 0, 0);
    knob.mouseMoved(event, {120, 60}, 1, 0, 30); // 10 px: 0.458, still position 1
    EXPECT_TRUE(editor.sent.empty());
    knob.mouseMoved(event, {120, 50}, 1, 0, 60); // 20 px: position 2
    ASSERT_EQ(editor.values().size(), 1u);
    EXPECT_FLOAT_EQ(knob.getValue(), 2.0f / 3.0f);
    knob.setValue(0.49f);
    EXPECT_EQ(knob.getStepIndex(), 1);
    knob.setValue(0.51f);
    EXPECT_EQ(knob.getStepIndex(), 2);
}

} // namespace
} // namespace lx62::gui::test
