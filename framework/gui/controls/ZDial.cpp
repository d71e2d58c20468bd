#include "framework/gui/controls/ZDial.h"

#include "framework/gui/panes/ZEvent.h"
#include "framework/gui/panes/ZGuiEditor.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

int32_t wrap360(int32_t degrees)
{
    const int32_t r = degrees % 360;
    return r < 0 ? r + 360 : r;
}

int32_t wrap180(int32_t degrees)
{
    return wrap360(degrees + 180) - 180;
}

// --- ZVectorToDegree ---

void ZVectorToDegree::setFlags(int32_t flags)
{
    flags_ = flags;
}
int32_t ZVectorToDegree::getFlags() const
{
    return flags_;
}
void ZVectorToDegree::setCenter(const ZPoint& center)
{
    center_ = center;
}
ZPoint ZVectorToDegree::getCenter() const
{
    return center_;
}

void ZVectorToDegree::setRange(int32_t start, int32_t end)
{
    start_ = start;
    end_ = end;
}

int32_t ZVectorToDegree::getStartDegree() const
{
    return start_;
}
int32_t ZVectorToDegree::getEndDegree() const
{
    return end_;
}

int32_t ZVectorToDegree::getReferenceDegree() const
{
    int32_t r = (start_ + end_) / 2 + 180;
    if ((flags_ & kNormal) && end_ < start_) {
        r -= 180;
    }
    if ((flags_ & kReversed) && start_ < end_) {
        r -= 180;
    }
    return wrap360(r);
}

int32_t ZVectorToDegree::pointToDegree(const ZPoint& point) const
{
    const float dy = static_cast<float>(center_.y - point.y);
    const float dx = static_cast<float>(point.x - center_.x);
    const float theta = std::atan2(dy, dx);
    const auto d = static_cast<int32_t>(static_cast<double>(theta * 360.0f) / (2.0 * std::numbers::pi));
    return wrap360(270 - d);
}

int32_t ZVectorToDegree::toRelativeDegree(int32_t degrees) const
{
    const int32_t reference = getReferenceDegree();
    return (flags_ & kReversed) ? wrap360(reference - degrees + 360) : wrap360(degrees - reference);
}

int32_t ZVectorToDegree::fromRelativeDegree(int32_t relative) const
{
    const int32_t reference = getReferenceDegree();
    return (flags_ & kReversed) ? wrap360(reference - relative + 360) : wrap360(relative + reference);
}

int32_t ZVectorToDegree::getRelativeStart() const
{
    return toRelativeDegree(start_);
}
int32_t ZVectorToDegree::getRelativeEnd() const
{
    return toRelativeDegree(end_);
}
int32_t ZVectorToDegree::pointToRelativeDegree(const ZPoint& point) const
{
    return toRelativeDegree(pointToDegree(point));
}

// --- ZDial ---

ZDial::ZDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZControl(owner, rect, tag), center_{rect.width() / 2, rect.height() / 2}
{
}

void ZDial::setMode(int32_t mode)
{
    mode_ = (mode >= 0 && mode <= 2) ? mode : 0;
}
int32_t ZDial::getMode() const
{
    return mode_;
}
void ZDial::setDirection(int32_t flags)
{
    direction_ = flags;
}
int32_t ZDial::getDirection() const
{
    return direction_;
}

void ZDial::setAngleRange(int32_t start, int32_t end)
{
    startAngle_ = start;
    endAngle_ = end;
}

int32_t ZDial::getStartAngle() const
{
    return startAngle_;
}
int32_t ZDial::getEndAngle() const
{
    return endAngle_;
}
void ZDial::setCenter(int32_t x, int32_t y)
{
    setCenterPoint(ZPoint{x, y});
}
void ZDial::setCenterPoint(const ZPoint& center)
{
    center_ = center;
}
ZPoint ZDial::getCenter() const
{
    return center_;
}
void ZDial::setGrabZoneEnabled(bool enabled)
{
    grabZoneEnabled_ = enabled;
}
bool ZDial::isGrabZoneEnabled() const
{
    return grabZoneEnabled_;
}
void ZDial::setGrabWidth(int32_t degrees)
{
    grabWidth_ = std::clamp(degrees, 0, 90);
}
int32_t ZDial::getGrabWidth() const
{
    return grabWidth_;
}
void ZDial::setDragSensitivity(float sensitivity)
{
    dragSensitivity_ = sensitivity;
}
float ZDial::getDragSensitivity() const
{
    return dragSensitivity_;
}

