// The view tree: geometry, ownership by reference counts, event routing through containers,
// autosizing, lazy invalidation through the frame, controls and their edits, timers.
#include "framework/vstgui/CDrawContext.h"
#include "framework/vstgui/CFrame.h"
#include "platform/window/Desktop.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<std::string>& journal()
{
    static std::vector<std::string> log;
    return log;
}

// A view that writes down what reaches it and when it goes.
class Probe : public CView
{
public:
    Probe(const CRect& size, std::string name, bool* gone = nullptr)
        : CView(size), name_(std::move(name)), gone_(gone)
    {
    }
    void draw(CDrawContext*) override { journal().push_back("draw " + name_); }
    CMouseEventResult onMouseDown(CPoint& where, const CButtonState&) override
    {
        journal().push_back("down " + name_ + " " + std::to_string(where.x) + "," + std::to_string(where.y));
        return downAnswer;
    }
    CMouseEventResult onMouseMoved(CPoint&, const CButtonState&) override
    {
        journal().push_back("moved " + name_);
        return movedAnswer;
    }
    CMouseEventResult onMouseUp(CPoint&, const CButtonState&) override
    {
        journal().push_back("up " + name_);
        return kMouseEventHandled;
    }
    int32_t onKeyDown(VstKeyCode&) override
    {
        journal().push_back("key " + name_);
        return keyAnswer;
    }
    CMouseEventResult downAnswer = kMouseEventHandled;
    CMouseEventResult movedAnswer = kMouseEventHandled;
    int32_t keyAnswer = 1;

protected:
    ~Probe() override
    {
        if (gone_) {
            *gone_ = true;
        }
    }

private:
    std::string name_;
    bool* gone_;
};

class Knob : public CControl
{
public:
    using CControl::CControl;
    void draw(CDrawContext*) override {}
    CMouseEventResult onMouseDown(CPoint&, const CButtonState&) override
    {
        journal().push_back("knob down");
        return kMouseEventHandled;
    }
};

class Listener : public CControlListener
{
public:
    void valueChanged(CControl* c) override
    {
        journal().push_back("changed " + std::to_string(c->getValue()));
    }
    int32_t controlModifierClicked(CControl*, CButtonState buttons) override
    {
        journal().push_back("modifier " + std::to_string(buttons));
        return consume;
    }
    void controlBeginEdit(CControl*) override { journal().push_back("listener begin"); }
    void controlEndEdit(CControl*) override { journal().push_back("listener end"); }
    int32_t consume = 1;
};

class Editor : public VSTGUIEditorInterface
{
public:
    void beginEdit(int32_t tag) override { journal().push_back("edit begin " + std::to_string(tag)); }
    void endEdit(int32_t tag) override { journal().push_back("edit end " + std::to_string(tag)); }
};

class ViewTreeTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        journal().clear();
        frame_ = new CFrame(CRect{0, 0, 400, 300}, nullptr, &editor_);
    }
    void TearDown() override { frame_->forget(); }

    Editor editor_;
    CFrame* frame_ = nullptr;
};

TEST(Geometry, EdgesAreInclusiveAndEmptyIntersectionsKeepTheCorner)
{
    const CRect r{10, 10, 20, 20};
    EXPECT_TRUE(r.pointInside({20, 20}));
    EXPECT_FALSE(r.pointInside({21, 20}));
    EXPECT_TRUE(r.rectOverlap(CRect{20, 20, 30, 30}));
    CRect apart{30, 30, 40, 40};
    apart.bound(r);
    EXPECT_EQ(apart, (CRect{30, 30, 30, 30}));
    EXPECT_TRUE(apart.isEmpty());
    EXPECT_EQ((CColor{1, 2, 3, 4}).argb(), 0x04010203u);
}

