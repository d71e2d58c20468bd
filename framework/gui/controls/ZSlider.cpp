#include "framework/gui/controls/ZSlider.h"

#include "framework/gui/panes/ZEvent.h"

#include <algorithm>

namespace {

int32_t defaultOrientation(const ZRect& rect)
{
    return rect.width() < rect.height() ? (ZSlider::kVertical | ZSlider::kReversed)
                                        : (ZSlider::kHorizontal | ZSlider::kNormal);
}

// index / (positions - 1) limited to 0..1; 0 with fewer than two positions.
float valueOfPosition(const ZControl& control, int32_t index)
{
    const int32_t count = control.getStepCount();
    if (control.getStep() <= 0.0f || count <= 1) {
        return 0.0f;
    }
    return std::clamp(static_cast<float>(index) / static_cast<float>(count - 1), 0.0f, 1.0f);
}

int32_t positionOfValue(const ZControl& control, float value)
{
    const int32_t count = control.getStepCount();
    if (control.getStep() <= 0.0f || count <= 1) {
        return 0;
    }
    return std::clamp(static_cast<int32_t>(static_cast<float>(count) * value), 0, count - 1);
}

} // namespace

// --- ZSlider ---

ZSlider::ZSlider(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZControl(owner, rect, tag), orientation_(defaultOrientation(rect))
{
    const int32_t s = isVerticalAxis() ? rect.width() : rect.height();
    knob_ = ZRect{0, 0, s, s};
}

void ZSlider::setMode(int32_t mode)
{
    mode_ = mode;
}
int32_t ZSlider::getMode() const
{
    return mode_;
}
void ZSlider::setOrientation(int32_t flags)
{
    orientation_ = flags;
}
int32_t ZSlider::getOrientation() const
{
    return orientation_;
}
void ZSlider::setKnobRect(const ZRect& knob)
{
    knob_ = knob;
}

int32_t ZSlider::startEdge() const
{
    ZRect r;
    getRect(r);
    return isVerticalAxis() ? r.top : r.left;
}

int32_t ZSlider::getTrackLength() const
{
    ZRect r;
    getRect(r);
    return isVerticalAxis() ? r.height() : r.width();
}

int32_t ZSlider::getKnobLength() const
{
    return isVerticalAxis() ? knob_.height() : knob_.width();
}
int32_t ZSlider::getTravel() const
{
    return getTrackLength() - getKnobLength();
}

ZRect ZSlider::getKnobRect() const
{
    // The knob travels over the slider's own travel, also for a slide switch.
    const int32_t travel = ZSlider::getTravel();
    const float x = isReversed() ? 1.0f - getValue() : getValue();
    const int32_t pos =
        std::clamp(static_cast<int32_t>(static_cast<float>(travel) * x + 0.5f), 0, std::max(travel, 0));
    ZRect r;
    getRect(r);
    ZRect k = knob_;
    const int32_t dx = r.left + (isVerticalAxis() ? 0 : pos);
    const int32_t dy = r.top + (isVerticalAxis() ? pos : 0);
    return ZRect{k.left + dx, k.top + dy, k.right + dx, k.bottom + dy};
}

int ZSlider::onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (ZControl::onHitTest(event, point, buttons, modifiers, time) == 0) {
        return 0;
    }
    return getKnobRect().contains(point.x, point.y) ? 1 : 2;
}

float ZSlider::positionToValue(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    const int32_t half = (getTrackLength() - getTravel()) / 2;
    float r = static_cast<float>(axis(point) - half - startEdge()) / static_cast<float>(getTravel());
    if (isReversed()) {
        r = 1.0f - r;
    }
    return limitNormalized(r);
}

