#include "framework/gui/panes/ZPane.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/canvas/ZCanvasStateSt.h"
#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"
#include "framework/gui/panes/ZView.h"

class ZPane::Dispatch
{
public:
    Dispatch(const ZPane& pane, ZEvent& event, const ZPoint& point) : state_(event), local_(point)
    {
        ZPoint origin;
        pane.getOrigin(origin);
        event.setOffset(origin);
        event.toLocal(local_);
    }
    const ZPoint& point() const { return local_; }

private:
    ZEventStateSt state_;
    ZPoint local_;
};

ZPane::ZPane(ZGuiEditor* owner) : owner_(owner) {}

ZPane::~ZPane()
{
    owner_ = nullptr;
    if (parent_) {
        parent_->removeChild(this);
    }
}

void ZPane::reserved() {}

ZGuiEditor* ZPane::getEditor() const
{
    return owner_;
}

void ZPane::setParent(ZView* parent)
{
    parent_ = parent;
}

ZView* ZPane::getParent() const
{
    return parent_;
}

void ZPane::setRect(const ZRect& rect)
{
    if (!(rect == rect_)) {
        rect_ = rect;
        dirty_ = true;
    }
}

void ZPane::getRect(ZRect& out) const
{
    out = rect_;
}

void ZPane::moveTo(const ZPoint& point)
{
    setRect(ZRect{point.x, point.y, point.x + rect_.width(), point.y + rect_.height()});
}

void ZPane::getPosition(ZPoint& out) const
{
    out = ZPoint{rect_.left, rect_.top};
}

void ZPane::getOrigin(ZPoint& out) const
{
    out = ZPoint{0, 0};
    if (parent_) {
        ZPoint parentOrigin, parentPosition;
        parent_->getOrigin(parentOrigin);
        parent_->getPosition(parentPosition);
        out = ZPoint{parentOrigin.x + parentPosition.x, parentOrigin.y + parentPosition.y};
    }
}

void ZPane::setTag(int32_t tag)
{
    tag_ = tag;
}

int32_t ZPane::getTag() const
{
    return tag_;
}

// --- Drawing ---------------------------------------------------------------------------------------

void ZPane::draw(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    if (!isVisible()) {
        return;
    }
    if (isDirty() || intersectsUpdate(canvas, time, update)) {
        redraw(canvas, time);
    }
}

void ZPane::redraw(ZCanvas& canvas, uint32_t time)
{
    if (isVisible()) {
        ZCanvasStateSt state(canvas);
        ZRect drawRect;
        getDrawRect(drawRect);
        canvas.setClipRect(drawRect);
        if (isEnabled()) {
            onDraw(canvas, time);
        } else {
            onDrawDisabled(canvas, time);
        }
    }
    dirty_ = false;
}

bool ZPane::intersectsUpdate(ZCanvas& canvas, uint32_t time, const ZRect& update)
{
    if (!isVisible() || update.isZero()) {
        return false;
    }
    ZRect local = update;
    canvas.removeOrigin(local);
    return onIntersects(canvas, time, local);
}

// --- Input ---------------------------------------------------------------------------------------

ZClickCounter& ZPane::clicks() const
{
    return owner_ ? owner_->clickCounter() : ownClicks_;
}

int ZPane::doubleClickBit(int buttons) const
{
    return clicks().lastWasDouble() ? (buttons | kDoubleClick) : (buttons & ~kDoubleClick);
}

bool ZPane::mouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!visibleAndMouse()) {
        return false;
    }
    ZClickCounter& counter = clicks();
    const bool secondOfPair = counter.lastWasDouble();
    const bool isDouble = counter.press(time, point, event.getDoubleClickTime(), event.getDoubleClickArea());
    if (!secondOfPair) {
        buttons = isDouble ? (buttons | kDoubleClick) : (buttons & ~kDoubleClick);
    }
    if (openPopup(event, point, buttons, modifiers, time)) {
        return true;
    }
    Dispatch dispatch(*this, event, point);
    return onMouseDown(event, dispatch.point(), buttons, modifiers, time);
}

bool ZPane::mouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!visibleAndMouse()) {
        return mouseUp(event, point, buttons, modifiers, time);
    }
    Dispatch dispatch(*this, event, point);
    return onMouseMoved(event, dispatch.point(), doubleClickBit(buttons), modifiers, time);
}

