// Panes: dispatch with its checks, double clicks, popups and tooltips, flags and their tag forms,
// hit and draw rectangles, drawing only what is dirty, and the views that hold panes. Input comes
// from the window layer's scripted desktop through the frame's event implementation.
#include "framework/gui/panes/ZView.h"
#include "framework/gui/tests/PaneProbes.h"
#include "framework/gui/tests/RecordingCanvas.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace lx62::gui::test {
namespace {

using lx62::window::Desktop;
using lx62::window::ScriptedClock;

// A frame window at (100, 50) of the scripted desktop, and an event over it.
class PaneFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        Desktop::instance().reset();
        Desktop::instance().useClock(&clock_);
        WNDCLASSW frameClass{};
        frameClass.style = CS_DBLCLKS;
        frameClass.lpfnWndProc = DefWindowProcW;
        frameClass.lpszClassName = u"PaneFrame";
        RegisterClassW(&frameClass);
        frame_ = CreateWindowExW(0, u"PaneFrame", u"", WS_POPUP | WS_VISIBLE, 100, 50, 400, 300, nullptr,
                                 nullptr, nullptr, nullptr);
        imp_ = std::make_unique<ZWinGDIEventImp>(frame_);
        event_ = std::make_unique<ZEvent>(imp_.get());
    }
    void TearDown() override
    {
        event_.reset();
        imp_.reset();
        Desktop::instance().reset();
    }

    ScriptedClock clock_{10000};
    HWND frame_ = nullptr;
    std::unique_ptr<ZWinGDIEventImp> imp_;
    std::unique_ptr<ZEvent> event_;
    RecordingEditor editor_;
};

using EventTest = PaneFixture;

TEST_F(EventTest, PolledStateComesFromTheDesktopRelativeToTheFrame)
{
    Desktop& desktop = Desktop::instance();
    desktop.moveMouse(130, 70);
    desktop.pressButton(VK_LBUTTON);
    desktop.pressKey(VK_SHIFT);
    desktop.pressKey(VK_MENU);
    ZPoint p;
    event_->getMousePosition(p);
    EXPECT_EQ(p, (ZPoint{30, 20}));
    EXPECT_TRUE(event_->isMouseInside());
    EXPECT_EQ(event_->getButtons(), 1);
    EXPECT_EQ(event_->getModifiers(), 1 | 4);
    EXPECT_EQ(event_->getTime(), 10000u);
    clock_.advance(250);
    EXPECT_EQ(event_->getTime(), 10250u);
    EXPECT_EQ(event_->getDoubleClickTime(), 500u);
    event_->setDoubleClickTime(200);
    EXPECT_EQ(event_->getDoubleClickTime(), 200u);
    event_->setDoubleClickTime(0);
    EXPECT_EQ(event_->getDoubleClickTime(), 500u);

    // With an offset, positions are local to it both ways.
    event_->setOffset(ZPoint{10, 5});
    event_->getMousePosition(p);
    EXPECT_EQ(p, (ZPoint{20, 15}));
    event_->setMousePosition(ZPoint{0, 0});
    EXPECT_EQ(desktop.cursorPosition().x, 110);
    EXPECT_EQ(desktop.cursorPosition().y, 55);
    ZRect r{0, 0, 4, 4};
    event_->rectToGlobal(r);
    EXPECT_EQ(r, (ZRect{10, 5, 14, 9}));
    event_->rectToLocal(r);
    EXPECT_EQ(r, (ZRect{0, 0, 4, 4}));

    desktop.moveMouse(600, 600);
    event_->getCurrentMousePosition(p);
    EXPECT_FALSE(event_->isMouseInside());
}

TEST_F(EventTest, SwappedButtonsReportThePhysicalLeftAsRight)
{
    Desktop::instance().setSwapButtons(true);
    ZWinGDIEventImp swapped(frame_);
    Desktop::instance().pressButton(VK_LBUTTON);
    EXPECT_EQ(swapped.getButtons(), 4);
    Desktop::instance().pressButton(VK_MBUTTON);
    EXPECT_EQ(swapped.getButtons(), 4 | 2);
}

