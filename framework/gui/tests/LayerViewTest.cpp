// The caching views and the multi-text view: an offscreen view redraws only dirty panes into
// its cached picture and copies it out; a hover view keeps its normal layer cached and redraws
// its hover layer at every draw; a multi-text view follows the dragged and then the hovered
// control with a rest delay.
#include "framework/gui/panes/ZMultiTextView.h"
#include "framework/gui/panes/ZOffscreenView.h"
#include "framework/gui/tests/ControlProbes.h"
#include "framework/gui/tests/PaneProbes.h"
#include "framework/gui/tests/RecordingCanvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

namespace lx62::gui::test {
namespace {

size_t countOf(const std::vector<HookCall>& calls, const std::string& op)
{
    return static_cast<size_t>(
        std::count_if(calls.begin(), calls.end(), [&](const HookCall& c) { return c.hook == op; }));
}

size_t countOf(RecordingCanvas& canvas, const std::string& op)
{
    return static_cast<size_t>(std::count_if(canvas.calls().begin(), canvas.calls().end(),
                                             [&](const Call& c) { return c.op == op; }));
}

// The rectangles of the pictures copied out since the last take.
std::vector<ZRect> takeCopies(std::vector<Call>& calls)
{
    std::vector<ZRect> rects;
    for (const Call& call : calls) {
        if (call.op == "drawCanvasPlain") {
            rects.push_back(call.rect);
        }
    }
    calls.clear();
    return rects;
}

TEST(OffscreenView, DrawsOnlyDirtyPanesIntoItsPictureAndStartsOverWhenResized)
{
    RecordingEditor editor;
    ZOffscreenView view(&editor);
    view.setRect({100, 50, 164, 82});
    ProbePane pane(&editor, {4, 4, 20, 20});
    view.addChild(&pane);
    RecordingCanvas canvas;
    view.draw(canvas, 0, ZRect{});
    ASSERT_EQ(countOf(canvas, "createOffscreen"), 1u);
    EXPECT_EQ(canvas.calls()[0].rect, (ZRect{0, 0, 64, 32})) << "the size of the view";
    EXPECT_EQ(countOf(pane.calls, "draw"), 1u);
    EXPECT_EQ(countOf(canvas, "drawCanvasPlain"), 1u) << "the picture copied out";

    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(countOf(pane.calls, "draw"), 1u) << "nothing dirty: the cached picture";
    EXPECT_EQ(countOf(canvas, "drawCanvasPlain"), 2u);
    pane.setDirty(true);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(countOf(pane.calls, "draw"), 2u);

    view.setRect({100, 50, 200, 100});
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(countOf(canvas, "createOffscreen"), 2u);
    EXPECT_EQ(view.getOffscreen()->getImp(), canvas.calls().back().from);
    EXPECT_EQ(countOf(pane.calls, "draw"), 3u) << "a new picture is drawn whole";
}

// A hover view with one pane on each layer.
class HoverView : public ::testing::Test
{
protected:
    HoverView()
    {
        view.getNormalLayer()->addChild(&below);
        view.getHoverLayer()->addChild(&over);
    }