void ZDial::setupVector(int32_t, bool grab, ZVectorToDegree& vector)
{
    if (grab) {
        vector.setRange(startAngle_ - 180, endAngle_ - 180);
    } else {
        vector.setRange(startAngle_, endAngle_);
    }
    vector.setFlags(direction_);
    ZRect r;
    getRect(r);
    vector.setCenter(ZPoint{center_.x + r.left, center_.y + r.top});
}

float ZDial::angleToValue(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    const int32_t p = vector_.pointToRelativeDegree(point);
    const int32_t lo = vector_.getRelativeStart();
    const int32_t hi = vector_.getRelativeEnd();
    return limitNormalized(static_cast<float>(p - lo) / static_cast<float>(hi - lo));
}

float ZDial::angleDragValue(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    const int32_t p = vector_.pointToRelativeDegree(point);
    if (p == lastAngle_) {
        return getValue();
    }
    angleTravel_ += wrap180(p - lastAngle_);
    lastAngle_ = p;
    const float range = static_cast<float>(vector_.getRelativeEnd() - vector_.getRelativeStart());
    const float r = static_cast<float>(angleTravel_) / range * (fine_ ? kFineFactor : 1.0f) + startValue_;
    return limitDragValue(r);
}

int32_t ZDial::linearDragSteps(int32_t pixels) const
{
    return pixels;
}

float ZDial::linearDragValue(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    if (point == lastPoint_) {
        return getValue();
    }
    pixelTravel_ += (lastPoint_.y - point.y) + (point.x - lastPoint_.x);
    const float r = limitDragValue(stepValue(startValue_, linearDragSteps(pixelTravel_),
                                             dragSensitivity_ * (fine_ ? kFineFactor : 1.0f)));
    // Rebase at the ends, so that turning back moves the value at once.
    if ((r >= 1.0f && pixelTravel_ > 0) || (r <= 0.0f && pixelTravel_ < 0)) {
        startValue_ = r;
        pixelTravel_ = 0;
    }
    return r;
}

float ZDial::computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return mode_ == 2 ? linearDragValue(event, point, buttons, modifiers, time)
                      : angleDragValue(event, point, buttons, modifiers, time);
}

int32_t ZDial::overshoot(const ZPoint& point) const
{
    const int32_t p = vector_.pointToRelativeDegree(point);
    const int32_t lo = vector_.getRelativeStart();
    const int32_t hi = vector_.getRelativeEnd();
    return p < lo ? p - lo : (p > hi ? p - hi : 0);
}

int ZDial::onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (ZControl::onHitTest(event, point, buttons, modifiers, time) == 0) {
        return 0;
    }
    if (mode_ != 0 || !grabZoneEnabled_) {
        return 1;
    }
    ZVectorToDegree v;
    setupVector(mode_, true, v);
    const int32_t p = v.pointToRelativeDegree(point);
    const int32_t lo = v.getRelativeStart();
    const int32_t hi = v.getRelativeEnd();
    const auto g = static_cast<int32_t>(getValue() * static_cast<float>(hi - lo) + static_cast<float>(lo));
    return (g - grabWidth_ <= p && p <= g + grabWidth_) ? kHitGrab : 1;
}

float ZDial::shownValue() const
{
    return waitingJump_ ? waitingJump_->value : getValue();
}

void ZDial::dropWaitingJump()
{
    if (std::exchange(waitingJump_, std::nullopt)) {
        setDirty(true); // back to the value
    }
}

void ZDial::sendWaitingJump()
{
    if (const std::optional<WaitingJump> jump = std::exchange(waitingJump_, std::nullopt)) {
        broadcastHeld(jump->value);
    }
}

void ZDial::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZControl::onIdle(event, point, buttons, modifiers, time);
    if (!waitingJump_) {
        return;
    }
    // Modular arithmetic: a tick count that wraps sends nothing early.
    const bool pairPossible = time - waitingJump_->time <= waitingJump_->doubleClickTime &&
                              clicks().presses() == waitingJump_->press;
    if (pairPossible) {
        return;
    }
    sendWaitingJump();
    // No release follows a jump sent after the knob was let go: its edit ends here.
    if (!held_ && getEditor()) {
        getEditor()->endEdits();
    }
}

