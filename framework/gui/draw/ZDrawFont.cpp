#include "framework/gui/draw/ZDrawFont.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/draw/GlyphLayout.h"

#include <cstring>

void ZDrawFont::fill(ZFontStyle& s, ZBitmap* bitmap, const char* characterMap, int glyphWidth,
                     int glyphHeight, int alignment, const ZPoint& source)
{
    s.kind = 1;
    s.bitmap = bitmap;
    std::strncpy(s.characterMap, characterMap ? characterMap : "", sizeof s.characterMap - 1);
    s.characterMap[sizeof s.characterMap - 1] = 0;
    s.glyphWidth = glyphWidth;
    s.glyphHeight = glyphHeight;
    s.alignment = alignment;
    s.source = source;
}

void ZDrawFont::setFontBitmap(ZBitmap* bitmap, const char* characterMap, int glyphWidth, int glyphHeight,
                              int alignment, const ZPoint& source)
{
    fill(styles_[0], bitmap, characterMap, glyphWidth, glyphHeight, alignment, source);
}

void ZDrawFont::setDisabledFontBitmap(ZBitmap* bitmap, const char* characterMap, int glyphWidth,
                                      int glyphHeight, int alignment, const ZPoint& source)
{
    fill(styles_[1], bitmap, characterMap, glyphWidth, glyphHeight, alignment, source);
}

void ZDrawFont::setFontStyle(const ZFontStyle& style)
{
    styles_[0] = style;
}

void ZDrawFont::setDisabledFontStyle(const ZFontStyle& style)
{
    styles_[1] = style;
}

void ZDrawFont::getFontStyle(ZFontStyle& out) const
{
    out = styles_[0];
}

void ZDrawFont::getDisabledFontStyle(ZFontStyle& out) const
{
    out = styles_[1];
}

void ZDrawFont::setFontKindNone()
{
    styles_[0].kind = 0;
}

void ZDrawFont::setFontKindBitmap()
{
    styles_[0].kind = 1;
}

void ZDrawFont::setDisabledFontKindNone()
{
    styles_[1].kind = 0;
}

void ZDrawFont::setDisabledFontKindBitmap()
{
    styles_[1].kind = 1;
}

void ZDrawFont::draw(const ZFontStyle& style, ZCanvas& canvas, const ZRect& rect, const char* text)
{
    if (style.kind != 1 || !style.bitmap || !text) {
        return;
    }
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    const int32_t w = style.glyphWidth;
    const int32_t h = style.glyphHeight;
    const ZPoint start = glyphStart(rect, n, w, h, style.alignment);
    ZRect cell{start.x, start.y, start.x + w, start.y + h};
    const size_t mapLength = std::strlen(style.characterMap);
    for (int32_t i = 0; i < n; ++i) {
        const void* found = std::memchr(style.characterMap, text[i], mapLength);
        const int32_t glyph =
            found ? static_cast<int32_t>(static_cast<const char*>(found) - style.characterMap) : 0;
        canvas.drawBitmap(*style.bitmap, cell, ZPoint{style.source.x, style.source.y + glyph * h});
        cell.left += w;
        cell.right += w;
    }
}

void ZDrawFont::drawFontText(ZCanvas& canvas, const ZRect& rect, const char* text)
{
    draw(styles_[0], canvas, rect, text);
}

void ZDrawFont::drawDisabledFontText(ZCanvas& canvas, const ZRect& rect, const char* text)
{
    draw(styles_[1], canvas, rect, text);
}
