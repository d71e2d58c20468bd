#include "framework/core/vst/ZEditGestures.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using Korvat::Vst::ZEditGestures;

namespace {

class RecordingSink : public ZEditGestures::Sink
{
public:
    void beginEdit(uint32_t id) override { calls.push_back("begin " + std::to_string(id)); }
    void endEdit(uint32_t id) override { calls.push_back("end " + std::to_string(id)); }
    std::vector<std::string> calls;
};

class EditGestures : public ::testing::Test
{
protected:
    RecordingSink sink;
    uint32_t now = 1000;
    ZEditGestures gestures{sink, [this] { return now; }};
};

TEST_F(EditGestures, GuiGestureOpensOnceAndEndsOnce)
{
    gestures.beginGuiEdit(3);
    gestures.beginGuiEdit(3);
    gestures.endGuiEdit(3);
    gestures.endGuiEdit(3);
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 3", "end 3"}));
}

TEST_F(EditGestures, AutoGestureClosesTwoSecondsAfterItsLastBegin)
{
    gestures.beginAutoEdit(5);
    now += 1500;
    gestures.beginAutoEdit(5); // a drag: no second begin, the close moves on
    now += 2000;
    gestures.onTimer();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 5"}));
    now += 1;
    gestures.onTimer();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 5", "end 5"}));
    EXPECT_FALSE(gestures.hasOpenEdits());
}

// A change from the device, then the user's drag: the host sees two gestures, the device's ended
// before the user's begins; a device change during the drag joins the user's.
TEST_F(EditGestures, TheUsersGestureEndsTheControllersOwnFirst)
{
    gestures.beginAutoEdit(7);
    gestures.beginGuiEdit(7);
    gestures.beginAutoEdit(7);
    gestures.endAllAutoEdits();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 7", "end 7", "begin 7"}));
    gestures.endAllGuiEdits();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 7", "end 7", "begin 7", "end 7"}));
    EXPECT_FALSE(gestures.hasOpenEdits());
}

// While the user holds the control the timer leaves the user's gesture open (the controller's
// own still closes); once let go, the timer closes it as before.
TEST_F(EditGestures, AHeldGestureOutlastsTheIdleClose)
{
    gestures.setGuiHeld(true);
    gestures.beginGuiEdit(2);
    gestures.beginAutoEdit(3);
    now += 10000;
    gestures.onTimer();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 2", "begin 3", "end 3"}));
    gestures.setGuiHeld(false);
    gestures.onTimer();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 2", "begin 3", "end 3", "end 2"}));
}

// A linked parameter joins the user's gesture when it moves, however it was open before, and
// leaves it when the gesture ends; one that did not move stays out of it, also afterwards.
TEST_F(EditGestures, LinkedParametersThatMoveEndWithTheUsersGesture)
{
    gestures.beginAutoEdit(4); // a change from the device, still open
    gestures.beginGuiEdit(20);
    for (uint32_t linked : {4u, 5u, 6u}) {
        gestures.expectGuiEdit(linked);
    }
    gestures.beginAutoEdit(4);
    gestures.beginAutoEdit(5);
    gestures.endAllGuiEdits();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 4", "begin 20", "end 4", "begin 4", "begin 5",
                                                    "end 5", "end 4", "end 20"}));
    EXPECT_FALSE(gestures.hasOpenEdits());

    sink.calls.clear();
    gestures.beginAutoEdit(6); // after the gesture: the controller's own, closed by the timer
    now += 2001;
    gestures.onTimer();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 6", "end 6"}));
}

TEST_F(EditGestures, EndAllClosesInReverseOrder)
{
    gestures.beginGuiEdit(1);
    gestures.beginGuiEdit(2);
    gestures.beginAutoEdit(3);
    gestures.endAllGuiEdits();
    gestures.endAllAutoEdits();
    EXPECT_EQ(sink.calls,
              (std::vector<std::string>{"begin 1", "begin 2", "begin 3", "end 2", "end 1", "end 3"}));
}

TEST_F(EditGestures, TickCountWrapClosesNothingEarly)
{
    now = 0xFFFFFF00u;
    gestures.beginAutoEdit(9);
    now = 0x100; // 512 ms later, past the wrap
    gestures.onTimer();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 9"}));
    now = 0xFFFFFF00u + 2001;
    gestures.onTimer();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 9", "end 9"}));
}

} // namespace
