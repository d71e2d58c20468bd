// Knob layer of a control: one bitmap area, with a second record for the disabled look.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

class ZBitmap;
class ZCanvas;

struct ZKnobStyle
{
    // 0 none, 1 bitmap.
    int kind = 0;
    ZBitmap* bitmap = nullptr;
    ZPoint source;
};

class ZDrawKnob
{
public:
    ZDrawKnob() = default;
    virtual ~ZDrawKnob() = default;

    virtual void setKnobBitmap(ZBitmap* bitmap, const ZPoint& source);
    virtual void setDisabledKnobBitmap(ZBitmap* bitmap, const ZPoint& source);
    virtual void setKnobStyle(const ZKnobStyle& style);
    virtual void setDisabledKnobStyle(const ZKnobStyle& style);
    virtual void getKnobStyle(ZKnobStyle& out) const;
    virtual void getDisabledKnobStyle(ZKnobStyle& out) const;
    virtual void setKnobKindNone();
    virtual void setKnobKindBitmap();
    virtual void setDisabledKnobKindNone();
    virtual void setDisabledKnobKindBitmap();
    virtual void drawKnob(ZCanvas& canvas, const ZRect& rect);
    virtual void drawDisabledKnob(ZCanvas& canvas, const ZRect& rect);

private:
    static void draw(const ZKnobStyle& style, ZCanvas& canvas, const ZRect& rect);

    ZKnobStyle styles_[2];
};
