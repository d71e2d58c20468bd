// Text layer drawn from a bitmap font whose glyphs are stacked vertically in the order of a
// character map; a character missing from the map shows glyph 0.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

class ZBitmap;
class ZCanvas;

struct ZFontStyle
{
    // 0 none, 1 bitmap font.
    int kind = 0;
    ZBitmap* bitmap = nullptr;
    char characterMap[256] = {};
    int glyphWidth = 0;
    int glyphHeight = 0;
    // Bit 1 left, else 2 centred, else right; bit 8 top, else 16 middle, else bottom.
    int alignment = 0;
    // The top-left of glyph 0.
    ZPoint source;
};

class ZDrawFont
{
public:
    ZDrawFont() = default;
    virtual ~ZDrawFont() = default;

    // The map is cut at 255 characters.
    virtual void setFontBitmap(ZBitmap* bitmap, const char* characterMap, int glyphWidth, int glyphHeight,
                               int alignment, const ZPoint& source);
    virtual void setDisabledFontBitmap(ZBitmap* bitmap, const char* characterMap, int glyphWidth,
                                       int glyphHeight, int alignment, const ZPoint& source);
    virtual void setFontStyle(const ZFontStyle& style);
    virtual void setDisabledFontStyle(const ZFontStyle& style);
    virtual void getFontStyle(ZFontStyle& out) const;
    virtual void getDisabledFontStyle(ZFontStyle& out) const;
    virtual void setFontKindNone();
    virtual void setFontKindBitmap();
    virtual void setDisabledFontKindNone();
    virtual void setDisabledFontKindBitmap();
    virtual void drawFontText(ZCanvas& canvas, const ZRect& rect, const char* text);
    virtual void drawDisabledFontText(ZCanvas& canvas, const ZRect& rect, const char* text);

private:
    static void fill(ZFontStyle& s, ZBitmap* bitmap, const char* characterMap, int glyphWidth,
                     int glyphHeight, int alignment, const ZPoint& source);
    static void draw(const ZFontStyle& style, ZCanvas& canvas, const ZRect& rect, const char* text);

    ZFontStyle styles_[2];
};