    RecordingEditor editor;
    ZHoverView view{&editor, {0, 0, 80, 40}};
    ProbePane below{&editor, {4, 4, 20, 20}};
    ProbePane over{&editor, {10, 10, 30, 30}};
    RecordingCanvas canvas;
};

TEST_F(HoverView, TheNormalLayerStaysCachedAndTheHoverLayerIsDrawnEveryTime)
{
    EXPECT_EQ(view.getChildCount(), 2);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(countOf(canvas, "createOffscreen"), 2u) << "normal and composite pictures";
    view.draw(canvas, 0, ZRect{});
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(countOf(below.calls, "draw"), 1u);
    EXPECT_EQ(countOf(over.calls, "draw"), 3u);
    below.setDirty(true);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(countOf(below.calls, "draw"), 2u);
    view.redraw(canvas, 0);
    EXPECT_EQ(countOf(below.calls, "draw"), 3u) << "a redraw draws everything";
    EXPECT_EQ(countOf(over.calls, "draw"), 5u);
    view.getHoverLayer()->hide();
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(countOf(over.calls, "draw"), 5u) << "a hidden hover layer is left out";
}

// A meter that moves under a still hover layer: only its rectangle is composed and shown again,
// with the part of the hint over it; a hint elsewhere is not drawn over itself.
TEST_F(HoverView, ADirtyPaneUnderAStillHoverLayerIsComposedAndShownAlone)
{
    ProbePane& meter = below;
    ProbePane& hint = over;
    ProbePane far{&editor, {50, 4, 70, 20}};
    view.getHoverLayer()->addChild(&far);
    view.draw(canvas, 0, ZRect{});
    const auto copies = [&] { return takeCopies(canvas.calls()); };
    const ZRect whole{0, 0, 80, 40};
    EXPECT_EQ(copies(), (std::vector<ZRect>{whole})) << "the first draw: everything";

    meter.setDirty(true);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(copies(), (std::vector<ZRect>{{4, 4, 20, 20}})) << "the meter's rectangle";
    EXPECT_EQ(countOf(hint.calls, "draw"), 2u) << "the hint is drawn again over what was composed";
    EXPECT_EQ(countOf(far.calls, "draw"), 1u) << "the far hint keeps what it drew";

    hint.setDirty(true);
    meter.setDirty(true);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(copies(), (std::vector<ZRect>{whole})) << "a changed hover layer: everything";
    view.getHoverLayer()->hide();
    meter.setDirty(true);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(copies(), (std::vector<ZRect>{whole})) << "the hint left: everything";
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(copies(), (std::vector<ZRect>{whole})) << "a paint asked from outside";
}

// A pane hidden leaves no dirty flag, only a gap: what it covered is composed and shown again. A
// target that is not the window (the picture framing an open popup) keeps nothing of earlier
// draws and gets the whole view.
TEST_F(HoverView, WhatAHiddenPaneCoveredAndATargetWithoutMemoryGetTheWholeView)
{
    ProbePane aside{&editor, {40, 4, 60, 20}};
    view.getNormalLayer()->addChild(&aside);
    view.draw(canvas, 0, ZRect{});
    canvas.calls().clear();
    const ZRect whole{0, 0, 80, 40};

    over.hide();
    below.setDirty(true);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(takeCopies(canvas.calls()), (std::vector<ZRect>{whole})) << "the hover pane went";

    const size_t belowDraws = countOf(below.calls, "draw");
    aside.hide();
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(takeCopies(canvas.calls()), (std::vector<ZRect>{whole})) << "the normal pane went";
    EXPECT_EQ(countOf(below.calls, "draw"), belowDraws + 1) << "the cached picture is drawn again";

    below.setDirty(true);
    view.draw(canvas, 0, ZRect{});
    EXPECT_EQ(takeCopies(canvas.calls()), (std::vector<ZRect>{{4, 4, 20, 20}})) << "nothing went: the meter";
    ZOffscreenCanvas picture(canvas, whole);
    auto& pictureCalls = static_cast<RecordingCanvasImp*>(picture.getImp())->calls;
    below.setDirty(true);
    view.draw(picture, 0, ZRect{});
    EXPECT_EQ(takeCopies(pictureCalls), (std::vector<ZRect>{whole}));
}

TEST(MultiTextView, FollowsTheDragAtOnceAndTheHoverAfterTheRestDelay)
{
    RecordingEditor editor;
    ZMultiTextView view(&editor);
    ProbePane gain(&editor, {0, 0, 40, 12}, 1);
    ProbePane pan(&editor, {0, 0, 40, 12}, 2);
    view.addChild(&gain);
    view.addChild(&pan);
    EXPECT_FALSE(gain.isVisible());
    EXPECT_FALSE(gain.isMouseEnabled());
    ProbePane gainKnob(&editor, {}, 1);
    ProbePane panKnob(&editor, {}, 2);
    HeadlessEvent event;
    auto idle = [&](uint32_t time) { view.onIdle(event, {}, 0, 0, time); };

    editor.setCapturePane(&gainKnob);
    idle(10000);
    EXPECT_TRUE(gain.isVisible()) << "a drag shows its text at once";
    EXPECT_FALSE(pan.isVisible());
    editor.setCapturePane(nullptr);
    editor.setHoverPane(&panKnob);
    idle(10100);
    idle(10400);
    EXPECT_TRUE(gain.isVisible()) << "stays after the release";
    idle(10601);
    EXPECT_FALSE(gain.isVisible());
    EXPECT_TRUE(pan.isVisible()) << "then follows the hovered control";
    editor.setHoverPane(nullptr);
    idle(10700);
    EXPECT_FALSE(pan.isVisible()) << "over no control the text goes";
    EXPECT_EQ(view.getShownTag(), ZPane::kNoTag);
}

// A text view built on the protected operations the way value-box editors use them: a box whose
// value was just typed stays for 2000 ms while the mouse rests over nothing or its own control;
// otherwise the view follows the mouse at once.
class StickyTextView : public ZMultiTextView
{
public:
    static constexpr uint32_t kStickyTime = 2000;
    using ZMultiTextView::ZMultiTextView;

