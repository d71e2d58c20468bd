// The canvas implementation over GDI+, shared by the on-screen and the off-screen surfaces: one
// pen and one brush in the colour of the last setColor, a font by name, size and style, and a
// clip path of its own that replaces the surface's clip around each drawing operation.
// Nothing is kept by saveState and restoreState. GUI thread only; GDI+ must be started.
#pragma once

#include "framework/gui/canvas/ZCanvasImp.h"
#include "platform/gdiplus/GdiPlus.h"

#include <string>
#include <vector>

class ZWinGDIPlusCanvasImp : public ZCanvasImp
{
public:
    ZWinGDIPlusCanvasImp();
    ~ZWinGDIPlusCanvasImp() override;
    ZWinGDIPlusCanvasImp(const ZWinGDIPlusCanvasImp&) = delete;
    ZWinGDIPlusCanvasImp& operator=(const ZWinGDIPlusCanvasImp&) = delete;

    ZCanvasImp* createOffscreen(const ZRect& size) override;
    void saveState() override;
    void restoreState() override;
    void setClipRect(const ZRect& rect) override;
    void setClipEllipse(const ZRect& rect) override;
    void resetClip() override;
    void erase(const ZRect& rect) override;
    void setColor(const ZColor& color, uint8_t alpha) override;
    void setLineWidth(int width) override;
    void setLineStyle(int style) override;
    void moveTo(const ZPoint& point) override;
    void lineTo(const ZPoint& point) override;
    void frameRect(const ZRect& rect) override;
    void fillRect(const ZRect& rect) override;
    void framePolygon(const ZPoint* points, int count) override;
    void fillPolygon(const ZPoint* points, int count) override;
    void setFont(const char* name, int pixelSize, int style) override;
    void setStandardFont(int sizeIndex, int style) override;
    int getFontSize() override;
    int getTextWidth(const char* text) override;
    void drawText(const char* text, const ZRect& rect, int alignment) override;
    void drawCanvasPlain(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint) override;
    void drawCanvasKeyed(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint,
                         const ZColor& key) override;
    void drawCanvasAlpha(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint,
                         uint8_t alpha) override;
    void drawCanvasStretched(ZCanvasImp* source, const ZRect& destination, const ZRect& sourceRect) override;
    void drawBitmapPlain(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint) override;
    void drawBitmapKeyed(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                         const ZColor& key) override;
    void drawBitmapAlpha(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                         uint8_t alpha) override;
    void drawBitmapStretched(ZBitmapImp* bitmap, const ZRect& destination, const ZRect& sourceRect) override;

    // The graphics of the surface, and the image it draws into (none on screen).
    virtual Gdiplus::GpGraphics* getGraphics() const = 0;
    virtual Gdiplus::GpImage* getImage() const = 0;

    // The standard font sizes by index 0 to 4.
    static constexpr int kStandardFontSizes[5] = {18, 14, 12, 11, 9};

private:
    // One image copy with optional attributes (the same size, or stretched).
    void drawImage(Gdiplus::GpImage* image, const ZRect& destination, int sx, int sy, int swidth, int sheight,
                   const Gdiplus::GpImageAttributes* attributes);
    void drawKeyed(Gdiplus::GpImage* image, const ZRect& destination, const ZPoint& sourcePoint,
                   const ZColor& key);
    void drawAlpha(Gdiplus::GpImage* image, const ZRect& destination, const ZPoint& sourcePoint,
                   uint8_t alpha);
    static Gdiplus::GpImage* imageOf(ZCanvasImp* source);
    static Gdiplus::GpImage* imageOf(ZBitmapImp* bitmap);
    bool measure(Gdiplus::GpGraphics* graphics, const std::u16string& text, Gdiplus::GpFontFamily*& family,
                 Gdiplus::GpFont*& font, Gdiplus::GpStringFormat*& format, Gdiplus::RectF& box);

    std::vector<Gdiplus::GpPoint> points_;
    ZPoint current_;
    Gdiplus::GpPen* pen_ = nullptr;
    Gdiplus::GpSolidFill* brush_ = nullptr;
    std::u16string fontName_ = u"Arial";
    float fontSize_ = 12.0f;
    int fontStyle_ = 0;
    Gdiplus::Unit fontUnit_ = Gdiplus::UnitPixel;
    Gdiplus::GpPath* clipPath_ = nullptr;
    // The text being measured or drawn, in UTF-16.
    std::u16string text_;
    // Where each drawing operation keeps the clip it brings back afterwards.
    Gdiplus::GpRegion* previousClip_ = nullptr;
    // The attributes of the keyed and of the faded copies, made at their first use and set for
    // each copy.
    Gdiplus::GpImageAttributes* keyAttributes_ = nullptr;
    Gdiplus::GpImageAttributes* alphaAttributes_ = nullptr;
};
