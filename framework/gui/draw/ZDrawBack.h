// Background layer of a control: a bitmap area, an opaque colour or a translucent colour, with a
// second record for the disabled look. Bitmaps belong to the editor's cache.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>

class ZBitmap;
class ZCanvas;

struct ZBackStyle
{
    // 0 none, 1 bitmap, 2 opaque colour, 3 translucent colour.
    int kind = 0;
    ZBitmap* bitmap = nullptr;
    ZPoint source;
    ZColor color;
    uint8_t alpha = 0;
};

class ZDrawBack
{
public:
    ZDrawBack() = default;
    virtual ~ZDrawBack() = default;

    virtual void setBackBitmap(ZBitmap* bitmap, const ZPoint& source);
    virtual void setDisabledBackBitmap(ZBitmap* bitmap, const ZPoint& source);
    virtual void setBackColor(const ZColor& color);
    virtual void setDisabledBackColor(const ZColor& color);
    virtual void setBackColorAlpha(const ZColor& color, uint8_t alpha);
    virtual void setDisabledBackColorAlpha(const ZColor& color, uint8_t alpha);
    virtual void setBackStyle(const ZBackStyle& style);
    virtual void setDisabledBackStyle(const ZBackStyle& style);
    virtual void getBackStyle(ZBackStyle& out) const;
    virtual void getDisabledBackStyle(ZBackStyle& out) const;
    virtual void setBackKindNone();
    virtual void setBackKindBitmap();
    virtual void setBackKindColor();
    virtual void setBackKindColorAlpha();
    virtual void setDisabledBackKindNone();
    virtual void setDisabledBackKindBitmap();
    virtual void setDisabledBackKindColor();
    virtual void setDisabledBackKindColorAlpha();
    virtual void drawBack(ZCanvas& canvas, const ZRect& rect);
    virtual void drawDisabledBack(ZCanvas& canvas, const ZRect& rect);

private:
    static void draw(const ZBackStyle& style, ZCanvas& canvas, const ZRect& rect);

    ZBackStyle styles_[2];
};