TEST_F(EventTest, CursorKindsSetTheFramesClassCursorAndShowOverIt)
{
    Desktop& desktop = Desktop::instance();
    desktop.moveMouse(150, 100);
    event_->setCursor(1);
    EXPECT_EQ(Desktop::cursorId(desktop.currentCursor()), 32649u);
    EXPECT_EQ(Desktop::cursorId(reinterpret_cast<HCURSOR>(GetClassLongPtrW(frame_, GCLP_HCURSOR))), 32649u);
    event_->setCursor(0);
    EXPECT_EQ(Desktop::cursorId(desktop.currentCursor()), 32512u);
    event_->setCursor(7);
    EXPECT_EQ(Desktop::cursorId(desktop.currentCursor()), 32512u);
    event_->hideCursor();
    EXPECT_EQ(desktop.cursorShowCount(), -1);
    event_->showCursor();
    EXPECT_EQ(desktop.cursorShowCount(), 0);
    // Away from the frame only the class cursor changes.
    desktop.moveMouse(5, 5);
    event_->setCursor(1);
    EXPECT_EQ(Desktop::cursorId(desktop.currentCursor()), 32512u);
}

TEST_F(EventTest, MovingTheMouseToWhereItIsMovesNothing)
{
    Desktop& desktop = Desktop::instance();
    desktop.moveMouse(130, 70);
    desktop.pump();
    event_->setMousePosition(ZPoint{30, 20});
    EXPECT_EQ(desktop.pump(), 0);
    event_->setMousePosition(ZPoint{31, 20});
    EXPECT_EQ(desktop.pump(), 1) << "a warp makes a move, as on the original platform";
}

// --- Dispatch ----------------------------------------------------------------------------------

using DispatchTest = PaneFixture;

TEST_F(DispatchTest, EachDispatcherChecksItsOwnFlags)
{
    using Dispatcher = std::function<bool(ZPane&, ZEvent&)>;
    struct Entry
    {
        const char* name;
        Dispatcher call;
        bool needsMouse, needsWheel, needsKey, needsVisible;
    };
    const ZPoint at{105, 55};
    const Entry entries[] = {
        {"mouseDown", [&](ZPane& p, ZEvent& e) { return p.mouseDown(e, at, 1, 0, 1); }, true, false, false,
         true},
        {"mouseUp", [&](ZPane& p, ZEvent& e) { return p.mouseUp(e, at, 1, 0, 1); }, false, false, false,
         false},
        {"mouseWheel", [&](ZPane& p, ZEvent& e) { return p.mouseWheel(e, at, 1, 1); }, false, true, false,
         true},
        {"keyDown", [&](ZPane& p, ZEvent& e) { return p.keyDown(e, 'a', 0, 65, 1); }, false, false, true,
         true},
        {"keyRepeat", [&](ZPane& p, ZEvent& e) { return p.keyRepeat(e, 'a', 0, 65, 1); }, false, false, true,
         true},
        {"keyUp", [&](ZPane& p, ZEvent& e) { return p.keyUp(e, 'a', 0, 65, 1); }, false, false, false, false},
        {"hitTest", [&](ZPane& p, ZEvent& e) { return p.hitTest(e, at, 1, 0, 1) == &p; }, true, false, false,
         true},
    };
    enum Switch
    {
        Nothing,
        Hidden,
        NoMouse,
        NoWheel,
        NoKeys
    };
    for (const Entry& entry : entries) {
        for (Switch off : {Nothing, Hidden, NoMouse, NoWheel, NoKeys}) {
            ProbePane pane(&editor_, ZRect{100, 50, 110, 60});
            pane.setMouseEnabled(off != NoMouse);
            pane.setWheelEnabled(off != NoWheel);
            pane.setKeyEnabled(off != NoKeys);
            if (off == Hidden) {
                pane.hide();
            }
            const bool blocked = (off == Hidden && entry.needsVisible) ||
                                 (off == NoMouse && entry.needsMouse) ||
                                 (off == NoWheel && entry.needsWheel) || (off == NoKeys && entry.needsKey);
            EXPECT_EQ(entry.call(pane, *event_), !blocked) << entry.name << " with switch " << off;
        }
    }
}

