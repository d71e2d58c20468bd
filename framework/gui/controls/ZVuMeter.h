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
    // The frame drawn for `value` in the meter's present state (enabled or not).
    virtual int drawnFrame(float value) const;

protected:
    // A meter moves at every tick while audio runs: it is drawn again only for another frame.
    bool drawsDifferently(float from, float to) const override;

private:
    int frameOf(float value, bool disabled) const;
};
