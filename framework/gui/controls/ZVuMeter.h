// Level displays. They keep only the value the editor last gave them (already faded); they do
// no scaling, peak holding or decay, and take no mouse input.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawBack.h"

class ZVuMeter : public ZControl
{
public:
    ZVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
};

class ZAnimVuMeter : public ZVuMeter, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimVuMeter(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
    // int(value * frame count), truncated and kept within the strip.
    int currentFrame(bool disabled) const;
};
