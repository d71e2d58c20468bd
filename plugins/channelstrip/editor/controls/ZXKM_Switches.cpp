#include "plugins/channelstrip/editor/controls/ZXKM_Switches.h"

#include "framework/gui/canvas/ZCanvas.h"

#include <algorithm>

// --- ZXKM_KneeSwitch -----------------------------------------------------------------------------

ZXKM_KneeSwitch::ZXKM_KneeSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZControl(owner, rect, tag) {}

void ZXKM_KneeSwitch::setBitmaps(ZBitmap* normal, ZBitmap* disabled, int32_t zoneCount, int32_t frameHeight)
{
    normalBitmap_ = normal;
    disabledBitmap_ = disabled;
    zoneCount_ = zoneCount;
    frameHeight_ = frameHeight;
}

void ZXKM_KneeSwitch::setZones(const ZRect* zones, int32_t count)
{
    zones_.clear();
    if (zones && count > 0) {
        zones_.assign(zones, zones + count);
    }
}

void ZXKM_KneeSwitch::setHighlight(bool on, bool redraw)
{
    highlighted_ = on;
    if (redraw) {
        setDirty(true);
    }
}

int32_t ZXKM_KneeSwitch::zoneAt(const ZPoint& point) const
{
    for (size_t i = 0; i < zones_.size(); ++i) {
        if (zones_[i].contains(point.x, point.y)) {
            return static_cast<int32_t>(i);
        }
    }
    return getStepIndex();
}

void ZXKM_KneeSwitch::choose(int32_t position)
{
    if (position == getStepIndex()) {
        return;
    }
    const int32_t last = getStepCount() - 1;
    const float value = last > 0 ? static_cast<float>(position) / static_cast<float>(last) : 0.0f;
    broadcast(getTag(), std::clamp(value, 0.0f, 1.0f));
    setDirty(true);
}

bool ZXKM_KneeSwitch::onMouseDown(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    pressed_ = false;
    return onMouseMoved(event, point, buttons, modifiers, time);
}

bool ZXKM_KneeSwitch::onMouseMoved(ZEvent& event, const ZPoint& point, int buttons, int modifiers, uint32_t time)
{
    if (!(buttons & ZPane::kLeftButton)) {
        return onMouseUp(event, point, buttons, modifiers, time);
    }
    // Only the first movement of a press chooses: dragging across the other zones does not.
    if (!pressed_) {
        pressed_ = true;
        choose(zoneAt(point));
    }
    return true;
}

bool ZXKM_KneeSwitch::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    pressed_ = false;
    return false;
}

bool ZXKM_KneeSwitch::onMouseWheel(ZEvent&, const ZPoint&, int distance, uint32_t)
{
    const int32_t position = std::clamp(getStepIndex() + distance, static_cast<int32_t>(getMinimum()),
                                        static_cast<int32_t>(getMaximum()));
    choose(position);
    return true;
}

bool ZXKM_KneeSwitch::onKeyDown(ZEvent& event, char character, int modifiers, int keyCode, uint32_t time)
{
    int amount = 0;
    switch (keyCode) {
    case kKeyPageDown:
        amount = -10;
        break;
    case kKeyPageUp:
        amount = 10;
        break;
    case kKeyArrowUp:
        amount = 1;
        break;
    case kKeyArrowDown:
        amount = -1;
        break;
    default:
        return ZControl::onKeyDown(event, character, modifiers, keyCode, time);
    }
    choose(std::clamp(getStepIndex() + amount, static_cast<int32_t>(getMinimum()), static_cast<int32_t>(getMaximum())));
    return true;
}

void ZXKM_KneeSwitch::drawLook(ZCanvas& canvas, ZBitmap* bitmap, int frame)
{
    if (!bitmap) {
        return;
    }
    ZRect r;
    getDrawRect(r);
    canvas.drawBitmap(*bitmap, r, ZPoint{0, frame * frameHeight_});
}

void ZXKM_KneeSwitch::onDraw(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, normalBitmap_, getStepIndex() + (highlighted_ ? zoneCount_ : 0));
}

void ZXKM_KneeSwitch::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    drawLook(canvas, disabledBitmap_, getStepIndex() + 2 * zoneCount_);
}

// --- ZXKM_AnimOnOffButton ------------------------------------------------------------------------

ZXKM_AnimOnOffButton::ZXKM_AnimOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag)
    : ZAnimOnOffButton(owner, rect, tag), clickRect_(rect)
{
}

void ZXKM_AnimOnOffButton::getClickRect(ZRect& out) const
{
    out = clickRect_;
}

void ZXKM_AnimOnOffButton::setClickRect(const ZRect& rect)
{
    clickRect_ = rect;
}

bool ZXKM_AnimOnOffButton::onMouseDown(ZEvent&, const ZPoint& point, int buttons, int, uint32_t)
{
    if (!(buttons & ZPane::kLeftButton) || !clickRect_.contains(point.x, point.y)) {
        return false;
    }
    broadcast(getTag(), getBoolValue() ? 0.0f : 1.0f);
    setDirty(true);
    return true;
}

bool ZXKM_AnimOnOffButton::onMouseMoved(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZXKM_AnimOnOffButton::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    return false;
}

bool ZXKM_AnimOnOffButton::onMouseWheel(ZEvent&, const ZPoint& point, int distance, uint32_t)
{
    if (!clickRect_.contains(point.x, point.y)) {
        return false;
    }
    if (distance != 0 && (distance > 0) != getBoolValue()) {
        broadcast(getTag(), distance > 0 ? 1.0f : 0.0f);
    }
    return true;
}

// --- Creation ------------------------------------------------------------------------------------

ZXKM_KneeSwitch* createKneeSwitch(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* normal,
                                  ZBitmap* disabled, int32_t zoneCount, int32_t frameHeight, const ZRect* zones)
{
    auto* knee = new ZXKM_KneeSwitch(owner, rect, tag);
    knee->setBitmaps(normal, disabled, zoneCount, frameHeight);
    knee->setZones(zones, zoneCount);
    return knee;
}

ZXKM_AnimOnOffButton* createXKMAnimOnOffButton(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                               int frameCount, int frameHeight, const ZPoint& source,
                                               int framePreset, int32_t buttonMode)
{
    auto* button = new ZXKM_AnimOnOffButton(owner, rect, tag);
    button->setMode(buttonMode);
    button->setNormalFrameCount(framePreset);
    button->setAnimStrip(bitmap, frameCount, frameHeight, source);
    return button;
}
