#include "framework/gui/draw/ZDrawAnim.h"

#include "framework/gui/canvas/ZCanvas.h"

#include <algorithm>

void ZDrawAnim::setAnimStrip(ZBitmap* bitmap, int frameCount, int frameHeight, const ZPoint& source)
{
    ZAnimStyle& s = styles_[0];
    s.kind = 1;
    s.bitmap = bitmap;
    s.frameCount = frameCount;
    s.frameHeight = frameHeight;
    s.source = source;
}

void ZDrawAnim::setDisabledAnimStrip(ZBitmap* bitmap, int frameCount, int frameHeight, const ZPoint& source)
{
    ZAnimStyle& s = styles_[1];
    s.kind = 1;
    s.bitmap = bitmap;
    s.frameCount = frameCount;
    s.frameHeight = frameHeight;
    s.source = source;
}

void ZDrawAnim::setAnimStretchedStrip(ZBitmap* bitmap, int frameCount, int frameWidth, int frameHeight,
                                      const ZPoint& source)
{
    styles_[0] = ZAnimStyle{2, bitmap, frameCount, frameWidth, frameHeight, source};
}

void ZDrawAnim::setDisabledAnimStretchedStrip(ZBitmap* bitmap, int frameCount, int frameWidth,
                                              int frameHeight, const ZPoint& source)
{
    styles_[1] = ZAnimStyle{2, bitmap, frameCount, frameWidth, frameHeight, source};
}

void ZDrawAnim::setAnimStyle(const ZAnimStyle& style)
{
    styles_[0] = style;
}

void ZDrawAnim::setDisabledAnimStyle(const ZAnimStyle& style)
{
    styles_[1] = style;
}

void ZDrawAnim::getAnimStyle(ZAnimStyle& out) const
{
    out = styles_[0];
}

void ZDrawAnim::getDisabledAnimStyle(ZAnimStyle& out) const
{
    out = styles_[1];
}

void ZDrawAnim::setAnimKindNone()
{
    styles_[0].kind = 0;
}

void ZDrawAnim::setAnimKindStrip()
{
    styles_[0].kind = 1;
}

void ZDrawAnim::setAnimKindStretchedStrip()
{
    styles_[0].kind = 2;
}

void ZDrawAnim::setDisabledAnimKindNone()
{
    styles_[1].kind = 0;
}

void ZDrawAnim::setDisabledAnimKindStrip()
{
    styles_[1].kind = 1;
}

void ZDrawAnim::setDisabledAnimKindStretchedStrip()
{
    styles_[1].kind = 2;
}

void ZDrawAnim::draw(const ZAnimStyle& style, ZCanvas& canvas, const ZRect& rect, int frame)
{
    if ((style.kind != 1 && style.kind != 2) || !style.bitmap) {
        return;
    }
    // max first, then min: a strip without frames still draws frame 0.
    frame = std::max(frame, 0);
    frame = std::min(frame, style.frameCount - 1);
    frame = std::max(frame, 0);
    const int fh = style.frameHeight != 0 ? style.frameHeight : rect.height();
    const int top = style.source.y + frame * fh;
    if (style.kind == 1) {
        canvas.drawBitmap(*style.bitmap, rect, ZPoint{style.source.x, top});
    } else {
        const int fw = style.frameWidth != 0 ? style.frameWidth : rect.width();
        canvas.drawBitmapStretched(*style.bitmap, rect,
                                   ZRect{style.source.x, top, style.source.x + fw, top + fh});
    }
}

void ZDrawAnim::drawAnimFrame(ZCanvas& canvas, const ZRect& rect, int frame)
{
    draw(styles_[0], canvas, rect, frame);
}

void ZDrawAnim::drawDisabledAnimFrame(ZCanvas& canvas, const ZRect& rect, int frame)
{
    draw(styles_[1], canvas, rect, frame);
}
