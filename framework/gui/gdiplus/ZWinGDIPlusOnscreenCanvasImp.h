// The surface of the editor's window for one paint: everything is drawn into a memory context,
// and only the plain, keyed and alpha copies are copied on to the window, rectangle by rectangle.
#pragma once

#include "framework/gui/gdiplus/ZWinGDIPlusCanvasImp.h"
#include "platform/window/Window.h"

class ZWinGDIPlusOnscreenCanvasImp : public ZWinGDIPlusCanvasImp
{
public:
    explicit ZWinGDIPlusOnscreenCanvasImp(HWND window);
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
    void toWindow(const ZRect& destination);

    HWND window_;
    HDC windowDC_ = nullptr;
    HDC memoryDC_ = nullptr;
    HPEN pen_ = nullptr;
    HBRUSH brush_ = nullptr;
    HFONT font_ = nullptr;
    HBITMAP bitmap_ = nullptr;
    HGDIOBJ oldPen_ = nullptr;
    HGDIOBJ oldBrush_ = nullptr;
    HGDIOBJ oldFont_ = nullptr;
    HGDIOBJ oldBitmap_ = nullptr;
    Gdiplus::GpGraphics* graphics_ = nullptr;
};
