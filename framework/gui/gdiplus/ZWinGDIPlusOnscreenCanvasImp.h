// The surface of the editor's window for one paint: everything is drawn into a memory context,
// and only the plain, keyed and alpha copies are copied on to the window, rectangle by rectangle.
#pragma once

#include "framework/gui/gdiplus/ZWinGDIPlusCanvasImp.h"
#include "platform/window/Window.h"

#include <memory>

// The memory context the paints of a window draw into, with its bitmap of the window's size:
// kept by whoever paints the window, so that a paint makes neither (only a change of the
// window's size makes them again). Each paint finds it black, as a new bitmap is.
class ZOnscreenScratch
{
public:
    ZOnscreenScratch() = default;
    ~ZOnscreenScratch();
    ZOnscreenScratch(const ZOnscreenScratch&) = delete;
    ZOnscreenScratch& operator=(const ZOnscreenScratch&) = delete;

    // The memory context for a paint of a window of that size, black and unclipped; null when
    // it cannot be made.
    HDC begin(HDC windowDC, int width, int height);

private:
    void release();

    HDC memoryDC_ = nullptr;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HFONT font_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    bool drawn_ = false;
};

class ZWinGDIPlusOnscreenCanvasImp : public ZWinGDIPlusCanvasImp
{
public:
    // A paint with a scratch of its own, made for it.
    explicit ZWinGDIPlusOnscreenCanvasImp(HWND window);
    // A paint into the scratch the caller keeps between paints.
    ZWinGDIPlusOnscreenCanvasImp(HWND window, ZOnscreenScratch& scratch);
    ~ZWinGDIPlusOnscreenCanvasImp() override;

    void drawCanvasPlain(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint) override;
    void drawCanvasKeyed(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint,
                         const ZColor& key) override;
    void drawCanvasAlpha(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint,
                         uint8_t alpha) override;
    void drawBitmapPlain(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint) override;
    void drawBitmapKeyed(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                         const ZColor& key) override;
    void drawBitmapAlpha(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                         uint8_t alpha) override;

    Gdiplus::GpGraphics* getGraphics() const override;
    Gdiplus::GpImage* getImage() const override;

private:
    void start(ZOnscreenScratch& scratch);
    void toWindow(const ZRect& destination);

    HWND window_;
    std::unique_ptr<ZOnscreenScratch> ownScratch_;
    HDC windowDC_ = nullptr;
    HDC memoryDC_ = nullptr;
    Gdiplus::GpGraphics* graphics_ = nullptr;
};