TEST_F(DispatchTest, HooksGetTheParentSpacePointWithTheOffsetAtTheOrigin)
{
    ZView root(&editor_);
    root.setRect(ZRect{0, 0, 400, 300});
    ZView group(&editor_);
    group.setRect(ZRect{10, 20, 300, 200});
    ProbePane pane(&editor_, ZRect{100, 50, 140, 80});
    root.addChild(&group);
    group.addChild(&pane);
    ZPoint origin;
    pane.getOrigin(origin);
    EXPECT_EQ(origin, (ZPoint{10, 20}));

    event_->setOffset(ZPoint{3, 3});
    EXPECT_TRUE(pane.mouseDown(*event_, ZPoint{150, 90}, 1, 2, 77));
    ASSERT_FALSE(pane.calls.empty());
    const HookCall& down = pane.calls.back();
    EXPECT_EQ(down.hook, "down");
    EXPECT_EQ(down.point, (ZPoint{140, 70}));
    EXPECT_EQ(down.offset, (ZPoint{10, 20}));
    EXPECT_EQ(down.modifiers, 2);
    EXPECT_EQ(down.time, 77u);
    ZPoint after;
    event_->getOffset(after);
    EXPECT_EQ(after, (ZPoint{3, 3})) << "the offset comes back";

    EXPECT_EQ(root.hitTest(*event_, ZPoint{140, 80}, 0, 0, 0), &pane);
    EXPECT_EQ(root.hitTest(*event_, ZPoint{150, 80}, 0, 0, 0), nullptr) << "right edge excluded";
    EXPECT_EQ(root.hitTest(*event_, ZPoint{105, 65}, 0, 0, 0), nullptr) << "inside the group, no pane there";
}

TEST_F(DispatchTest, DoubleClicksNeedThePlatformsAreaAndTime)
{
    struct Click
    {
        ZPoint point;
        uint32_t time;
        bool isDouble;
    };
    struct Case
    {
        const char* what;
        std::vector<Click> clicks;
    };
    // The platform's double-click area is 4 by 4: two pixels either way.
    const ZPoint a{105, 55};
    const Case cases[] = {
        {"pair", {{a, 1000, false}, {a, 1300, true}}},
        {"at the limit", {{a, 1000, false}, {a, 1500, true}}},
        {"too slow", {{a, 1000, false}, {a, 1501, false}}},
        {"one pixel right", {{a, 1000, false}, {{106, 55}, 1100, true}}},
        {"two pixels up and left", {{a, 1000, false}, {{103, 53}, 1100, true}}},
        {"three pixels right", {{a, 1000, false}, {{108, 55}, 1100, false}}},
        {"three pixels down", {{a, 1000, false}, {{105, 58}, 1100, false}}},
        {"third starts a new pair", {{a, 1000, false}, {a, 1100, true}, {a, 1200, false}, {a, 1300, true}}},
    };
    for (const Case& c : cases) {
        ProbePane pane(&editor_, ZRect{100, 50, 110, 60});
        for (const Click& click : c.clicks) {
            pane.mouseDown(*event_, click.point, 1, 0, click.time);
            EXPECT_EQ((pane.calls.back().buttons & 8) != 0, click.isDouble) << c.what << " at " << click.time;
            EXPECT_EQ(pane.calls.back().buttons & 1, 1) << c.what;
        }
    }
    // The event's own double-click time counts.
    ProbePane pane(&editor_, ZRect{100, 50, 110, 60});
    event_->setDoubleClickTime(100);
    pane.mouseDown(*event_, a, 1, 0, 1000);
    pane.mouseDown(*event_, a, 1, 0, 1200);
    EXPECT_EQ(pane.calls.back().buttons & 8, 0);
}

TEST_F(DispatchTest, APairCountsAcrossTheEditorsPanes)
{
    // The first press of a pair shows a pane over the point (a value box over its knob): the
    // second press, on that pane, completes the double click, as a window counts its clicks.
    const ZPoint a{105, 55};
    ProbePane knob(&editor_, ZRect{100, 50, 110, 60});
    ProbePane box(&editor_, ZRect{100, 50, 110, 60});
    knob.mouseDown(*event_, a, 1, 0, 5000);
    box.mouseDown(*event_, a, 1, 0, 5200);
    EXPECT_NE(box.calls.back().buttons & 8, 0);
    box.mouseDown(*event_, a, 1, 0, 5300);
    EXPECT_EQ(box.calls.back().buttons & 8, 0) << "a third press starts a new pair";
}

