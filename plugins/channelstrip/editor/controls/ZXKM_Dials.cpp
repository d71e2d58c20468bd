#include "plugins/channelstrip/editor/controls/ZXKM_Dials.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "plugins/channelstrip/editor/controls/ZXKM_Activity.h"

#include <cmath>

// --- ZXKM_EditDialImp ----------------------------------------------------------------------------

ZXKM_EditDialImp::ZXKM_EditDialImp(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZAnimDial(owner, rect, tag) {}

void ZXKM_EditDialImp::sendActivity(int32_t code)
{
    broadcastInt(code, reinterpret_cast<intptr_t>(this));
}

void ZXKM_EditDialImp::touch(uint32_t time)
{
    lastActivity_ = time;
    if (!active_) {
        active_ = true;
        sendActivity(ChStripActivity::kTouched);
    }
}

void ZXKM_EditDialImp::activate(uint32_t time)
{
    active_ = true;
    sendActivity(ChStripActivity::kTouched);
    lastActivity_ = time;
}

void ZXKM_EditDialImp::setColumns(int32_t normal, int32_t highlight)
{
    normalColumn_ = normal;
    highlightColumn_ = highlight;
}

int32_t ZXKM_EditDialImp::getHoldTime() const
{
    return holdTime_;
}

void ZXKM_EditDialImp::setHoldTime(int32_t milliseconds)
{
    holdTime_ = milliseconds;
}

void ZXKM_EditDialImp::selectColumn(int32_t column)
{
    ZAnimStyle style;
    getAnimStyle(style);
    ZRect r;
    getRect(r);
    style.source.x = column * r.width();
    setAnimStyle(style);
}

void ZXKM_EditDialImp::setHighlight(bool on, bool redraw)
{
    selectColumn(on ? highlightColumn_ : normalColumn_);
    if (redraw) {
        setDirty(true);
    }
}

void ZXKM_EditDialImp::deactivateIfActive(bool notify)
{
    if (active_) {
        deactivate(notify);
    }
}

void ZXKM_EditDialImp::deactivate(bool notify)
{
    active_ = false;
    lastActivity_ = 0;
    if (notify) {
        sendActivity(ChStripActivity::kTouchEnded);
    }
}

bool ZXKM_EditDialImp::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (buttons & ZPane::kLeftButton) {
        touch(time);
    }
    return ZDial::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZXKM_EditDialImp::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if ((buttons & ZPane::kLeftButton) && active_) {
        lastActivity_ = time;
    }
    return ZDial::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZXKM_EditDialImp::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    return ZDial::onMouseUp(event, point, buttons, modifiers, time);
}

bool ZXKM_EditDialImp::onMouseWheel(ZEvent& event, const ZPoint& point, int distance, uint32_t time)
{
    touch(time);
    return ZControl::onMouseWheel(event, point, distance, time);
}

bool ZXKM_EditDialImp::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    if (ChStripActivity::isValueKey(keyCode)) {
        touch(time);
    }
    return ZControl::onKeyDown(event, character, modifiers, keyCode, time);
}

void ZXKM_EditDialImp::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZAnimDial::onIdle(event, point, buttons, modifiers, time);
    if (active_ && (!isEnabled() || time - lastActivity_ >= static_cast<uint32_t>(holdTime_))) {
        deactivate(true);
    }
}

// --- ZXKM_MorphDial ------------------------------------------------------------------------------

ZXKM_MorphDial::ZXKM_MorphDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZXKM_EditDialImp(owner, rect, tag) {}

void ZXKM_MorphDial::setColumns(int32_t normal, int32_t highlight, int32_t edited)
{
    ZXKM_EditDialImp::setColumns(normal, highlight);
    editedColumn_ = edited;
}

void ZXKM_MorphDial::setKnobArea(const ZRect& rect)
{
    knobArea_ = rect;
}

void ZXKM_MorphDial::setIndicatorArea(const ZRect& rect)
{
    indicatorArea_ = rect;
}

void ZXKM_MorphDial::setEdited(bool on)
{
    const bool changed = on != edited_;
    edited_ = on;
    if (changed) {
        setHighlight(false, true);
    }
}

void ZXKM_MorphDial::setHighlight(bool on, bool redraw)
{
    highlighted_ = on;
    if (!edited_ || on) {
        ZXKM_EditDialImp::setHighlight(on, redraw);
        return;
    }
    selectColumn(editedColumn_);
    if (redraw) {
        setDirty(true);
    }
}