TEST_F(ViewTreeTest, TheLastAddedOfTwoOverlappingChildrenIsHitFirstAndDrawnLast)
{
    auto* below = new Probe(CRect{10, 10, 60, 60}, "below");
    auto* above = new Probe(CRect{40, 40, 90, 90}, "above");
    // The views are handed to the frame: it forgets them when they are removed.
    frame_->addView(below);
    frame_->addView(above);
    CPoint at{60, 60};
    EXPECT_EQ(frame_->onMouseDown(at, kLButton), kMouseEventHandled);
    EXPECT_EQ(frame_->getMouseDownView(), above);
    EXPECT_EQ(frame_->getViewAt(CPoint{50, 50}), above);
    EXPECT_EQ(frame_->getViewAt(CPoint{20, 20}), below);
    EXPECT_EQ(frame_->getViewAt(CPoint{200, 200}), nullptr);
    VstKeyCode key{};
    EXPECT_EQ(frame_->CViewContainer::onKeyDown(key), 1);
    EXPECT_TRUE(frame_->hitTestSubViews(CPoint{90, 90})) << "the right and bottom edges hit";
    EXPECT_EQ(journal(), (std::vector<std::string>{"down above 60,60", "key above"}));

    journal().clear();
    auto* context = new COffscreenContext(frame_, 400, 300);
    frame_->draw(context);
    context->forget();
    EXPECT_EQ(journal(), (std::vector<std::string>{"draw below", "draw above"}));
}

TEST_F(ViewTreeTest, PointsReachNestedChildrenInTheirOwnCoordinates)
{
    auto* inner = new CViewContainer(CRect{100, 50, 300, 250}, frame_);
    auto* probe = new Probe(CRect{10, 10, 50, 50}, "probe");
    inner->addView(probe);
    frame_->addView(inner);
    CPoint at{115, 65};
    frame_->onMouseDown(at, kLButton);
    EXPECT_EQ(journal(), (std::vector<std::string>{"down probe 15,15"}));
    EXPECT_EQ(frame_->getViewAt(CPoint{115, 65}, true), probe);
    EXPECT_EQ(frame_->getViewAt(CPoint{115, 65}, false), inner);
    EXPECT_EQ(frame_->getContainerAt(CPoint{115, 65}, true), inner);
    CPoint p{115, 65};
    probe->frameToLocal(p);
    EXPECT_EQ(p, (CPoint{15, 15}));
    probe->localToFrame(p);
    EXPECT_EQ(p, (CPoint{115, 65}));
    EXPECT_EQ(probe->getVisibleSize(), (CRect{110, 60, 150, 100}));
}

TEST_F(ViewTreeTest, AConsumedModifierClickAndAnUnhandledMoveEndTheRouting)
{
    Listener listener;
    auto* knob = new Knob(CRect{10, 10, 50, 50}, &listener, 3);
    frame_->addView(knob);
    CPoint at{20, 20};
    EXPECT_EQ(frame_->onMouseDown(at, kRButton), kMouseEventHandled);
    EXPECT_EQ(frame_->getMouseDownView(), nullptr);
    EXPECT_EQ(journal(), (std::vector<std::string>{"modifier 8"}));
    listener.consume = 0;
    journal().clear();
    frame_->onMouseDown(at, kLButton | kShift);
    EXPECT_EQ(journal(), (std::vector<std::string>{"modifier 18", "knob down"}));

    auto* probe = new Probe(CRect{100, 100, 150, 150}, "probe");
    frame_->addView(probe);
    probe->movedAnswer = kMouseEventNotHandled;
    journal().clear();
    CPoint p{120, 120};
    frame_->onMouseDown(p, kLButton);
    EXPECT_EQ(frame_->CViewContainer::onMouseMoved(p, kLButton), kMouseEventNotHandled);
    EXPECT_EQ(frame_->getMouseDownView(), nullptr);
    EXPECT_EQ(frame_->onMouseUp(p, 0), kMouseEventNotHandled);
    EXPECT_EQ(journal(), (std::vector<std::string>{"down probe 120,120", "moved probe"})) << "no up";
}

TEST_F(ViewTreeTest, ReferencesDecideWhenARemovedViewGoes)
{
    bool goneA = false, goneB = false;
    auto* a = new Probe(CRect{0, 0, 10, 10}, "a", &goneA);
    auto* b = new Probe(CRect{0, 0, 10, 10}, "b", &goneB);
    ASSERT_TRUE(frame_->addView(a));
    ASSERT_TRUE(frame_->addView(b));
    EXPECT_EQ(a->getNbReference(), 2);
    EXPECT_TRUE(a->isAttached());
    EXPECT_EQ(a->getFrame(), frame_);

    auto* other = new CViewContainer(CRect{0, 0, 50, 50}, frame_);
    EXPECT_FALSE(other->addView(a)) << "already attached elsewhere";
    EXPECT_EQ(other->getNbViews(), 0);
    other->forget();

    EXPECT_TRUE(frame_->removeView(a, true));
    EXPECT_TRUE(goneA) << "created, added, removed with forget";
    EXPECT_TRUE(frame_->removeView(b, false));
    EXPECT_FALSE(goneB) << "the creator's reference stays";
    EXPECT_FALSE(b->isAttached());
    EXPECT_FALSE(frame_->removeView(b));
    b->forget();
    EXPECT_TRUE(goneB);
}

