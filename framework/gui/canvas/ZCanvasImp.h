// A platform drawing surface. Positions are the surface's own pixels; ZCanvas adds its origin
// before they arrive here.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>

class ZBitmapImp;

class ZCanvasImp
{
public:
    virtual ~ZCanvasImp() = default;
    // A new off-screen surface of the rectangle's width and height, owned by the caller.
    virtual ZCanvasImp* createOffscreen(const ZRect& size) = 0;
    virtual void saveState() = 0;
    virtual void restoreState() = 0;
    virtual void setClipRect(const ZRect& rect) = 0;
    virtual void setClipEllipse(const ZRect& rect) = 0;
    virtual void resetClip() = 0;
    virtual void erase(const ZRect& rect) = 0;
    virtual void setColor(const ZColor& color, uint8_t alpha) = 0;
    virtual void setLineWidth(int width) = 0;
    // 0 solid, 1 dashed.
    virtual void setLineStyle(int style) = 0;
    virtual void moveTo(const ZPoint& point) = 0;
    virtual void lineTo(const ZPoint& point) = 0;
    virtual void frameRect(const ZRect& rect) = 0;
    virtual void fillRect(const ZRect& rect) = 0;
    virtual void framePolygon(const ZPoint* points, int count) = 0;
    virtual void fillPolygon(const ZPoint* points, int count) = 0;
    // Style bits: 1 bold, 2 italic, 4 underlined.
    virtual void setFont(const char* name, int pixelSize, int style) = 0;
    virtual void setStandardFont(int sizeIndex, int style) = 0;
    virtual int getFontSize() = 0;
    virtual int getTextWidth(const char* text) = 0;
    // Alignment bits: 1 left, 2 centred, 4 right; 8 top, 16 middle, 32 bottom.
    virtual void drawText(const char* text, const ZRect& rect, int alignment) = 0;
    virtual void drawCanvasPlain(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint) = 0;
    virtual void drawCanvasKeyed(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint,
                                 const ZColor& key) = 0;
    virtual void drawCanvasAlpha(ZCanvasImp* source, const ZRect& destination, const ZPoint& sourcePoint,
                                 uint8_t alpha) = 0;
    virtual void drawCanvasStretched(ZCanvasImp* source, const ZRect& destination,
                                     const ZRect& sourceRect) = 0;
    virtual void drawBitmapPlain(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint) = 0;
    virtual void drawBitmapKeyed(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                                 const ZColor& key) = 0;
    virtual void drawBitmapAlpha(ZBitmapImp* bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                                 uint8_t alpha) = 0;
    virtual void drawBitmapStretched(ZBitmapImp* bitmap, const ZRect& destination,
                                     const ZRect& sourceRect) = 0;
};
