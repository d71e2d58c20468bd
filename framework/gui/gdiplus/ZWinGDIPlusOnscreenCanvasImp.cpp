#include "framework/gui/gdiplus/ZWinGDIPlusOnscreenCanvasImp.h"

using namespace Gdiplus;

ZOnscreenScratch::~ZOnscreenScratch()
{
    release();
}

void ZOnscreenScratch::release()
{
    if (!memoryDC_) {
        return;
    }
    for (HGDIOBJ old : {oldPen_, oldBrush_, oldFont_, oldBitmap_}) {
        if (old) {
            SelectObject(memoryDC_, old);
        }
    }
    for (HGDIOBJ made : {static_cast<HGDIOBJ>(pen_), static_cast<HGDIOBJ>(brush_), static_cast<HGDIOBJ>(font_),
                         static_cast<HGDIOBJ>(bitmap_)}) {
        if (made) {
            DeleteObject(made);
        }
    }
    DeleteDC(memoryDC_);
    memoryDC_ = nullptr;
    pen_ = nullptr;
    brush_ = nullptr;
    font_ = nullptr;
    bitmap_ = nullptr;
    oldPen_ = oldBrush_ = oldFont_ = oldBitmap_ = nullptr;
    drawn_ = false;
}

HDC ZOnscreenScratch::begin(HDC windowDC, int width, int height)
{
    if (memoryDC_ && (width != width_ || height != height_)) {
        release();
    }
    if (!memoryDC_) {
        memoryDC_ = CreateCompatibleDC(windowDC);
        if (!memoryDC_) {
            return nullptr;
        }
        width_ = width;
        height_ = height;
        pen_ = CreatePen(PS_SOLID, 1, RGB(0, 0, 0));
        brush_ = CreateSolidBrush(RGB(0, 0, 0));
        font_ = CreateFontW(0, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, 0, 0, u"Arial");
        bitmap_ = CreateCompatibleBitmap(windowDC, width, height);
        oldPen_ = SelectObject(memoryDC_, pen_);
        oldBrush_ = SelectObject(memoryDC_, brush_);
        oldFont_ = SelectObject(memoryDC_, font_);
        oldBitmap_ = bitmap_ ? SelectObject(memoryDC_, bitmap_) : nullptr;
    }
    SelectClipRgn(memoryDC_, nullptr);
    // What the last paint left would show through keyed and faded copies.
    if (drawn_) {
        BitBlt(memoryDC_, 0, 0, width_, height_, nullptr, 0, 0, BLACKNESS);
    }
    drawn_ = true;
    return memoryDC_;
}

ZWinGDIPlusOnscreenCanvasImp::ZWinGDIPlusOnscreenCanvasImp(HWND window)
    : window_(window), ownScratch_(std::make_unique<ZOnscreenScratch>())
{
    start(*ownScratch_);
}

ZWinGDIPlusOnscreenCanvasImp::ZWinGDIPlusOnscreenCanvasImp(HWND window, ZOnscreenScratch& scratch) : window_(window)
{
    start(scratch);
}

void ZWinGDIPlusOnscreenCanvasImp::start(ZOnscreenScratch& scratch)
{
    windowDC_ = GetWindowDC(window_);
    RECT r{};
    GetWindowRect(window_, &r);
    memoryDC_ = scratch.begin(windowDC_, r.right - r.left, r.bottom - r.top);
    if (memoryDC_) {
        GdipCreateFromHDC(memoryDC_, &graphics_);
    }
}

ZWinGDIPlusOnscreenCanvasImp::~ZWinGDIPlusOnscreenCanvasImp()
{
    if (graphics_) {
        GdipDeleteGraphics(graphics_);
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