    void popupClosed(ZPane* box)
    {
        sticky_ = box;
        stickyStart_ = 0;
    }
    void onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time) override
    {
        if (sticky_) {
            setRestDelay(kStickyTime);
            if (stickyStart_ == 0) {
                stickyStart_ = time;
            }
            ZPane* capture = getEditor()->getCapturePane();
            ZPane* hover = getEditor()->getHoverPane();
            const int32_t tag = sticky_->getTag();
            const bool held = capture ? capture->getTag() == tag : (!hover || hover->getTag() == tag);
            if (time <= stickyStart_ + kStickyTime && held) {
                showChild(sticky_);
                return;
            }
            sticky_ = nullptr;
            resetLastChangeTime();
        } else {
            setRestDelay(0);
        }
        ZMultiTextView::onIdle(event, point, buttons, modifiers, time);
    }

private:
    ZPane* sticky_ = nullptr;
    uint32_t stickyStart_ = 0;
};

TEST(MultiTextView, ASubclassHoldsOneChildShownAndSetsTheRestDelay)
{
    RecordingEditor editor;
    StickyTextView view(&editor);
    ProbePane gain(&editor, {0, 0, 40, 12}, 1);
    ProbePane pan(&editor, {0, 0, 40, 12}, 2);
    view.addChild(&gain);
    view.addChild(&pan);
    ProbePane panKnob(&editor, {}, 2);
    HeadlessEvent event;
    auto idle = [&](uint32_t time) { view.onIdle(event, {}, 0, 0, time); };
    auto shown = [&] { return std::pair{gain.isVisible(), pan.isVisible()}; };

    editor.setHoverPane(&panKnob);
    idle(1000);
    EXPECT_EQ(view.getRestDelay(), 0u);
    EXPECT_EQ(shown(), std::pair(false, true)) << "rest delay 0: the hovered text at once";

    struct Step
    {
        uint32_t time;
        ZPane* hover;
        std::pair<bool, bool> shown;
        int32_t shownTag;
        uint32_t restDelay;
    };
    // The typed box (gain) stays over nothing for 2000 ms, then the view follows the mouse.
    view.popupClosed(&gain);
    for (const Step& step : std::vector<Step>{{2000, nullptr, {true, false}, 1, 2000},
                                              {3999, nullptr, {true, false}, 1, 2000},
                                              {4001, nullptr, {false, false}, ZPane::kNoTag, 0},
                                              {4002, &panKnob, {false, true}, 2, 0}}) {
        editor.setHoverPane(step.hover);
        idle(step.time);
        EXPECT_EQ(shown(), step.shown) << step.time;
        EXPECT_EQ(view.getShownTag(), step.shownTag) << step.time;
        if (step.time != 4001) {
            EXPECT_EQ(view.getRestDelay(), step.restDelay) << step.time;
        }
    }
    // Moving onto another control ends it at once: the last-change time starts over.
    editor.setHoverPane(nullptr);
    view.popupClosed(&gain);
    idle(5000);
    EXPECT_EQ(shown(), std::pair(true, false));
    editor.setHoverPane(&panKnob);
    idle(5030);
    EXPECT_EQ(shown(), std::pair(false, true));
    EXPECT_EQ(view.getShownTag(), 2);
}

} // namespace
} // namespace lx62::gui::test