bool ZDial::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    const int h = onHitTest(event, point, buttons, modifiers, time);
    if (h == kHitSwallow) {
        return false;
    }
    const bool doubleClick = (buttons & kDoubleClick) != 0;
    if (doubleClick) {
        dropWaitingJump();
    } else {
        // The press before was a click of its own: its jump goes out before this press acts.
        sendWaitingJump();
    }
    forgetHeldValue();
    fine_ = isFineDrag(modifiers);
    startValue_ = getValue();
    lastPoint_ = pressPoint_ = point;
    grab_ = h == kHitGrab;
    setupVector(mode_, grab_, vector_);
    lastAngle_ = vector_.pointToRelativeDegree(point);
    angleTravel_ = 0;
    pixelTravel_ = 0;
    angleFromFirstMove_ = false;
    held_ = (buttons & ZPane::kLeftButton) != 0;
    if (!(buttons & ZPane::kLeftButton) || mode_ != 0) {
        return onMouseMoved(event, point, buttons, modifiers, time);
    }
    if (fine_) {
        return true; // a fine press does not jump
    }
    if (point == vector_.getCenter()) {
        angleFromFirstMove_ = true;
        return true;
    }
    if (doubleClick) {
        // No jump: a drag from here follows the turning pointer.
        return true;
    }
    startValue_ = angleToValue(event, point, buttons, modifiers, time);
    angleTravel_ = overshoot(point);
    if (h != kHitClickZone) {
        // Sent when the pointer moves, or when no second press has come in the double-click time.
        waitingJump_ = WaitingJump{startValue_, time, event.getDoubleClickTime(), clicks().presses()};
        setDirty(true);
    }
    return true;
}

bool ZDial::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    if (point != pressPoint_) {
        // A press that moves is a drag, never the first of a double-click.
        sendWaitingJump();
    }
    const bool fine = isFineDrag(modifiers);
    if (fine != fine_) {
        // Restart the measurement from here, so the scale changes without a jump.
        fine_ = fine;
        setupVector(mode_, grab_, vector_);
        if (mode_ == 2) {
            startValue_ = getValue();
            pixelTravel_ = 0;
        } else if (mode_ == 0 && !fine) {
            startValue_ = angleToValue(event, point, buttons, modifiers, time);
            angleTravel_ = overshoot(point);
        } else {
            startValue_ = getValue();
            angleTravel_ = 0;
        }
    }
    if (angleFromFirstMove_ && !fine_ && mode_ == 0) {
        if (point == vector_.getCenter()) {
            return true;
        }
        angleFromFirstMove_ = false;
        startValue_ = angleToValue(event, point, buttons, modifiers, time);
        angleTravel_ = overshoot(point);
        lastAngle_ = vector_.pointToRelativeDegree(point);
        broadcastHeldIfChanged(startValue_);
        lastPoint_ = point;
        return true;
    }
    broadcastHeldIfChanged(computeDragValue(event, point, buttons, modifiers, time));
    lastPoint_ = point;
    return true;
}

bool ZDial::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    held_ = false;
    return false;
}

// --- ZAnimDial ---

ZAnimDial::ZAnimDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZDial(owner, rect, tag) {}

int ZAnimDial::currentFrame(bool disabled) const
{
    ZAnimStyle style;
    if (disabled) {
        getDisabledAnimStyle(style);
    } else {
        getAnimStyle(style);
    }
    return static_cast<int>(shownValue() * static_cast<float>(style.frameCount - 1) + 0.5f);
}

void ZAnimDial::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, currentFrame(false));
}

void ZAnimDial::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, currentFrame(true));
}

// --- ZRotarySwitch ---

ZRotarySwitch::ZRotarySwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZDial(owner, rect, tag)
{
    setDragSensitivity(0.05f);
}

int32_t ZRotarySwitch::highestIndex() const
{
    const int32_t count = getStepCount();
    return (getStep() <= 0.0f || count <= 1) ? 0 : count - 1;
}