TEST_F(DispatchTest, MovesAndReleaseCarryTheDoubleClickBit)
{
    ProbePane pane(&editor_, ZRect{100, 50, 110, 60});
    const ZPoint a{105, 55};
    pane.mouseDown(*event_, a, 1, 0, 1000);
    pane.mouseMoved(*event_, a, 1 | 8, 0, 1010);
    EXPECT_EQ(pane.calls.back().buttons, 1) << "cleared after a single click";
    pane.mouseDown(*event_, a, 1, 0, 1100);
    pane.mouseMoved(*event_, a, 1, 0, 1110);
    EXPECT_EQ(pane.calls.back().buttons, 1 | 8);
    pane.mouseUp(*event_, a, 0, 0, 1120);
    EXPECT_EQ(pane.calls.back().buttons, 8);
}

TEST_F(DispatchTest, ACapturedPaneHiddenDuringADragGetsTheReleaseAtTheNextMove)
{
    ProbePane pane(&editor_, ZRect{100, 50, 110, 60});
    EXPECT_TRUE(pane.mouseDown(*event_, ZPoint{105, 55}, 1, 0, 1000));
    EXPECT_TRUE(pane.mouseMoved(*event_, ZPoint{106, 55}, 1, 0, 1010));
    pane.hide();
    pane.answer = false;
    EXPECT_FALSE(pane.mouseMoved(*event_, ZPoint{107, 55}, 1, 0, 1020));
    EXPECT_EQ(pane.hooks(), (std::vector<std::string>{"openPopup", "down", "moved", "up"}));
    EXPECT_EQ(pane.calls.back().point, (ZPoint{107, 55}));
}

TEST_F(DispatchTest, APopupTakesTheClickAndRegistersWithTheEditor)
{
    ProbePane pane(&editor_, ZRect{100, 50, 110, 60});
    pane.opensPopup = true;
    EXPECT_TRUE(pane.mouseDown(*event_, ZPoint{105, 55}, 1, 0, 1000));
    EXPECT_EQ(pane.hooks(), (std::vector<std::string>{"openPopup"})) << "no onMouseDown";
    EXPECT_EQ(editor_.getPopupPane(), &pane);
    EXPECT_TRUE(pane.closePopup(true));
    EXPECT_EQ(pane.hooks().back(), "closePopup+");
    EXPECT_EQ(editor_.getPopupPane(), nullptr);
    pane.opensPopup = false;
    EXPECT_FALSE(pane.openPopup(*event_, ZPoint{105, 55}, 1, 0, 1000));
    EXPECT_EQ(editor_.getPopupPane(), nullptr);
}

TEST_F(DispatchTest, EnterAndLeaveAskTheEditorForTheTooltip)
{
    ProbePane pane(&editor_, ZRect{100, 50, 110, 60});
    pane.setTooltipText("Gain \xc2\xb1 dB");
    EXPECT_EQ(editor_.ensured, 1);
    EXPECT_STREQ(pane.getTooltipText(), "Gain \xc2\xb1 dB");
    pane.mouseEnter(*event_, ZPoint{105, 55}, 0, 0, 1);
    ASSERT_EQ(editor_.shown.size(), 1u);
    EXPECT_EQ(editor_.shown[0], &pane);
    EXPECT_EQ(editor_.getTooltipPane(), &pane);
    pane.mouseLeave(*event_, ZPoint{200, 55}, 0, 0, 2);
    EXPECT_EQ(editor_.hidden, 1);
    EXPECT_EQ(pane.hooks(), (std::vector<std::string>{"enter", "leave"}));
    pane.setMouseEnabled(false);
    pane.mouseEnter(*event_, ZPoint{105, 55}, 0, 0, 3);
    EXPECT_EQ(editor_.shown.size(), 1u) << "a pane without mouse input shows no tooltip";
    pane.hostHook();
    EXPECT_EQ(editor_.hooks, 1);
}

