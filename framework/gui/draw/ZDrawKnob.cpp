#include "framework/gui/draw/ZDrawKnob.h"

#include "framework/gui/canvas/ZCanvas.h"

void ZDrawKnob::setKnobBitmap(ZBitmap* bitmap, const ZPoint& source)
{
    styles_[0].kind = 1;
    styles_[0].bitmap = bitmap;
    styles_[0].source = source;
}

void ZDrawKnob::setDisabledKnobBitmap(ZBitmap* bitmap, const ZPoint& source)
{
    styles_[1].kind = 1;
    styles_[1].bitmap = bitmap;
    styles_[1].source = source;
}

void ZDrawKnob::setKnobStyle(const ZKnobStyle& style)
{
    styles_[0] = style;
}

void ZDrawKnob::setDisabledKnobStyle(const ZKnobStyle& style)
{
    styles_[1] = style;
}

void ZDrawKnob::getKnobStyle(ZKnobStyle& out) const
{
    out = styles_[0];
}

void ZDrawKnob::getDisabledKnobStyle(ZKnobStyle& out) const
{
    out = styles_[1];
}

void ZDrawKnob::setKnobKindNone()
{
    styles_[0].kind = 0;
}

void ZDrawKnob::setKnobKindBitmap()
{
    styles_[0].kind = 1;
}

void ZDrawKnob::setDisabledKnobKindNone()
{
    styles_[1].kind = 0;
}

void ZDrawKnob::setDisabledKnobKindBitmap()
{
    styles_[1].kind = 1;
}

void ZDrawKnob::draw(const ZKnobStyle& style, ZCanvas& canvas, const ZRect& rect)
{
    if (style.kind == 1 && style.bitmap) {
        canvas.drawBitmap(*style.bitmap, rect, style.source);
    }
}

void ZDrawKnob::drawKnob(ZCanvas& canvas, const ZRect& rect)
{
    draw(styles_[0], canvas, rect);
}

void ZDrawKnob::drawDisabledKnob(ZCanvas& canvas, const ZRect& rect)
{
    draw(styles_[1], canvas, rect);
}