int32_t ZRotarySwitch::positionIndex(float value) const
{
    const int32_t count = getStepCount();
    if (getStep() <= 0.0f || count <= 1) {
        return 0;
    }
    return std::clamp(static_cast<int32_t>(static_cast<float>(count) * value), 0, count - 1);
}

float ZRotarySwitch::positionValue(int32_t index) const
{
    const int32_t n = highestIndex();
    if (n < 1) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(index) / static_cast<float>(n), 0.0f, 1.0f);
}

void ZRotarySwitch::setupVector(int32_t mode, bool grab, ZVectorToDegree& vector)
{
    ZDial::setupVector(mode, grab, vector);
    // Half a position more on each side, so the end positions are as wide as the others.
    const int32_t lo = vector.getRelativeStart();
    const int32_t hi = vector.getRelativeEnd();
    const int32_t e = (hi - lo) / (2 * (highestIndex() + 1));
    vector.setRange(vector.fromRelativeDegree(std::max(lo - e, 1)),
                    vector.fromRelativeDegree(std::min(hi + e, 359)));
}

float ZRotarySwitch::angleToValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time)
{
    return positionValue(positionIndex(ZDial::angleToValue(event, point, buttons, modifiers, time)));
}

float ZRotarySwitch::computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                      uint32_t time)
{
    const float v = getValue();
    const float r = ZDial::computeDragValue(event, point, buttons, modifiers, time);
    return positionIndex(v) == positionIndex(r) ? v : positionValue(positionIndex(r));
}

void ZRotarySwitch::addClickZone(const ZRect& zone, int32_t index)
{
    zones_.push_back({index == -1 ? static_cast<int32_t>(zones_.size()) : index, zone});
}

void ZRotarySwitch::addClickZones(const ZRect* zones, int32_t count)
{
    if (!zones || count <= 0) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        zones_.push_back({i, zones[i]});
    }
}

void ZRotarySwitch::clearClickZones()
{
    zones_.clear();
}

int32_t ZRotarySwitch::findClickZone(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    ZRect r;
    getRect(r);
    const int32_t x = point.x - r.left;
    const int32_t y = point.y - r.top;
    for (const ClickZone& z : zones_) {
        if (z.zone.contains(x, y)) {
            return z.index;
        }
    }
    return -1;
}

int ZRotarySwitch::onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (findClickZone(event, point, buttons, modifiers, time) >= 0) {
        return kHitClickZone;
    }
    if (ZControl::onHitTest(event, point, buttons, modifiers, time) == 0) {
        return 0;
    }
    if (getMode() != 0) {
        return 1;
    }
    const int32_t n = highestIndex();
    auto halfOf = [n](const ZVectorToDegree& v) {
        const int32_t range = v.getRelativeEnd() - v.getRelativeStart();
        return n < 1 ? range : range / (2 * n);
    };
    if (isGrabZoneEnabled()) {
        ZVectorToDegree v;
        setupVector(getMode(), true, v);
        const int32_t p = v.pointToRelativeDegree(point);
        const int32_t lo = v.getRelativeStart();
        const int32_t hi = v.getRelativeEnd();
        const int32_t half = halfOf(v);
        if (lo - half <= p && p <= hi + half &&
            positionIndex(static_cast<float>(p - lo) / static_cast<float>(hi - lo)) == getStepIndex()) {
            return kHitGrab;
        }
    }
    ZVectorToDegree v;
    setupVector(getMode(), false, v);
    const int32_t p = v.pointToRelativeDegree(point);
    const int32_t half = halfOf(v);
    return (p < v.getRelativeStart() - half || p > v.getRelativeEnd() + half) ? kHitSwallow : 1;
}

bool ZRotarySwitch::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    const int32_t zone = findClickZone(event, point, buttons, modifiers, time);
    if (zone >= 0) {
        broadcast(getTag(), positionValue(zone));
    }
    return ZDial::onMouseDown(event, point, buttons, modifiers, time);
}

// --- ZAnimRotarySwitch ---

ZAnimRotarySwitch::ZAnimRotarySwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZRotarySwitch(owner, rect, tag)
{
}

void ZAnimRotarySwitch::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, positionIndex(shownValue()));
}

void ZAnimRotarySwitch::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, positionIndex(shownValue()));
}