// --- Flags and rectangles ------------------------------------------------------------------------

using FlagTest = PaneFixture;

TEST_F(FlagTest, TagFormsActOnTheirTagOrOnEveryPane)
{
    struct Case
    {
        int32_t paneTag;
        int32_t asked;
        bool acts;
    };
    const Case cases[] = {{-2, -2, true}, {-2, 5, false}, {-2, -1, true},
                          {5, 5, true},   {5, 6, false},  {5, -1, true}};
    for (const Case& c : cases) {
        ProbePane pane(&editor_, ZRect{0, 0, 10, 10}, c.paneTag);
        pane.hideByTag(c.asked);
        EXPECT_EQ(pane.isVisible(), !c.acts) << c.paneTag << " asked " << c.asked;
        pane.setEnabledByTag(c.asked, false);
        EXPECT_EQ(pane.isEnabled(), !c.acts);
        pane.setMouseEnabledByTag(c.asked, false);
        EXPECT_EQ(pane.isMouseEnabled(), !c.acts);
        pane.setWheelEnabledByTag(c.asked, false);
        EXPECT_EQ(pane.isWheelEnabled(), !c.acts);
        pane.setKeyEnabledByTag(c.asked, false);
        EXPECT_EQ(pane.isKeyEnabled(), !c.acts);
        pane.setDirty(false);
        pane.setDirtyByTag(c.asked, true);
        EXPECT_EQ(pane.isDirty(), c.acts);
        pane.showByTag(c.asked);
        EXPECT_TRUE(pane.isVisible());
    }
}

TEST_F(FlagTest, HideClearsDirtyShowSetsItAndChangesMarkOnlyWhenTheyChange)
{
    ProbePane pane(&editor_, ZRect{0, 0, 10, 10});
    EXPECT_TRUE(pane.isDirty()) << "new panes start dirty";
    pane.hide();
    EXPECT_FALSE(pane.isDirty());
    pane.show();
    EXPECT_TRUE(pane.isDirty());
    pane.setDirty(false);
    pane.show();
    EXPECT_FALSE(pane.isDirty()) << "already shown";
    pane.setEnabled(true);
    EXPECT_FALSE(pane.isDirty());
    pane.setEnabled(false);
    EXPECT_TRUE(pane.isDirty());
    pane.setDirty(false);
    pane.setRect(ZRect{0, 0, 10, 10});
    EXPECT_FALSE(pane.isDirty());
    pane.moveTo(ZPoint{5, 5});
    EXPECT_TRUE(pane.isDirty());
    ZRect r;
    pane.getRect(r);
    EXPECT_EQ(r, (ZRect{5, 5, 15, 15}));
    pane.setDirty(false);
    pane.setMouseEnabled(false);
    pane.setDrawRect(ZRect{1, 1, 2, 2});
    EXPECT_FALSE(pane.isDirty()) << "these only store";
}

TEST_F(FlagTest, FlagsAreInheritedFromTheParentView)
{
    ZView view(&editor_);
    ProbePane pane(&editor_, ZRect{0, 0, 10, 10});
    view.addChild(&pane);
    pane.setDirty(false);
    view.setDirty(false);
    view.setDirty(true);
    EXPECT_TRUE(pane.isDirty());
    view.hide();
    EXPECT_FALSE(pane.isVisible());
    view.show();
    view.setEnabled(false);
    EXPECT_FALSE(pane.isEnabled());
    view.setMouseEnabled(false);
    EXPECT_FALSE(pane.isMouseEnabled());
    view.setWheelEnabled(false);
    EXPECT_FALSE(pane.isWheelEnabled());
    view.setKeyEnabled(false);
    EXPECT_FALSE(pane.isKeyEnabled());
}

