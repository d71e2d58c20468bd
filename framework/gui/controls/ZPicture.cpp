#include "framework/gui/controls/ZPicture.h"

ZPicture::ZPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZControl(owner, rect, tag)
{
    setMouseEnabled(false);
}

ZBitmapPicture::ZBitmapPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZPicture(owner, rect, tag)
{
}

void ZBitmapPicture::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
}

void ZBitmapPicture::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
}

ZAnimPicture::ZAnimPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag) : ZPicture(owner, rect, tag) {}

void ZAnimPicture::onDraw(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawBack(canvas, r);
    drawAnimFrame(canvas, r, getStepIndex());
}

bool ZAnimPicture::drawsDifferently(float from, float to) const
{
    return stepIndexOf(from) != stepIndexOf(to);
}

void ZAnimPicture::onDrawDisabled(ZCanvas& canvas, uint32_t)
{
    ZRect r;
    getDrawRect(r);
    drawDisabledBack(canvas, r);
    drawDisabledAnimFrame(canvas, r, getStepIndex());
}

ZBitmapPicture* createBitmapPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                    const ZPoint& source)
{
    auto* picture = new ZBitmapPicture(owner, rect, tag);
    picture->setBackBitmap(bitmap, source);
    return picture;
}

ZAnimPicture* createAnimPicture(ZGuiEditor* owner, const ZRect& rect, int32_t tag, ZBitmap* bitmap,
                                int frameCount, int frameHeight, const ZPoint& source)
{
    auto* picture = new ZAnimPicture(owner, rect, tag);
    picture->setAnimStrip(bitmap, frameCount, frameHeight, source);
    return picture;
}
