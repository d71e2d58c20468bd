#include "framework/gui/demo/DemoControls.h"

#include "framework/gui/canvas/ZCanvas.h"

#include <algorithm>
#include <cmath>

namespace lx62::gui::demo {

DemoKnob::DemoKnob(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* strip, int frames)
    : ZPane(owner), strip_(strip), frames_(frames)
{
    setRect(rect);
    setTag(tag);
    setAnimStrip(strip_, frames_, rect.height(), ZPoint{0, 0});
    setDisabledAnimStrip(strip_, frames_, rect.height(), ZPoint{2 * rect.width(), 0});
}

void DemoKnob::setValue(float value)
{
    value = std::clamp(value, 0.0f, 1.0f);
    if (value != value_) {
        value_ = value;
        setDirty(true);
    }
}

int DemoKnob::frame() const
{
    return static_cast<int>(std::lround(value_ * static_cast<float>(frames_ - 1)));
}

void DemoKnob::setActive(bool active)
{
    if (active == active_) {
        return;
    }
    active_ = active;
    ZRect r;
    getRect(r);
    // The highlighted look is the second colour column.
    setAnimStrip(strip_, frames_, r.height(), ZPoint{active_ ? r.width() : 0, 0});
    setDirty(true);
}

void DemoKnob::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    drawAnimFrame(canvas, r, frame());
}

void DemoKnob::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    drawDisabledAnimFrame(canvas, r, frame());
}

bool DemoKnob::onMouseDown(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    startValue_ = value_;
    startY_ = point.y;
    setActive(true);
    return true;
}

bool DemoKnob::onMouseMoved(ZEvent&, const ZPoint& point, int, int modifiers, uint32_t)
{
    const float speed = (modifiers & 1) ? 0.25f : 1.0f;
    const float value = startValue_ + static_cast<float>(startY_ - point.y) * speed / kTravel;
    broadcast(getTag(), std::clamp(value, 0.0f, 1.0f));
    return true;
}

bool DemoKnob::onMouseUp(ZEvent&, const ZPoint&, int, int, uint32_t)
{
    setActive(false);
    return false;
}

bool DemoKnob::onMouseWheel(ZEvent&, const ZPoint&, int distance, uint32_t)
{
    broadcast(getTag(), std::clamp(value_ + static_cast<float>(distance) / static_cast<float>(frames_ - 1),
                                   0.0f, 1.0f));
    return true;
}

DemoValue::DemoValue(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* font, const char* characterMap)
    : ZPane(owner)
{
    setRect(rect);
    setTag(tag);
    setMouseEnabled(false);
    setBackColor(ZColor{11, 13, 16});
    // Right-aligned and vertically centred, one pixel in from the edge.
    setFontBitmap(font, characterMap, 7, 12, 4 | 16, ZPoint{0, 0});
}

void DemoValue::setText(const std::string& text)
{
    if (text != text_) {
        text_ = text;
        setDirty(true);
    }
}

void DemoValue::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    drawBack(canvas, r);
    drawFontText(canvas, ZRect{r.left, r.top, r.right - 1, r.bottom}, text_.c_str());
}

DemoSwitch::DemoSwitch(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* strip) : ZPane(owner)
{
    setRect(rect);
    setTag(tag);
    setAnimStrip(strip, 2, rect.height(), ZPoint{0, 0});
}

void DemoSwitch::setOn(bool on)
{
    if (on != on_) {
        on_ = on;
        setDirty(true);
    }
}

void DemoSwitch::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    drawAnimFrame(canvas, r, on_ ? 1 : 0);
}

bool DemoSwitch::onMouseDown(ZEvent&, const ZPoint&, int buttons, int, uint32_t)
{
    if (buttons & 1) {
        broadcast(getTag(), on_ ? 0.0f : 1.0f);
    }
    return false;
}

DemoMeter::DemoMeter(ZGuiEditor* owner, ZRect rect, int32_t tag, ZBitmap* strip, int frames)
    : ZPane(owner), frames_(frames)
{
    setRect(rect);
    setTag(tag);
    setMouseEnabled(false);
    setAnimStrip(strip, frames, rect.height(), ZPoint{0, 0});
}

void DemoMeter::setLevel(float level)
{
    const int frame = static_cast<int>(std::clamp(level, 0.0f, 1.0f) * static_cast<float>(frames_ - 1));
    if (frame != frame_) {
        frame_ = frame;
        setDirty(true);
    }
}

void DemoMeter::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    drawAnimFrame(canvas, r, frame_);
}

DemoLabel::DemoLabel(ZGuiEditor* owner, ZRect rect, const char* text, int sizeIndex, ZColor color)
    : ZPane(owner), text_(text)
{
    setRect(rect);
    setMouseEnabled(false);
    setTextStandardFont(color, 1 | 16, sizeIndex, 1);
}

void DemoLabel::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    drawStyledText(canvas, r, text_.c_str());
}

DemoPicture::DemoPicture(ZGuiEditor* owner, ZRect rect, ZBitmap* bitmap) : ZPane(owner)
{
    setRect(rect);
    setMouseEnabled(false);
    setBackBitmap(bitmap, ZPoint{0, 0});
}

void DemoPicture::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getRect(r);
    drawBack(canvas, r);
}

} // namespace lx62::gui::demo