TEST_F(FlagTest, HitAndDrawRectanglesAreRelativeToThePane)
{
    ProbePane pane(&editor_, ZRect{100, 50, 120, 70});
    ZRect r;
    pane.getHitRect(r);
    EXPECT_EQ(r, (ZRect{100, 50, 120, 70})) << "no hit rectangle: the whole pane";
    pane.setHitRect(ZRect{2, 2, 10, 10});
    pane.getHitRect(r);
    EXPECT_EQ(r, (ZRect{102, 52, 110, 60}));
    struct Case
    {
        ZPoint at;
        bool hit;
    };
    const Case cases[] = {{{102, 52}, true},  {{109, 59}, true},  {{110, 59}, false},
                          {{109, 60}, false}, {{101, 55}, false}, {{105, 51}, false}};
    for (const Case& c : cases) {
        EXPECT_EQ(pane.hitTest(*event_, c.at, 0, 0, 0) == &pane, c.hit) << c.at.x << "," << c.at.y;
    }
    pane.getDrawRect(r);
    EXPECT_EQ(r, (ZRect{100, 50, 120, 70}));
    pane.setDrawRect(ZRect{-2, -2, 22, 22});
    pane.getDrawRect(r);
    EXPECT_EQ(r, (ZRect{98, 48, 122, 72}));
}

// --- Drawing -------------------------------------------------------------------------------------

using DrawTest = PaneFixture;

TEST_F(DrawTest, AnEmptyUpdateRectangleRedrawsExactlyTheDirtyPanes)
{
    RecordingCanvas canvas;
    ZView root(&editor_);
    root.setRect(ZRect{0, 0, 100, 100});
    ProbePane a(&editor_, ZRect{0, 0, 10, 10});
    ProbePane b(&editor_, ZRect{20, 0, 30, 10});
    ProbePane c(&editor_, ZRect{40, 0, 50, 10});
    root.addChild(&a);
    root.addChild(&b);
    root.addChild(&c);
    root.draw(canvas, 1, ZRect{});
    EXPECT_EQ(a.hooks().size(), 1u) << "everything starts dirty";
    EXPECT_FALSE(root.isDirty());
    EXPECT_FALSE(b.isDirty());

    b.setDirty(true);
    c.setEnabled(false);
    root.draw(canvas, 2, ZRect{});
    EXPECT_EQ(a.hooks().size(), 1u);
    EXPECT_EQ(b.hooks(), (std::vector<std::string>{"draw", "draw"}));
    EXPECT_EQ(c.hooks(), (std::vector<std::string>{"draw", "drawDisabled"}));
    EXPECT_FALSE(b.isDirty());
    root.draw(canvas, 3, ZRect{});
    EXPECT_EQ(b.hooks().size(), 2u) << "nothing dirty, nothing drawn";

    // An update rectangle (in the canvas's own space) brings a pane it meets; a view it meets
    // redraws everything below it.
    b.draw(canvas, 4, ZRect{15, 0, 25, 5});
    EXPECT_EQ(b.hooks().size(), 3u);
    a.draw(canvas, 4, ZRect{15, 0, 25, 5});
    EXPECT_EQ(a.hooks().size(), 1u);
    canvas.setOrigin(ZPoint{20, 0});
    a.draw(canvas, 4, ZRect{25, 0, 30, 5});
    EXPECT_EQ(a.hooks().size(), 2u) << "the rectangle is taken into the canvas's local space";
    canvas.setOrigin(ZPoint{});
    root.draw(canvas, 5, ZRect{90, 90, 95, 95});
    EXPECT_EQ(c.hooks().size(), 3u);
    // A hidden pane is not drawn even when dirty.
    a.hide();
    a.setDirty(true);
    root.draw(canvas, 6, ZRect{});
    EXPECT_EQ(a.hooks().size(), 3u);
}

TEST_F(DrawTest, RedrawClipsToTheDrawRectangleInTheViewsSpace)
{
    RecordingCanvas canvas;
    ZView root(&editor_);
    root.setRect(ZRect{0, 0, 200, 200});
    ZView inner(&editor_);
    inner.setRect(ZRect{30, 40, 130, 140});
    ProbePane pane(&editor_, ZRect{5, 6, 25, 26});
    root.addChild(&inner);
    inner.addChild(&pane);
    root.setDirty(false);
    inner.setDirty(false);
    canvas.calls().clear();
    root.draw(canvas, 1, ZRect{});
    // The pane's clip is its rectangle moved by the inner view's position.
    bool found = false;
    for (const Call& call : canvas.calls()) {
        if (call.op == "setClipRect" && call.rect == ZRect{35, 46, 55, 66}) {
            found = true;
        }
    }
    EXPECT_TRUE(found);
    ZPoint origin;
    canvas.getOrigin(origin);
    EXPECT_EQ(origin, (ZPoint{0, 0})) << "views put the origin back";
}

