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

TEST_F(EditGestures, GuiGestureTakesOverAnAutoGesture)
{
    gestures.beginAutoEdit(7);
    gestures.beginGuiEdit(7); // the host sees a second begin
    gestures.beginAutoEdit(7);
    gestures.endAllAutoEdits();
    gestures.endAllGuiEdits();
    EXPECT_EQ(sink.calls, (std::vector<std::string>{"begin 7", "begin 7", "end 7"}));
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
