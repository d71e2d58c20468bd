#include "framework/gui/controls/ZButton.h"

// --- ZClickButton ---

ZClickButton::ZClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZButton(owner, rect, tag) {}

bool ZClickButton::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if ((buttons & ZPane::kLeftButton) && (mode_ & kPress) && isInside(event, point, buttons, modifiers, time)) {
        broadcast(getTag(), 1.0f);
    }
    lastRepeatTime_ = 0;
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZClickButton::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const bool inside = isInside(event, point, buttons, modifiers, time);
    if (mode_ & kRepeat) {
        if (inside) {
            // Unsigned arithmetic, as the tick count wraps.
            if (time > static_cast<uint32_t>(lastRepeatTime_ + static_cast<uint32_t>(repeatInterval_)) ||
                lastRepeatTime_ == 0) {
                broadcast(getTag(), 1.0f);
                lastRepeatTime_ = time;
            }
        } else {
            lastRepeatTime_ = 0;
        }
        return true;
    }
    if (((mode_ & kPress) && inside) || (mode_ & kRelease)) {
        return true;
    }
    return onMouseUp(event, point, buttons, modifiers, time);
}

bool ZClickButton::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if ((mode_ & kRelease) && isInside(event, point, buttons, modifiers, time)) {
        broadcast(getTag(), 0.0f);
    }
    lastRepeatTime_ = 0;
    return false;
}

void ZClickButton::setMode(int32_t mode)
{
    mode_ = mode;
}
int32_t ZClickButton::getMode() const
{
    return mode_;
}
void ZClickButton::setRepeatInterval(int32_t milliseconds)
{
    repeatInterval_ = milliseconds;
}
int32_t ZClickButton::getRepeatInterval() const
{
    return repeatInterval_;
}

// --- ZBitmapClickButton ---

ZBitmapClickButton::ZBitmapClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZClickButton(owner, rect, tag)
{
}

void ZBitmapClickButton::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
}

void ZBitmapClickButton::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
}

// --- ZAnimClickButton ---

namespace {

bool clickFrameMap(int count, int32_t (&frames)[2])
{
    switch (count) {
    case 0:
    case 2:
        frames[0] = 0, frames[1] = 1;
        return true;
    case 1:
        frames[0] = 0, frames[1] = 0;
        return true;
    default:
        return false;
    }
}

} // namespace

ZAnimClickButton::ZAnimClickButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZClickButton(owner, rect, tag)
{
}

void ZAnimClickButton::trackPressed(bool inside)
{
    const int32_t pressed = inside ? 1 : 0;
    if (pressed != pressed_) {
        pressed_ = pressed;
        setDirty(true);
    }
}

bool ZAnimClickButton::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                   uint32_t time)
{
    trackPressed(isInside(event, point, buttons, modifiers, time));
    return ZClickButton::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZAnimClickButton::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                    uint32_t time)
{
    trackPressed(isInside(event, point, buttons, modifiers, time));
    return ZClickButton::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZAnimClickButton::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                 uint32_t time)
{
    if (pressed_ != 0) {
        pressed_ = 0;
        setDirty(true);
    }
    return ZClickButton::onMouseUp(event, point, buttons, modifiers, time);
}

void ZAnimClickButton::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, normalFrames_[frameIndex()]);
}

void ZAnimClickButton::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, disabledFrames_[frameIndex()]);
}

void ZAnimClickButton::setNormalFrameCount(int count)
{
    clickFrameMap(count, normalFrames_);
}
void ZAnimClickButton::setDisabledFrameCount(int count)
{
    clickFrameMap(count, disabledFrames_);
}

void ZAnimClickButton::setNormalFrames(int released, int pressed)
{
    normalFrames_[0] = released;
    normalFrames_[1] = pressed;
}

void ZAnimClickButton::setDisabledFrames(int released, int pressed)
{
    disabledFrames_[0] = released;
    disabledFrames_[1] = pressed;
}

// --- ZOnOffButton ---

ZOnOffButton::ZOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZButton(owner, rect, tag) {}

bool ZOnOffButton::getTargetState(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time)
{
    return isInside(event, point, buttons, modifiers, time) ? toggledState_ : stateAtPress_;
}

