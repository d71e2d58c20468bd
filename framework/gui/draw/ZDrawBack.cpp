#include "framework/gui/draw/ZDrawBack.h"

#include "framework/gui/canvas/ZCanvas.h"

void ZDrawBack::setBackBitmap(ZBitmap* bitmap, const ZPoint& source)
{
    styles_[0].kind = 1;
    styles_[0].bitmap = bitmap;
    styles_[0].source = source;
}

void ZDrawBack::setDisabledBackBitmap(ZBitmap* bitmap, const ZPoint& source)
{
    styles_[1].kind = 1;
    styles_[1].bitmap = bitmap;
    styles_[1].source = source;
}

void ZDrawBack::setBackColor(const ZColor& color)
{
    styles_[0].kind = 2;
    styles_[0].color = color;
}

void ZDrawBack::setDisabledBackColor(const ZColor& color)
{
    styles_[1].kind = 2;
    styles_[1].color = color;
}

void ZDrawBack::setBackColorAlpha(const ZColor& color, uint8_t alpha)
{
    styles_[0].kind = 3;
    styles_[0].color = color;
    styles_[0].alpha = alpha;
}

void ZDrawBack::setDisabledBackColorAlpha(const ZColor& color, uint8_t alpha)
{
    styles_[1].kind = 3;
    styles_[1].color = color;
    styles_[1].alpha = alpha;
}

void ZDrawBack::setBackStyle(const ZBackStyle& style)
{
    styles_[0] = style;
}

void ZDrawBack::setDisabledBackStyle(const ZBackStyle& style)
{
    styles_[1] = style;
}

void ZDrawBack::getBackStyle(ZBackStyle& out) const
{
    out = styles_[0];
}

void ZDrawBack::getDisabledBackStyle(ZBackStyle& out) const
{
    out = styles_[1];
}

void ZDrawBack::setBackKindNone()
{
    styles_[0].kind = 0;
}

void ZDrawBack::setBackKindBitmap()
{
    styles_[0].kind = 1;
}

void ZDrawBack::setBackKindColor()
{
    styles_[0].kind = 2;
}

void ZDrawBack::setBackKindColorAlpha()
{
    styles_[0].kind = 3;
}

void ZDrawBack::setDisabledBackKindNone()
{
    styles_[1].kind = 0;
}

void ZDrawBack::setDisabledBackKindBitmap()
{
    styles_[1].kind = 1;
}

void ZDrawBack::setDisabledBackKindColor()
{
    styles_[1].kind = 2;
}

void ZDrawBack::setDisabledBackKindColorAlpha()
{
    styles_[1].kind = 3;
}

void ZDrawBack::draw(const ZBackStyle& style, ZCanvas& canvas, const ZRect& rect)
{
    switch (style.kind) {
    case 1:
        if (style.bitmap) {
            canvas.drawBitmap(*style.bitmap, rect, style.source);
        }
        break;
    case 2:
        canvas.setColor(style.color, 255);
        canvas.fillRect(rect);
        break;
    case 3:
        canvas.setColor(style.color, style.alpha);
        canvas.fillRect(rect);
        break;
    default:
        break;
    }
}

void ZDrawBack::drawBack(ZCanvas& canvas, const ZRect& rect)
{
    draw(styles_[0], canvas, rect);
}

void ZDrawBack::drawDisabledBack(ZCanvas& canvas, const ZRect& rect)
{
    draw(styles_[1], canvas, rect);
}