// --- Views ---------------------------------------------------------------------------------------

using ViewTest = PaneFixture;

TEST_F(ViewTest, TheLaterOfTwoOverlappingChildrenDrawsOnTopAndTakesTheClick)
{
    RecordingCanvas canvas;
    ZView root(&editor_);
    root.setRect(ZRect{0, 0, 100, 100});
    ProbePane under(&editor_, ZRect{0, 0, 50, 50});
    ProbePane over(&editor_, ZRect{25, 25, 75, 75});
    root.addChild(&under);
    root.addChild(&over);
    root.redraw(canvas, 1);
    ASSERT_EQ(under.calls.size(), 1u);
    ASSERT_EQ(over.calls.size(), 1u);
    EXPECT_EQ(root.hitTest(*event_, ZPoint{30, 30}, 0, 0, 0), &over);
    EXPECT_EQ(root.hitTest(*event_, ZPoint{10, 10}, 0, 0, 0), &under);
    EXPECT_EQ(root.hitTest(*event_, ZPoint{90, 90}, 0, 0, 0), nullptr) << "an empty area hits nothing";
    EXPECT_EQ(root.hitTest(*event_, ZPoint{190, 90}, 0, 0, 0), nullptr);
}

TEST_F(ViewTest, ChildrenAreKeptOnceAndLeaveWhenDeleted)
{
    ZView view(&editor_);
    auto pane = std::make_unique<ProbePane>(&editor_, ZRect{0, 0, 10, 10});
    EXPECT_TRUE(view.addChild(pane.get()));
    EXPECT_FALSE(view.addChild(pane.get()));
    EXPECT_FALSE(view.addChild(nullptr));
    EXPECT_EQ(pane->getParent(), &view);
    EXPECT_EQ(view.getChildCount(), 1);
    pane.reset();
    EXPECT_EQ(view.getChildCount(), 0) << "a deleted pane leaves its view";
    ProbePane kept(&editor_, ZRect{0, 0, 10, 10});
    view.addChild(&kept);
    EXPECT_TRUE(view.removeChild(&kept));
    EXPECT_FALSE(view.removeChild(&kept));
    EXPECT_EQ(kept.getParent(), nullptr);
    {
        ZView shortLived(&editor_);
        shortLived.addChild(&kept);
    }
    EXPECT_EQ(kept.getParent(), nullptr) << "a view lets its children go when it ends";
}

TEST_F(ViewTest, FitChildrenGrowsButNeverShrinks)
{
    ZView view(&editor_);
    view.setRect(ZRect{10, 10, 60, 60});
    ProbePane a(&editor_, ZRect{0, 0, 300, 20});
    ProbePane b(&editor_, ZRect{100, 150, 120, 200});
    view.addChild(&a);
    view.addChild(&b);
    view.fitChildren();
    ZRect r;
    view.getRect(r);
    EXPECT_EQ(r, (ZRect{10, 10, 310, 210}));
    ZView large(&editor_);
    large.setRect(ZRect{0, 0, 500, 400});
    ProbePane small(&editor_, ZRect{0, 0, 300, 200});
    large.addChild(&small);
    large.fitChildren();
    large.getRect(r);
    EXPECT_EQ(r, (ZRect{0, 0, 500, 400}));
}

TEST_F(ViewTest, APaneAddedToAnotherViewLeavesTheFirst)
{
    ZView first(&editor_);
    ZView second(&editor_);
    auto pane = std::make_unique<ProbePane>(&editor_, ZRect{0, 0, 10, 10});
    first.addChild(pane.get());
    second.addChild(pane.get());
    EXPECT_EQ(pane->getParent(), &second);
    EXPECT_FALSE(first.containsChild(pane.get()));
    pane.reset();
    EXPECT_EQ(second.getChildCount(), 0);
    EXPECT_EQ(first.getChildCount(), 0);
}

} // namespace
} // namespace lx62::gui::test