bool ZPane::mouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    Dispatch dispatch(*this, event, point);
    return onMouseUp(event, dispatch.point(), doubleClickBit(buttons), modifiers, time);
}

bool ZPane::mouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    if (!isVisible() || !isWheelEnabled()) {
        return false;
    }
    Dispatch dispatch(*this, event, point);
    return onMouseWheel(event, dispatch.point(), distance, time);
}

bool ZPane::keyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (!isVisible() || !isKeyEnabled()) {
        return false;
    }
    Dispatch dispatch(*this, event, ZPoint{});
    return onKeyDown(event, character, modifiers, keyCode, time);
}

bool ZPane::keyRepeat(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (!isVisible() || !isKeyEnabled()) {
        return false;
    }
    Dispatch dispatch(*this, event, ZPoint{});
    return onKeyRepeat(event, character, modifiers, keyCode, time);
}

bool ZPane::keyUp(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    Dispatch dispatch(*this, event, ZPoint{});
    return onKeyUp(event, character, modifiers, keyCode, time);
}

bool ZPane::openPopup(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!visibleAndMouse()) {
        return false;
    }
    bool opened = false;
    {
        Dispatch dispatch(*this, event, point);
        opened = onOpenPopup(event, dispatch.point(), buttons, modifiers, time);
    }
    if (opened && owner_) {
        owner_->setPopupPane(this);
    }
    return opened;
}

bool ZPane::closePopup(bool commit)
{
    const bool answer = onClosePopup(commit);
    if (owner_) {
        owner_->setPopupPane(nullptr);
    }
    return answer;
}

void ZPane::mouseEnter(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!visibleAndMouse()) {
        return;
    }
    if (owner_) {
        owner_->showTooltip(this);
    }
    Dispatch dispatch(*this, event, point);
    onMouseEnter(event, dispatch.point(), buttons, modifiers, time);
}

void ZPane::mouseLeave(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (owner_) {
        owner_->hideTooltip();
    }
    Dispatch dispatch(*this, event, point);
    onMouseLeave(event, dispatch.point(), buttons, modifiers, time);
}

void ZPane::hostHook()
{
    if (owner_) {
        owner_->hostHook();
    }
}

void ZPane::idle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    Dispatch dispatch(*this, event, point);
    onIdle(event, dispatch.point(), buttons, modifiers, time);
}

ZPane* ZPane::hitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!visibleAndMouse()) {
        return nullptr;
    }
    Dispatch dispatch(*this, event, point);
    return onHitTest(event, dispatch.point(), buttons, modifiers, time) != 0 ? this : nullptr;
}

// --- Flags ---------------------------------------------------------------------------------------

void ZPane::show()
{
    if (!visible_) {
        visible_ = true;
        dirty_ = true;
        vanished_ = false;
    }
}

void ZPane::hide()
{
    if (visible_) {
        visible_ = false;
        dirty_ = false;
        vanished_ = true;
    }
}

bool ZPane::takeVanishedArea(ZRect& area)
{
    if (!vanished_) {
        return false;
    }
    vanished_ = false;
    getEditorDrawRect(area);
    return true;
}

void ZPane::showByTag(int32_t tag)
{
    if (tag == tag_ || tag == kAnyTag) {
        show();
    }
}

void ZPane::hideByTag(int32_t tag)
{
    if (tag == tag_ || tag == kAnyTag) {
        hide();
    }
}

bool ZPane::isVisible() const
{
    return visible_ && (!parent_ || parent_->isVisible());
}

void ZPane::setDirty(bool dirty)
{
    dirty_ = dirty;
}

void ZPane::setDirtyByTag(int32_t tag, bool dirty)
{
    if (tag == tag_ || tag == kAnyTag) {
        setDirty(dirty);
    }
}

bool ZPane::isDirty() const
{
    return dirty_ || (parent_ && parent_->isDirty());
}

void ZPane::setEnabled(bool enabled)
{
    if (enabled != enabled_) {
        enabled_ = enabled;
        dirty_ = true;
    }
}

void ZPane::setEnabledByTag(int32_t tag, bool enabled)
{
    if (tag == tag_ || tag == kAnyTag) {
        setEnabled(enabled);
    }
}

