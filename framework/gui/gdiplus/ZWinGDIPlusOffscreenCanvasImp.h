// An off-screen surface: a premultiplied 32-bit ARGB GDI+ bitmap, fully transparent at first.
#pragma once

#include "framework/gui/gdiplus/ZWinGDIPlusCanvasImp.h"

class ZWinGDIPlusOffscreenCanvasImp : public ZWinGDIPlusCanvasImp
{
public:
    // Width and height of the rectangle; an empty one gives a surface that draws nothing.
    explicit ZWinGDIPlusOffscreenCanvasImp(const ZRect& size);
    ~ZWinGDIPlusOffscreenCanvasImp() override;

    Gdiplus::GpGraphics* getGraphics() const override;
    Gdiplus::GpImage* getImage() const override;

private:
    Gdiplus::GpBitmap* bitmap_ = nullptr;
    Gdiplus::GpGraphics* graphics_ = nullptr;
};
