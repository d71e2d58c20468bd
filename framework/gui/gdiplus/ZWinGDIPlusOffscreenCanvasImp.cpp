#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"

using namespace Gdiplus;

ZWinGDIPlusOffscreenCanvasImp::ZWinGDIPlusOffscreenCanvasImp(const ZRect& size)
{
    GdipCreateBitmapFromScan0(size.right - size.left, size.bottom - size.top, 0, PixelFormat32bppPARGB,
                              nullptr, &bitmap_);
    if (bitmap_) {
        GdipGetImageGraphicsContext(bitmap_, &graphics_);
    }
    if (graphics_) {
        GdipGraphicsClear(graphics_, 0);
    }
}

ZWinGDIPlusOffscreenCanvasImp::~ZWinGDIPlusOffscreenCanvasImp()
{
    if (graphics_) {
        GdipDeleteGraphics(graphics_);
    }
    if (bitmap_) {
        GdipDisposeImage(bitmap_);
    }
}

GpGraphics* ZWinGDIPlusOffscreenCanvasImp::getGraphics() const
{
    return graphics_;
}

GpImage* ZWinGDIPlusOffscreenCanvasImp::getImage() const
{
    return bitmap_;
}