bool ZSlider::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    const int h = onHitTest(event, point, buttons, modifiers, time);
    forgetHeldValue();
    fine_ = isFineDrag(modifiers);
    startValue_ = getValue();
    lastPoint_ = pressPoint_ = point;
    pixelTravel_ = travelOffset_ = pageState_ = 0;
    nextPageTime_ = 0;
    pressValue_ = startValue_;
    pointerShown_ = true;
    if (buttons & ZPane::kLeftButton) {
        const float j = positionToValue(event, point, buttons, modifiers, time);
        switch (mode_) {
        case 0:
            event.hideCursor();
            pointerShown_ = false;
            break;
        case 1:
            pressValue_ = j;
            if (!fine_ && !skipJump_) {
                startValue_ = j;
                broadcastHeld(j);
            }
            return true;
        case 2:
            if (h != 1) {
                return false; // only the knob can be dragged
            }
            break;
        case 3:
            pageState_ = h == 1 ? 0 : (h == 3 ? 3 : (j > startValue_ ? 1 : 2));
            break;
        default:
            break;
        }
    }
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZSlider::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const bool fine = isFineDrag(modifiers);
    if (fine != fine_) {
        fine_ = fine;
        if (mode_ == 0) {
            startValue_ = getValue();
            pixelTravel_ = 0;
        } else {
            startValue_ = fine ? getValue() : pressValue_;
            travelOffset_ = fine ? pixelTravel_ : 0;
        }
    }
    broadcastHeldIfChanged(computeDragValue(event, point, buttons, modifiers, time));
    if (pointerShown_) {
        lastPoint_ = point;
    } else {
        // The pointer stays where it was pressed; each move measures from there.
        event.setMousePosition(pressPoint_);
        lastPoint_ = pressPoint_;
    }
    return true;
}

bool ZSlider::onMouseUp(ZEvent& event, const ZPoint&, int, int, uint32_t)
{
    if (!pointerShown_) {
        event.setMousePosition(pressPoint_);
        event.showCursor();
        pointerShown_ = true;
    }
    return false;
}

float ZSlider::computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (mode_ == 0) {
        return pinnedDragValue(event, point, buttons, modifiers, time);
    }
    return pageState_ != 0 ? pageStepValue(event, point, buttons, modifiers, time)
                           : relativeDragValue(event, point, buttons, modifiers, time);
}

float ZSlider::relativeDragValue(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    if (axis(point) == axis(lastPoint_)) {
        return getValue();
    }
    pixelTravel_ += axis(point) - axis(lastPoint_);
    float r = static_cast<float>(pixelTravel_ - travelOffset_) / static_cast<float>(getTravel()) *
              (fine_ ? kFineFactor : 1.0f);
    if (isReversed()) {
        r = -r;
    }
    return limitDragValue(r + startValue_);
}

float ZSlider::pinnedDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    const float r = relativeDragValue(event, point, buttons, modifiers, time);
    if ((r <= 0.0f && pixelTravel_ < 0) || (r >= 1.0f && pixelTravel_ > 0)) {
        startValue_ = r;
        pixelTravel_ = 0;
    }
    return r;
}

float ZSlider::pageStepValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (pageState_ == 3 || (nextPageTime_ != 0 && !(time > nextPageTime_))) {
        return getValue();
    }
    const float h = positionToValue(event, point, buttons, modifiers, time);
    const float g = getValue();
    float r = g;
    if (pageState_ == 1 && h > g) {
        r = stepValue(g, 1, 1.0f);
    } else if (pageState_ == 2 && h < g) {
        r = stepValue(g, -1, 1.0f);
    } else {
        pageState_ = 3; // the knob has reached the pointer
    }
    nextPageTime_ = nextPageTime_ == 0 ? time + kFirstPageDelay
                                       : time + static_cast<uint32_t>(static_cast<int32_t>(
                                                    kPageInterval / (fine_ ? kFineFactor : 1.0f)));
    return r;
}

// --- ZKnobSlider, ZAnimSlider ---

ZKnobSlider::ZKnobSlider(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZSlider(owner, rect, tag) {}

void ZKnobSlider::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawKnob(canvas, getKnobRect());
}

void ZKnobSlider::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledKnob(canvas, getKnobRect());
}

