#include "framework/gui/controls/ZMultiButton.h"

#include <algorithm>

ZMultiButton::ZMultiButton(ZGuiEditor* owner, int32_t tag) : ZControl(owner, ZRect{0, 0, 0, 0}, tag) {}

ZMultiButton::~ZMultiButton()
{
    deleteButtons();
}

void ZMultiButton::addButton(int32_t index, ZControl* button)
{
    if (!button ||
        std::any_of(buttons_.begin(), buttons_.end(), [&](const Member& m) { return m.button == button; })) {
        return;
    }
    button->addListener(this);
    buttons_.push_back({index, button});
}

void ZMultiButton::deleteButtons()
{
    clearPress();
    std::vector<Member> buttons;
    buttons.swap(buttons_);
    for (const Member& m : buttons) {
        delete m.button;
    }
}

void ZMultiButton::setReleaseIndex(int32_t index)
{
    releaseIndex_ = index;
}
int32_t ZMultiButton::getReleaseIndex() const
{
    return releaseIndex_;
}

void ZMultiButton::clearPress()
{
    active_ = nullptr;
    onIndex_ = offIndex_ = -1;
}

float ZMultiButton::positionValue(int32_t index) const
{
    const int32_t count = getStepCount();
    if (getStep() <= 0.0f || count <= 1) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(index) / static_cast<float>(count - 1), 0.0f, 1.0f);
}

bool ZMultiButton::isDirty() const
{
    return ZControl::isDirty() ||
           std::any_of(buttons_.begin(), buttons_.end(), [](const Member& m) { return m.button->isDirty(); });
}

void ZMultiButton::setValue(float value)
{
    ZControl::setValue(value);
    const int32_t i = getStepIndex();
    for (const Member& m : buttons_) {
        m.button->setBoolValue(m.index == i);
    }
}

void ZMultiButton::onDraw(ZCanvas& canvas, uint32_t time)
{
    for (const Member& m : buttons_) {
        m.button->redraw(canvas, time);
    }
}

void ZMultiButton::onDrawDisabled(ZCanvas& canvas, uint32_t time)
{
    onDraw(canvas, time);
}

bool ZMultiButton::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    clearPress();
    for (auto it = buttons_.rbegin(); it != buttons_.rend(); ++it) {
        if (it->button->onHitTest(event, point, buttons, modifiers, time) == 0) {
            continue;
        }
        const int32_t current = getStepIndex();
        if (it->index == current) {
            onIndex_ = it->index;
            offIndex_ = releaseIndex_;
        } else {
            onIndex_ = it->index;
            offIndex_ = current;
        }
        active_ = it->button;
        const bool answer = active_->onMouseDown(event, point, buttons, modifiers, time);
        if (!answer) {
            clearPress();
        }
        return answer;
    }
    return false;
}

bool ZMultiButton::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!active_) {
        return false;
    }
    const bool answer = active_->onMouseMoved(event, point, buttons, modifiers, time);
    if (!answer) {
        clearPress();
    }
    return answer;
}

bool ZMultiButton::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!active_) {
        return false;
    }
    const bool answer = active_->onMouseUp(event, point, buttons, modifiers, time);
    clearPress();
    return answer;
}

bool ZMultiButton::onKeyUp(ZEvent&, char, int, int, uint32_t)
{
    return false;
}
bool ZMultiButton::onOpenPopup(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}
bool ZMultiButton::onClosePopup(bool)
{
    return false;
}
void ZMultiButton::onMouseEnter(ZEvent&, const ZPoint&, int, int, uint32_t) {}
void ZMultiButton::onMouseLeave(ZEvent&, const ZPoint&, int, int, uint32_t) {}

void ZMultiButton::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    for (const Member& m : buttons_) {
        m.button->onIdle(event, point, buttons, modifiers, time);
    }
}

bool ZMultiButton::onIntersects(ZCanvas& canvas, uint32_t time, const ZRect& rect)
{
    if (ZControl::onIntersects(canvas, time, rect)) {
        return true;
    }
    return std::any_of(buttons_.begin(), buttons_.end(),
                       [&](const Member& m) { return m.button->onIntersects(canvas, time, rect); });
}

int ZMultiButton::onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (buttons_.empty()) {
        return ZControl::onHitTest(event, point, buttons, modifiers, time);
    }
    for (const Member& m : buttons_) {
        if (const int h = m.button->onHitTest(event, point, buttons, modifiers, time); h != 0) {
            return h;
        }
    }
    return 0;
}

void ZMultiButton::valueChanged(int32_t, float value)
{
    const int32_t p = value < 0.5f ? offIndex_ : onIndex_;
    if (p == -1 || p == getStepIndex()) {
        return;
    }
    broadcast(getTag(), positionValue(p));
}
