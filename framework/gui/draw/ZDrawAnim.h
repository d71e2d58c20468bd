// Animation layer of a control: one frame of a vertical strip, copied at the rectangle's size or
// stretched onto it; frame numbers outside the strip take its first or last frame.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

class ZBitmap;
class ZCanvas;

struct ZAnimStyle
{
    // 0 none, 1 frame strip, 2 stretched frame strip.
    int kind = 0;
    ZBitmap* bitmap = nullptr;
    int frameCount = 0;
    // Kind 2; 0 is the width of the rectangle.
    int frameWidth = 0;
    // 0 is the height of the rectangle.
    int frameHeight = 0;
    // The top-left of frame 0.
    ZPoint source;
};

class ZDrawAnim
{
public:
    ZDrawAnim() = default;
    virtual ~ZDrawAnim() = default;

    // Leaves the frame width as it is.
    virtual void setAnimStrip(ZBitmap* bitmap, int frameCount, int frameHeight, const ZPoint& source);
    virtual void setDisabledAnimStrip(ZBitmap* bitmap, int frameCount, int frameHeight, const ZPoint& source);
    virtual void setAnimStretchedStrip(ZBitmap* bitmap, int frameCount, int frameWidth, int frameHeight,
                                       const ZPoint& source);
    virtual void setDisabledAnimStretchedStrip(ZBitmap* bitmap, int frameCount, int frameWidth,
                                               int frameHeight, const ZPoint& source);
    virtual void setAnimStyle(const ZAnimStyle& style);
    virtual void setDisabledAnimStyle(const ZAnimStyle& style);
    virtual void getAnimStyle(ZAnimStyle& out) const;
    virtual void getDisabledAnimStyle(ZAnimStyle& out) const;
    virtual void setAnimKindNone();
    virtual void setAnimKindStrip();
    virtual void setAnimKindStretchedStrip();
    virtual void setDisabledAnimKindNone();
    virtual void setDisabledAnimKindStrip();
    virtual void setDisabledAnimKindStretchedStrip();
    virtual void drawAnimFrame(ZCanvas& canvas, const ZRect& rect, int frame);
    virtual void drawDisabledAnimFrame(ZCanvas& canvas, const ZRect& rect, int frame);

private:
    static void draw(const ZAnimStyle& style, ZCanvas& canvas, const ZRect& rect, int frame);

    ZAnimStyle styles_[2];
};