bool ZPane::isEnabled() const
{
    return enabled_ && (!parent_ || parent_->isEnabled());
}

void ZPane::setDrawRect(const ZRect& rect)
{
    drawRect_ = rect;
}

void ZPane::getDrawRect(ZRect& out) const
{
    if (drawRect_.isZero()) {
        out = rect_;
    } else {
        out = ZRect{drawRect_.left + rect_.left, drawRect_.top + rect_.top, drawRect_.right + rect_.left,
                    drawRect_.bottom + rect_.top};
    }
}

void ZPane::getEditorDrawRect(ZRect& out) const
{
    ZRect r;
    ZPoint origin;
    getDrawRect(r);
    getOrigin(origin);
    out = ZRect{r.left + origin.x, r.top + origin.y, r.right + origin.x, r.bottom + origin.y};
}

void ZPane::setMouseEnabled(bool enabled)
{
    mouseEnabled_ = enabled;
}

void ZPane::setMouseEnabledByTag(int32_t tag, bool enabled)
{
    if (tag == tag_ || tag == kAnyTag) {
        setMouseEnabled(enabled);
    }
}

bool ZPane::isMouseEnabled() const
{
    return mouseEnabled_ && (!parent_ || parent_->isMouseEnabled());
}

void ZPane::setHitRect(const ZRect& rect)
{
    hitRect_ = rect;
}

void ZPane::getHitRect(ZRect& out) const
{
    if (hitRect_.isZero()) {
        out = rect_;
    } else {
        out = ZRect{hitRect_.left + rect_.left, hitRect_.top + rect_.top, hitRect_.right + rect_.left,
                    hitRect_.bottom + rect_.top};
    }
}

void ZPane::setWheelEnabled(bool enabled)
{
    wheelEnabled_ = enabled;
}

void ZPane::setWheelEnabledByTag(int32_t tag, bool enabled)
{
    if (tag == tag_ || tag == kAnyTag) {
        setWheelEnabled(enabled);
    }
}

bool ZPane::isWheelEnabled() const
{
    return wheelEnabled_ && (!parent_ || parent_->isWheelEnabled());
}

void ZPane::setKeyEnabled(bool enabled)
{
    keyEnabled_ = enabled;
}

void ZPane::setKeyEnabledByTag(int32_t tag, bool enabled)
{
    if (tag == tag_ || tag == kAnyTag) {
        setKeyEnabled(enabled);
    }
}

bool ZPane::isKeyEnabled() const
{
    return keyEnabled_ && (!parent_ || parent_->isKeyEnabled());
}

void ZPane::setTooltipText(const char* text)
{
    tooltipText_ = text ? text : "";
    if (owner_) {
        owner_->ensureTooltip();
    }
}

const char* ZPane::getTooltipText() const
{
    return tooltipText_.c_str();
}

// --- Hooks ---------------------------------------------------------------------------------------

void ZPane::onDraw(ZCanvas&, uint32_t) {}

void ZPane::onDrawDisabled(ZCanvas&, uint32_t) {}

bool ZPane::onMouseDown(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZPane::onMouseMoved(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZPane::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZPane::onMouseWheel(ZEvent&, const ZPoint&, int, uint32_t)
{
    return false;
}

bool ZPane::onKeyDown(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

bool ZPane::onKeyRepeat(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

bool ZPane::onKeyUp(ZEvent&, char, int, int, uint32_t)
{
    return false;
}

bool ZPane::onOpenPopup(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZPane::onClosePopup(bool)
{
    return false;
}

void ZPane::onMouseEnter(ZEvent&, const ZPoint&, int, int, uint32_t) {}

void ZPane::onMouseLeave(ZEvent&, const ZPoint&, int, int, uint32_t) {}

void ZPane::onIdle(ZEvent&, const ZPoint&, int, int, uint32_t) {}

bool ZPane::onIntersects(ZCanvas&, uint32_t, const ZRect& rect)
{
    ZRect drawRect;
    getDrawRect(drawRect);
    return drawRect.left < rect.right && drawRect.top < rect.bottom && drawRect.right > rect.left &&
           drawRect.bottom > rect.top;
}

int ZPane::onHitTest(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    ZRect hit;
    getHitRect(hit);
    return hit.contains(point.x, point.y) ? 1 : 0;
}