TEST_F(ViewTreeTest, ColumnAutosizingSharesTheWidthChangeTruncated)
{
    auto* row = new CViewContainer(CRect{0, 0, 90, 20}, frame_);
    row->setAutosizeFlags(CView::kAutosizeColumn);
    for (int i = 0; i < 3; ++i) {
        auto* cell = new Probe(CRect{30 * i, 0, 30 * i + 30, 20}, "cell");
        row->addView(cell);
    }
    row->setViewSize(CRect{0, 0, 100, 20});
    EXPECT_EQ(row->getView(0)->getViewSize(), (CRect{0, 0, 33, 20}));
    EXPECT_EQ(row->getView(1)->getViewSize(), (CRect{33, 0, 66, 20}));
    EXPECT_EQ(row->getView(2)->getViewSize(), (CRect{66, 0, 99, 20})) << "one pixel is given to no child";
    EXPECT_EQ(row->getView(2)->getMouseableArea(), (CRect{66, 0, 99, 20}));

    auto* box = new CViewContainer(CRect{0, 0, 100, 100}, frame_);
    auto* pinned = new Probe(CRect{80, 80, 90, 90}, "pinned");
    pinned->setAutosizeFlags(CView::kAutosizeRight | CView::kAutosizeBottom);
    auto* stretched = new Probe(CRect{10, 10, 90, 90}, "stretched");
    stretched->setAutosizeFlags(CView::kAutosizeLeft | CView::kAutosizeRight);
    box->addView(pinned);
    box->addView(stretched);
    box->setViewSize(CRect{0, 0, 120, 110});
    EXPECT_EQ(pinned->getViewSize(), (CRect{100, 90, 110, 100})) << "moves with the right and bottom edges";
    EXPECT_EQ(stretched->getViewSize(), (CRect{10, 10, 110, 90})) << "grows, left edge held";
    row->forget();
    box->forget();
}

TEST_F(ViewTreeTest, IdleTurnsDirtyViewsIntoFrameInvalidations)
{
    auto* inner = new CViewContainer(CRect{100, 50, 300, 250}, frame_);
    auto* probe = new Probe(CRect{10, 10, 50, 50}, "probe");
    inner->addView(probe);
    frame_->addView(inner);
    frame_->takeInvalidArea();
    frame_->setDirty(false);
    inner->setDirty(false);
    probe->setDirty(false);
    frame_->idle();
    EXPECT_TRUE(frame_->takeInvalidArea().isEmpty());
    probe->setDirty(true);
    EXPECT_TRUE(frame_->isDirty());
    frame_->idle();
    EXPECT_EQ(frame_->takeInvalidArea(), (CRect{110, 60, 150, 100}));
    EXPECT_FALSE(probe->isDirty());
    inner->setDirty(true);
    frame_->idle();
    EXPECT_EQ(frame_->takeInvalidArea(), (CRect{100, 50, 300, 250})) << "a dirty container goes whole";
    EXPECT_TRUE(inner->isDirty()) << "until it is drawn";
    frame_->setOpenFlag(false);
    frame_->idle();
    EXPECT_TRUE(frame_->takeInvalidArea().isEmpty());
}

TEST_F(ViewTreeTest, ADefaultClickIsOneEditThroughListenerAndFrame)
{
    Listener listener;
    auto* knob = new Knob(CRect{10, 10, 50, 50}, &listener, 7);
    knob->setWantsFocus(true);
    frame_->addView(knob);
    knob->setValue(0.9f);
    knob->setDirty(false);
    EXPECT_FALSE(knob->isDirty());
    EXPECT_FALSE(knob->checkDefaultValue(kLButton));
    EXPECT_TRUE(knob->checkDefaultValue(kLButton | kControl));
    EXPECT_FLOAT_EQ(knob->getValue(), 0.5f);
    EXPECT_EQ(journal(), (std::vector<std::string>{"listener begin", "edit begin 7", "changed 0.500000",
                                                   "edit end 7", "listener end"}));
    EXPECT_EQ(frame_->getFocusView(), knob);

    knob->setValue(-1.0f);
    knob->setDirty(true);
    EXPECT_FLOAT_EQ(knob->getOldValue(), 0.0f) << "the old value always differs after set dirty";
    knob->setMin(0.0f);
    knob->bounceValue();
    EXPECT_FLOAT_EQ(knob->getValue(), 0.0f);
}

