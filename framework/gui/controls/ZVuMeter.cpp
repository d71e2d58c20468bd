#include "framework/gui/controls/ZVuMeter.h"

#include <algorithm>

ZVuMeter::ZVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZControl(owner, rect, tag)
{
    setMouseEnabled(false);
}

ZAnimVuMeter::ZAnimVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZVuMeter(owner, rect, tag) {}

int ZAnimVuMeter::currentFrame(bool disabled) const
{
    return frameOf(getValue(), disabled);
}

int ZAnimVuMeter::drawnFrame(float value) const
{
    return frameOf(value, !isEnabled());
}

bool ZAnimVuMeter::drawsDifferently(float from, float to) const
{
    return drawnFrame(from) != drawnFrame(to);
}

int ZAnimVuMeter::frameOf(float value, bool disabled) const
{
    ZAnimStyle style;
    if (disabled) {
        getDisabledAnimStyle(style);
    } else {
        getAnimStyle(style);
    }
    const int frame = static_cast<int>(value * static_cast<float>(style.frameCount));
    return std::clamp(frame, 0, std::max(style.frameCount - 1, 0));
}

void ZAnimVuMeter::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, currentFrame(false));
}

void ZAnimVuMeter::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, currentFrame(true));
}
