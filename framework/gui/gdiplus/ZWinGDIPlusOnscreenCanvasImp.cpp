#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"

using namespace Gdiplus;

ZWinGDIPlusOnscreenCanvasImp::ZWinGDIPlusOnscreenCanvasImp(HWND window) : window_(window)
{
    windowDC_ = GetWindowDC(window_);
    memoryDC_ = CreateCompatibleDC(windowDC_);
    if (!memoryDC_) {
        return;
    }
    SelectClipRgn(memoryDC_, nullptr);
    RECT r{};
    GetWindowRect(window_, &r);
    pen_ = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
    brush_ = CreateSolidBrush(RGB(0, 0, 0));
    font_ = CreateFontW(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
    bitmap_ = CreateCompatibleBitmap(windowDC_, r.right - r.left, r.bottom - r.top);
    oldPen_ = SelectObject(memoryDC_, pen_);
    oldBrush_ = SelectObject(memoryDC_, brush_);
    oldFont_ = SelectObject(memoryDC_, font_);
    oldBitmap_ = bitmap_ ? SelectObject(memoryDC_, bitmap_) : nullptr;
    GdipCreateFromHDC(memoryDC_, &graphics_);
}

ZWinGDIPlusOnscreenCanvasImp::~ZWinGDIPlusOnscreenCanvasImp()
{
    if (graphics_) {
        GdipDeleteGraphics(graphics_);
    }
    if (memoryDC_) {
        for (HGDIOBJ old : {oldPen_, oldBrush_, oldFont_, oldBitmap_}) {
            if (old) {
                SelectObject(memoryDC_, old);
            }
        }
        for (HGDIOBJ made : {static_cast<HGDIOBJ>(pen_), static_cast<HGDIOBJ>(brush_),
                             static_cast<HGDIOBJ>(font_), static_cast<HGDIOBJ>(bitmap_)}) {
            if (made) {
                DeleteObject(made);
            }
        }
        DeleteDC(memoryDC_);
    }
    if (windowDC_) {
        ReleaseDC(window_, windowDC_);
    }
}

void ZWinGDIPlusOnscreenCanvasImp::toWindow(const ZRect& d)
{
    if (windowDC_ && memoryDC_) {
        BitBlt(windowDC_, d.left, d.top, d.width(), d.height(), memoryDC_, d.left, d.top, SRCCOPY);
    }
}

void ZWinGDIPlusOnscreenCanvasImp::drawCanvasPlain(ZCanvasImp* source, const ZRect& destination,
                                                   const ZPoint& sourcePoint)
{
    ZWinGDIPlusCanvasImp::drawCanvasPlain(source, destination, sourcePoint);
    toWindow(destination);
}

void ZWinGDIPlusOnscreenCanvasImp::drawCanvasKeyed(ZCanvasImp* source, const ZRect& destination,
                                                   const ZPoint& sourcePoint, const ZColor& key)
{
    ZWinGDIPlusCanvasImp::drawCanvasKeyed(source, destination, sourcePoint, key);
    toWindow(destination);
}

void ZWinGDIPlusOnscreenCanvasImp::drawCanvasAlpha(ZCanvasImp* source, const ZRect& destination,
                                                   const ZPoint& sourcePoint, uint8_t alpha)
{
    ZWinGDIPlusCanvasImp::drawCanvasAlpha(source, destination, sourcePoint, alpha);
    toWindow(destination);
}

void ZWinGDIPlusOnscreenCanvasImp::drawBitmapPlain(ZBitmapImp* bitmap, const ZRect& destination,
                                                   const ZPoint& sourcePoint)
{
    ZWinGDIPlusCanvasImp::drawBitmapPlain(bitmap, destination, sourcePoint);
    toWindow(destination);
}

void ZWinGDIPlusOnscreenCanvasImp::drawBitmapKeyed(ZBitmapImp* bitmap, const ZRect& destination,
                                                   const ZPoint& sourcePoint, const ZColor& key)
{
    ZWinGDIPlusCanvasImp::drawBitmapKeyed(bitmap, destination, sourcePoint, key);
    toWindow(destination);
}

void ZWinGDIPlusOnscreenCanvasImp::drawBitmapAlpha(ZBitmapImp* bitmap, const ZRect& destination,
                                                   const ZPoint& sourcePoint, uint8_t alpha)
{
    ZWinGDIPlusCanvasImp::drawBitmapAlpha(bitmap, destination, sourcePoint, alpha);
    toWindow(destination);
}

GpGraphics* ZWinGDIPlusOnscreenCanvasImp::getGraphics() const
{
    return graphics_;
}

GpImage* ZWinGDIPlusOnscreenCanvasImp::getImage() const
{
    return nullptr;
}
