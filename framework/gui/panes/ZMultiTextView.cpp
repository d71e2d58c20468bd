#include "framework/gui/panes/ZMultiTextView.h"

#include "framework/gui/panes/ZGuiEditor.h"

ZMultiTextView::ZMultiTextView(ZGuiEditor* owner) : ZView(owner) {}

bool ZMultiTextView::addChild(ZPane* pane)
{
    if (pane) {
        pane->setMouseEnabled(false);
        pane->hide();
    }
    return ZView::addChild(pane);
}

bool ZMultiTextView::hasChildWithTag(int32_t tag) const
{
    for (int i = 0; i < getChildCount(); ++i) {
        if (getChild(i)->getTag() == tag) {
            return true;
        }
    }
    return false;
}

void ZMultiTextView::onIdle(ZEvent&, const ZPoint&, int, int, uint32_t time)
{
    ZGuiEditor* editor = getEditor();
    ZPane* capture = editor ? editor->getCapturePane() : nullptr;
    ZPane* hover = editor ? editor->getHoverPane() : nullptr;
    int32_t candidate = shownTag_;
    int state = 0;
    if (capture) {
        candidate = capture->getTag();
        state = 1;
    } else {
        state = hover ? 2 : 0;
        if (lastHold_ + restDelay_ < time) {
            candidate = hover ? hover->getTag() : kNoTag;
        }
    }
    if (hasChildWithTag(shownTag_) && state_ == 1 && state != 1) {
        // A drag just ended: its text stays for the rest delay.
        candidate = shownTag_;
        lastHold_ = time;
    }
    if (candidate != shownTag_) {
        showTag(candidate);
    }
    state_ = state;
}

void ZMultiTextView::showTag(int32_t tag)
{
    for (int i = 0; i < getChildCount(); ++i) {
        ZPane* child = getChild(i);
        if (tag != kNoTag && child->getTag() == tag) {
            child->show();
        } else {
            child->hide();
        }
    }
    setDirty(true);
    shownTag_ = tag;
}

void ZMultiTextView::showChild(ZPane* child)
{
    if (child && !containsChild(child)) {
        return;
    }
    bool changed = false;
    for (int i = 0; i < getChildCount(); ++i) {
        ZPane* each = getChild(i);
        if (each == child && !each->isVisible()) {
            each->show();
            changed = true;
        } else if (each != child && each->isVisible()) {
            each->hide();
            changed = true;
        }
    }
    const int32_t tag = child ? child->getTag() : kNoTag;
    if (changed || tag != shownTag_) {
        setDirty(true);
    }
    shownTag_ = tag;
}
