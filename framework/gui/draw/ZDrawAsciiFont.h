// Text layer drawn from a bitmap font laid out as a grid of 16 rows: the glyph of byte c stands
// in column c / 16 and row c mod 16.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

class ZBitmap;
class ZCanvas;

struct ZAsciiFontStyle
{
    // 0 none, 1 bitmap font.
    int kind = 0;
    ZBitmap* bitmap = nullptr;
    int glyphWidth = 0;
    int glyphHeight = 0;
    // As in ZFontStyle.
    int alignment = 0;
    // The top-left of the glyph of code 0.
    ZPoint source;
};

class ZDrawAsciiFont
{
public:
    ZDrawAsciiFont() = default;
    virtual ~ZDrawAsciiFont() = default;

    virtual void setAsciiFontBitmap(ZBitmap* bitmap, int glyphWidth, int glyphHeight, int alignment,
                                    const ZPoint& source);
    virtual void setDisabledAsciiFontBitmap(ZBitmap* bitmap, int glyphWidth, int glyphHeight, int alignment,
                                            const ZPoint& source);
    virtual void setAsciiFontStyle(const ZAsciiFontStyle& style);
    virtual void setDisabledAsciiFontStyle(const ZAsciiFontStyle& style);
    virtual void getAsciiFontStyle(ZAsciiFontStyle& out) const;
    virtual void getDisabledAsciiFontStyle(ZAsciiFontStyle& out) const;
    virtual void setAsciiFontKindNone();
    virtual void setAsciiFontKindBitmap();
    virtual void setDisabledAsciiFontKindNone();
    virtual void setDisabledAsciiFontKindBitmap();
    virtual void drawAsciiFontText(ZCanvas& canvas, const ZRect& rect, const char* text);
    virtual void drawDisabledAsciiFontText(ZCanvas& canvas, const ZRect& rect, const char* text);

private:
    static void draw(const ZAsciiFontStyle& style, ZCanvas& canvas, const ZRect& rect, const char* text);

    ZAsciiFontStyle styles_[2];
};