bool ZOnOffButton::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    forgetHeldValue();
    stateAtPress_ = getBoolValue();
    toggledState_ = !stateAtPress_;
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZOnOffButton::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    if (mode_ & (stateAtPress_ ? kOffAtPress : kOnAtPress)) {
        const bool target = getTargetState(event, point, buttons, modifiers, time);
        if (target != getBoolValue()) {
            broadcastHeldIfChanged(target ? 1.0f : 0.0f);
        }
    }
    return true;
}

bool ZOnOffButton::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (mode_ & (stateAtPress_ ? kOffAtRelease : kOnAtRelease)) {
        const bool target = getTargetState(event, point, buttons, modifiers, time);
        if (target != getBoolValue()) {
            broadcastHeldIfChanged(target ? 1.0f : 0.0f);
        }
    }
    return false;
}

void ZOnOffButton::setMode(int32_t mode)
{
    mode_ = mode;
}
int32_t ZOnOffButton::getMode() const
{
    return mode_;
}

// --- ZAnimOnOffButton ---

namespace {

bool onOffFrameMap(int count, int32_t (&frames)[4])
{
    static constexpr int32_t kMaps[5][4] = {
        {0, 1, 2, 3}, {0, 0, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 1}, {0, 1, 2, 3}};
    if (count < 0 || count > 4) {
        return false;
    }
    for (int i = 0; i < 4; ++i) {
        frames[i] = kMaps[count][i];
    }
    return true;
}

} // namespace

ZAnimOnOffButton::ZAnimOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZOnOffButton(owner, rect, tag)
{
}

bool ZAnimOnOffButton::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                   uint32_t time)
{
    const bool on = getBoolValue();
    const bool allowed =
        (getMode() & (on ? (kOffAtPress | kOffAtRelease) : (kOnAtPress | kOnAtRelease))) != 0;
    // 1 shows a press that ends with the button on, 3 one that ends with it off.
    insideIndex_ = ((allowed && !on) || (!allowed && on)) ? 1 : 3;
    outsideIndex_ = on ? 2 : 0;
    return ZOnOffButton::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZAnimOnOffButton::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                    uint32_t time)
{
    const int32_t index = isInside(event, point, buttons, modifiers, time) ? insideIndex_ : outsideIndex_;
    if (index != displayIndex_) {
        displayIndex_ = index;
        setDirty(true);
    }
    return ZOnOffButton::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZAnimOnOffButton::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                 uint32_t time)
{
    insideIndex_ = -1;
    outsideIndex_ = -1;
    if (displayIndex_ != -1) {
        displayIndex_ = -1;
        setDirty(true);
    }
    return ZOnOffButton::onMouseUp(event, point, buttons, modifiers, time);
}

int ZAnimOnOffButton::shownIndex() const
{
    if (displayIndex_ >= 0 && displayIndex_ <= 3) {
        return displayIndex_;
    }
    return getBoolValue() ? 2 : 0;
}

int ZAnimOnOffButton::currentFrame(bool disabled) const
{
    return disabled ? disabledFrames_[shownIndex()] : normalFrames_[shownIndex()];
}

void ZAnimOnOffButton::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, currentFrame(false));
}

void ZAnimOnOffButton::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, currentFrame(true));
}

void ZAnimOnOffButton::setNormalFrameCount(int count)
{
    onOffFrameMap(count, normalFrames_);
}
void ZAnimOnOffButton::setDisabledFrameCount(int count)
{
    onOffFrameMap(count, disabledFrames_);
}

void ZAnimOnOffButton::setNormalFrames(int off, int pressedOn, int on, int pressedOff)
{
    normalFrames_[0] = off, normalFrames_[1] = pressedOn, normalFrames_[2] = on,
    normalFrames_[3] = pressedOff;
}

void ZAnimOnOffButton::setDisabledFrames(int off, int pressedOn, int on, int pressedOff)
{
    disabledFrames_[0] = off, disabledFrames_[1] = pressedOn, disabledFrames_[2] = on,
    disabledFrames_[3] = pressedOff;
}

void ZAnimOnOffButton::setDisplayIndex(int32_t index)
{
    if (insideIndex_ == -1 && outsideIndex_ == -1) {
        displayIndex_ = index;
    }
}

int32_t ZAnimOnOffButton::getDisplayIndex() const
{
    return displayIndex_;
}
