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

TEST(HoverView, TheNormalLayerStaysCachedAndTheHoverLayerIsDrawnEveryTime)
{
    RecordingEditor editor;
    ZHoverView view(&editor, {0, 0, 80, 40});
    ProbePane below(&editor, {4, 4, 20, 20});
    ProbePane over(&editor, {10, 10, 30, 30});
    view.getNormalLayer()->addChild(&below);
    view.getHoverLayer()->addChild(&over);
    EXPECT_EQ(view.getChildCount(), 2);
    RecordingCanvas canvas;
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

} // namespace
} // namespace lx62::gui::test
