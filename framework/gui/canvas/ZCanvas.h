// The drawing surface every pane draws through: a platform-neutral front over a ZCanvasImp.
//
// The front adds its origin to every position it passes on (except erase), marks itself dirty
// when something is drawn, keeps a transparent (key) colour, chooses keyed or plain copies for
// sources marked transparent, and skips copies into empty rectangles. GUI thread only.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>

class ZBitmap;
class ZCanvasImp;

class ZCanvas
{
public:
    ZCanvas() = default;
    // Leaves the implementation alone: the subclasses decide who owns it.
    virtual ~ZCanvas() = default;
    ZCanvas(const ZCanvas&) = delete;
    ZCanvas& operator=(const ZCanvas&) = delete;

    virtual bool isOffscreen() const = 0;
    virtual ZCanvasImp* getImp() const = 0;
    virtual ZCanvasImp* createOffscreenImp(const ZRect& size) = 0;

    virtual void setOrigin(const ZPoint& origin);
    virtual void getOrigin(ZPoint& out) const;
    virtual void removeOrigin(ZPoint& point) const;
    virtual void applyOrigin(ZPoint& point) const;
    virtual void removeOrigin(ZRect& rect) const;
    virtual void applyOrigin(ZRect& rect) const;
    virtual void setDirty(bool dirty);
    virtual bool isDirty() const;
    // Also turns transparency on.
    virtual void setTransparentColor(const ZColor& color);
    virtual void getTransparentColor(ZColor& out) const;
    virtual void setTransparent(bool transparent);
    virtual bool isTransparent() const;

    virtual void saveState();
    virtual void restoreState();
    virtual void setClipRect(const ZRect& rect);
    virtual void setClipEllipse(const ZRect& rect);
    virtual void resetClip();
    // From now on every clip rectangle is cut to `area` (placed by the origin as it stands), and
    // a reset clips to it: panes drawn again over part of a picture stay inside that part. An
    // empty rectangle lifts the limit. An ellipse is not cut (it lies inside the pane that sets it).
    void setClipLimit(const ZRect& area);
    // In the implementation's own pixels: the origin is not applied.
    virtual void erase(const ZRect& rect);
    virtual void setColor(const ZColor& color, uint8_t alpha);
    virtual void setLineWidth(int width);
    virtual void setLineStyle(int style);
    virtual void moveTo(int x, int y);
    virtual void moveTo(const ZPoint& point);
    virtual void lineTo(int x, int y);
    virtual void lineTo(const ZPoint& point);
    virtual void frameRect(const ZRect& rect);
    virtual void fillRect(const ZRect& rect);
    // The points are offset in place for the call and put back before returning.
    virtual void framePolygon(ZPoint* points, int count);
    virtual void fillPolygon(ZPoint* points, int count);
    virtual void setFont(const char* name, int pixelSize, int style);
    virtual void setStandardFont(int sizeIndex, int style);
    virtual int getFontSize();
    virtual int getTextWidth(const char* text);
    virtual void drawText(const char* text, const ZRect& rect, int alignment);

    // Keyed with the source's colour when the source is transparent, plain otherwise.
    virtual void drawCanvas(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint);
    virtual void drawCanvasPlain(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint);
    virtual void drawCanvasKeyed(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint,
                                 const ZColor& key);
    virtual void drawCanvasAlpha(const ZCanvas& source, const ZRect& destination, const ZPoint& sourcePoint,
                                 uint8_t alpha);
    virtual void drawCanvasStretched(const ZCanvas& source, const ZRect& destination,
                                     const ZRect& sourceRect);
    virtual void drawBitmap(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint);
    virtual void drawBitmapPlain(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint);
    virtual void drawBitmapKeyed(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                                 const ZColor& key);
    virtual void drawBitmapAlpha(ZBitmap& bitmap, const ZRect& destination, const ZPoint& sourcePoint,
                                 uint8_t alpha);
    virtual void drawBitmapStretched(ZBitmap& bitmap, const ZRect& destination, const ZRect& sourceRect);

protected:
    ZPoint origin_;
    bool dirty_ = false;
    ZColor transparentColor_{255, 0, 255};
    bool transparent_ = false;
    ZCanvasImp* imp_ = nullptr;

private:
    ZRect limit_; // in the implementation's pixels; empty: none
};
