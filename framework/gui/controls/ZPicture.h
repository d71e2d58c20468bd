// Static pictures: panes that draw but never take mouse input. An animated picture bound to a
// list parameter shows the frame of the selected entry.
#pragma once

#include "framework/gui/controls/ZControl.h"
#include "framework/gui/draw/ZDrawAnim.h"
#include "framework/gui/draw/ZDrawBack.h"

class ZPicture : public ZControl
{
public:
    ZPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
};

class ZBitmapPicture : public ZPicture, public ZDrawBack
{
public:
    ZBitmapPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;
};

class ZAnimPicture : public ZPicture, public ZDrawBack, public ZDrawAnim
{
public:
    ZAnimPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag);
    void onDraw(ZCanvas& canvas, uint32_t time) override;
    void onDrawDisabled(ZCanvas& canvas, uint32_t time) override;

protected:
    // It shows the value's step: drawn again only for another step (a level strip at every tick).
    bool drawsDifferently(float from, float to) const override;
};

ZBitmapPicture* createBitmapPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                    const ZPoint& source);
// Frame height 0: the height of the rectangle.
ZAnimPicture* createAnimPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                int frameCount, int frameHeight, const ZPoint& source);