void ZXKM_MorphDial::setValue(float value)
{
    if (value == getValue()) {
        return;
    }
    const bool wasHighlighted = highlighted_;
    ZXKM_EditDialImp::setValue(value);
    setEdited(false);
    if (wasHighlighted) {
        setHighlight(true, false);
    }
    setDirty(true);
}

int ZXKM_MorphDial::targetFrame() const
{
    return currentFrame(!isEnabled());
}

void ZXKM_MorphDial::drawLook(ZCanvas& canvas, bool disabled)
{
    const int target = currentFrame(disabled);
    int next = target;
    if (!firstDraw_) {
        const int divisor = dragging_ ? 3 : 6;
        next = static_cast<int>(std::floor((target + lastFrame_ * (divisor - 1)) / static_cast<double>(divisor) + 0.5));
        if (next == lastFrame_ && next != target) {
            next += target > lastFrame_ ? 1 : -1;
        }
    }
    firstDraw_ = false;
    ZRect r;
    getDrawRect(r);
    ZRect own;
    getRect(own);
    for (const ZRect& area : {knobArea_, indicatorArea_}) {
        canvas.saveState();
        canvas.setClipRect(ZRect{own.left + area.left, own.top + area.top, own.left + area.right, own.top + area.bottom});
        if (disabled) {
            drawDisabledBack(canvas, r);
            drawDisabledAnimFrame(canvas, r, next);
        } else {
            drawBack(canvas, r);
            drawAnimFrame(canvas, r, next);
        }
        canvas.restoreState();
    }
    lastFrame_ = next;
}

void ZXKM_MorphDial::onDraw(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, false);
}

void ZXKM_MorphDial::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, true);
}

void ZXKM_MorphDial::onIdle(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    ZXKM_EditDialImp::onIdle(event, point, buttons, modifiers, time);
    if (targetFrame() != lastFrame_) {
        setDirty(true);
    }
}

bool ZXKM_MorphDial::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    lastMouse_ = point;
    return ZXKM_EditDialImp::onMouseDown(event, point, buttons, modifiers, time);
}

bool ZXKM_MorphDial::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(point == lastMouse_)) {
        dragging_ = true;
        lastMouse_ = point;
    }
    return ZXKM_EditDialImp::onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZXKM_MorphDial::onMouseUp(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    dragging_ = false;
    return ZXKM_EditDialImp::onMouseUp(event, point, buttons, modifiers, time);
}

// --- Creation ------------------------------------------------------------------------------------

namespace {

void setUpKnob(ZXKM_EditDialImp& dial, const ZRect& rect, ZBitmap* background, int32_t angleFlags,
               int32_t startAngle, int32_t endAngle, int32_t centreX, int32_t centreY)
{
    dial.setDirection(angleFlags);
    dial.setAngleRange(startAngle, endAngle);
    dial.setCenter(centreX, centreY);
    dial.setBackBitmap(background, ZPoint{rect.left, rect.top});
}

} // namespace

ZXKM_DriveDial* createDriveDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* knob,
                                ZBitmap* background, int frameCount, int frameHeight, int32_t angleFlags,
                                int32_t startAngle, int32_t endAngle, int32_t centreX, int32_t centreY,
                                int32_t normalColumn, int32_t highlightColumn, int32_t disabledColumn)
{
    auto* dial = new ZXKM_DriveDial(owner, rect, tag);
    setUpKnob(*dial, rect, background, angleFlags, startAngle, endAngle, centreX, centreY);
    dial->setColumns(normalColumn, highlightColumn);
    dial->setAnimStrip(knob, frameCount, frameHeight, ZPoint{0, 0});
    dial->setDisabledAnimStrip(knob, frameCount, frameHeight, ZPoint{disabledColumn * rect.width(), 0});
    return dial;
}

ZXKM_MorphDial* createMorphDial(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* knob,
                                ZBitmap* background, int frameCount, int frameHeight, int32_t angleFlags,
                                int32_t startAngle, int32_t endAngle, int32_t centreX, int32_t centreY,
                                int32_t normalColumn, int32_t highlightColumn, int32_t editedColumn,
                                const ZRect& knobArea, const ZRect& indicatorArea)
{
    auto* dial = new ZXKM_MorphDial(owner, rect, tag);
    setUpKnob(*dial, rect, background, angleFlags, startAngle, endAngle, centreX, centreY);
    dial->setColumns(normalColumn, highlightColumn, editedColumn);
    dial->setAnimStrip(knob, frameCount, frameHeight, ZPoint{0, 0});
    dial->setDisabledAnimStrip(knob, frameCount, frameHeight, ZPoint{0, 0});
    dial->setKnobArea(knobArea);
    dial->setHitRect(knobArea);
    dial->setIndicatorArea(indicatorArea);
    return dial;
}