ZAnimSlider::ZAnimSlider(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZSlider(owner, rect, tag) {}

int ZAnimSlider::currentFrame(bool disabled) const
{
    ZAnimStyle style;
    if (disabled) {
        getDisabledAnimStyle(style);
    } else {
        getAnimStyle(style);
    }
    return static_cast<int>(getValue() * static_cast<float>(style.frameCount));
}

void ZAnimSlider::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, currentFrame(false));
}

void ZAnimSlider::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, currentFrame(true));
}

// --- ZSlideSwitch ---

ZSlideSwitch::ZSlideSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZSlider(owner, rect, tag)
{
    ZSlider::setMode(1);
}

void ZSlideSwitch::setMode(int32_t)
{
    ZSlider::setMode(1);
}
int32_t ZSlideSwitch::getTravel() const
{
    return getTrackLength();
}
float ZSlideSwitch::positionValue(int32_t index) const
{
    return valueOfPosition(*this, index);
}
int32_t ZSlideSwitch::positionIndex(float value) const
{
    return positionOfValue(*this, value);
}

float ZSlideSwitch::positionToValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                    uint32_t time)
{
    const float v = getValue();
    const float r = ZSlider::positionToValue(event, point, buttons, modifiers, time);
    return positionIndex(v) == positionIndex(r) ? v : positionValue(positionIndex(r));
}

float ZSlideSwitch::computeDragValue(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                     uint32_t time)
{
    return positionToValue(event, point, buttons, modifiers, time);
}

int ZSlideSwitch::onHitTest(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (findClickZone(event, point, buttons, modifiers, time) >= 0) {
        return 3;
    }
    return ZSlider::onHitTest(event, point, buttons, modifiers, time);
}

bool ZSlideSwitch::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    const int32_t zone = findClickZone(event, point, buttons, modifiers, time);
    if (zone >= 0) {
        broadcast(getTag(), positionValue(zone));
    }
    // After a zone press the zone's choice stands: the pointer's own position is not jumped to.
    skipJump_ = zone >= 0;
    const bool capture = ZSlider::onMouseDown(event, point, buttons, modifiers, time);
    skipJump_ = false;
    return capture;
}

void ZSlideSwitch::addClickZone(const ZRect& zone, int32_t index)
{
    zones_.push_back({index == -1 ? static_cast<int32_t>(zones_.size()) : index, zone});
}

void ZSlideSwitch::addClickZones(const ZRect* zones, int32_t count)
{
    if (!zones || count <= 0) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        zones_.push_back({i, zones[i]});
    }
}

void ZSlideSwitch::clearClickZones()
{
    zones_.clear();
}

int32_t ZSlideSwitch::findClickZone(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    ZRect r;
    getRect(r);
    for (const ClickZone& z : zones_) {
        if (z.zone.contains(point.x - r.left, point.y - r.top)) {
            return z.index;
        }
    }
    return -1;
}

ZAnimSlideSwitch::ZAnimSlideSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZSlideSwitch(owner, rect, tag)
{
}

void ZAnimSlideSwitch::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, getStepIndex());
}

void ZAnimSlideSwitch::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, getStepIndex());
}

// --- ZToggleSwitch ---

ZToggleSwitch::ZToggleSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZControl(owner, rect, tag), orientation_(defaultOrientation(rect))
{
    const int32_t length = isVerticalAxis() ? rect.height() : rect.width();
    first_ = length / 3;
    second_ = (length / 3) * 2;
}

void ZToggleSwitch::setMode(int32_t orientation)
{
    orientation_ = orientation;
}
int32_t ZToggleSwitch::getMode() const
{
    return orientation_;
}

void ZToggleSwitch::setThresholds(int32_t first, int32_t second)
{
    first_ = first;
    second_ = second;
}

int32_t ZToggleSwitch::startEdge() const
{
    ZRect r;
    getRect(r);
    return isVerticalAxis() ? r.top : r.left;
}