TEST_F(ViewTreeTest, FocusAdvancesOverViewsThatWantIt)
{
    Listener listener;
    Knob* knobs[3] = {};
    for (int i = 0; i < 3; ++i) {
        knobs[i] = new Knob(CRect{10 + 50 * i, 10, 50 + 50 * i, 50}, &listener, i);
        knobs[i]->setWantsFocus(i != 1);
        frame_->addView(knobs[i]);
    }
    EXPECT_TRUE(frame_->advanceNextFocusView(nullptr));
    EXPECT_EQ(frame_->getFocusView(), knobs[0]);
    EXPECT_TRUE(frame_->advanceNextFocusView(knobs[0]));
    EXPECT_EQ(frame_->getFocusView(), knobs[2]) << "the second does not want focus";
    EXPECT_FALSE(frame_->advanceNextFocusView(knobs[2]));
    EXPECT_TRUE(frame_->advanceNextFocusView(knobs[2], true));
    EXPECT_EQ(frame_->getFocusView(), knobs[0]);
    frame_->removeView(knobs[0]);
    EXPECT_EQ(frame_->getFocusView(), nullptr) << "a removed view is no longer the focus";
}

TEST(ViewAttributes, OverwritingGrowsButNeverShrinksTheEntry)
{
    auto* view = new CViewContainer(CRect{0, 0, 10, 10}, nullptr);
    const char longer[] = "abcdef";
    const char shorter[] = "xy";
    EXPECT_TRUE(view->setAttribute(1, 3, shorter));
    EXPECT_TRUE(view->setAttribute(1, 7, longer));
    EXPECT_TRUE(view->setAttribute(1, 3, shorter));
    int32_t size = 0;
    ASSERT_TRUE(view->getAttributeSize(1, size));
    EXPECT_EQ(size, 7);
    char out[8] = {};
    int32_t outSize = 0;
    ASSERT_TRUE(view->getAttribute(1, 8, out, outSize));
    EXPECT_STREQ(out, "xy") << "the new bytes, terminator included";
    CView* copy = view->newCopy();
    EXPECT_TRUE(copy->getAttributeSize(1, size));
    EXPECT_TRUE(copy->isTypeOf("CViewContainer"));
    copy->forget();
    view->forget();
}

class TimerListener : public CBaseObject
{
public:
    CMessageResult notify(CBaseObject*, CMessage message) override
    {
        if (message == kMsgTimerFired) {
            ++fired;
        }
        return kMessageNotified;
    }
    int fired = 0;
};

TEST(Timer, FiresWhileRunningAndSettingTheSameTimeChangesNothing)
{
    using lx62::window::Desktop;
    lx62::window::ScriptedClock clock(1000);
    Desktop::instance().reset();
    Desktop::instance().useClock(&clock);
    auto* listener = new TimerListener;
    auto* timer = new CVSTGUITimer(listener, 50);
    EXPECT_FALSE(timer->isRunning());
    EXPECT_TRUE(timer->start());
    Desktop::instance().advance(120);
    EXPECT_EQ(listener->fired, 2);
    EXPECT_FALSE(timer->setFireTime(50));
    EXPECT_TRUE(timer->setFireTime(20));
    EXPECT_TRUE(timer->isRunning());
    Desktop::instance().advance(100);
    EXPECT_EQ(listener->fired, 7);
    EXPECT_TRUE(timer->stop());
    EXPECT_FALSE(timer->stop());
    Desktop::instance().advance(100);
    EXPECT_EQ(listener->fired, 7);
    timer->start();
    timer->forget(); // a destroyed timer never fires
    Desktop::instance().advance(100);
    EXPECT_EQ(listener->fired, 7);
    listener->forget();
    Desktop::instance().reset();
}

} // namespace