float ZToggleSwitch::positionValue(int32_t position) const
{
    return valueOfPosition(*this, position);
}

bool ZToggleSwitch::inMiddleBand(const ZPoint& point) const
{
    const int32_t d = axis(point);
    return startEdge() + first_ < d && d < startEdge() + second_;
}

int32_t ZToggleSwitch::positionState(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    const int32_t c = axis(lastPoint_);
    const int32_t d = axis(point);
    if (c == d) {
        return getStepIndex();
    }
    if (d <= startEdge() + first_) {
        return isReversed() ? 1 : 0;
    }
    if (d >= startEdge() + second_) {
        return isReversed() ? 0 : 1;
    }
    return getStepIndex();
}

bool ZToggleSwitch::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    forgetHeldValue();
    ZRect r;
    getRect(r);
    if (getStepIndex() == (isReversed() ? 1 : 0)) {
        lastPoint_ = ZPoint{r.left, r.top};
    } else {
        lastPoint_ = ZPoint{r.right, r.bottom};
    }
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZToggleSwitch::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                 uint32_t time)
{
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    const int32_t p = positionState(event, point, buttons, modifiers, time);
    if (p != getStepIndex()) {
        broadcastHeldIfChanged(positionValue(p));
    }
    lastPoint_ = point;
    return true;
}

bool ZToggleSwitch::onMouseUp(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    if (inMiddleBand(point)) {
        broadcast(getTag(), positionValue(getStepIndex() == 0 ? 1 : 0));
    }
    return false;
}

// --- ZAnimToggleSwitch ---

ZAnimToggleSwitch::ZAnimToggleSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZToggleSwitch(owner, rect, tag)
{
}

namespace {

bool copyLayout(int layout, int32_t (&frames)[3])
{
    static constexpr int32_t kLayouts[2][3] = {{0, -1, 1}, {0, 1, 2}};
    if (layout < 0 || layout > 1) {
        return false;
    }
    std::copy(std::begin(kLayouts[layout]), std::end(kLayouts[layout]), frames);
    return true;
}

} // namespace

bool ZAnimToggleSwitch::setNormalFrameLayout(int layout)
{
    return copyLayout(layout, normalFrames_);
}
bool ZAnimToggleSwitch::setDisabledFrameLayout(int layout)
{
    return copyLayout(layout, disabledFrames_);
}

void ZAnimToggleSwitch::setNormalFrames(int first, int middle, int last)
{
    normalFrames_[0] = first, normalFrames_[1] = middle, normalFrames_[2] = last;
}

void ZAnimToggleSwitch::setDisabledFrames(int first, int middle, int last)
{
    disabledFrames_[0] = first, disabledFrames_[1] = middle, disabledFrames_[2] = last;
}

int ZAnimToggleSwitch::currentFrame(bool disabled) const
{
    const int32_t(&frames)[3] = disabled ? disabledFrames_ : normalFrames_;
    int32_t d = displayIndex_;
    if (d < 0 || d > 2 || (d == 1 && frames[1] == -1)) {
        d = getStepIndex() != 0 ? 2 : 0;
    }
    return frames[d];
}

bool ZAnimToggleSwitch::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                    uint32_t time)
{
    displayIndex_ = -1;
    return ZToggleSwitch::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZAnimToggleSwitch::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                     uint32_t time)
{
    const int32_t index = inMiddleBand(point) ? 1 : -1;
    if (index != displayIndex_) {
        displayIndex_ = index;
        setDirty(true);
    }
    return ZToggleSwitch::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZAnimToggleSwitch::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers,
                                  uint32_t time)
{
    if (displayIndex_ != -1) {
        displayIndex_ = -1;
        setDirty(true);
    }
    return ZToggleSwitch::onMouseUp(event, point, buttons, modifiers, time);
}

void ZAnimToggleSwitch::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, currentFrame(false));
}

void ZAnimToggleSwitch::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, currentFrame(true));
}
