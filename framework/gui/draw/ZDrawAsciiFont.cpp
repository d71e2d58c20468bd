#include "framework/gui/draw/ZDrawAsciiFont.h"

#include "framework/gui/canvas/ZCanvas.h"
#include "framework/gui/draw/GlyphLayout.h"

#include <cstring>

void ZDrawAsciiFont::setAsciiFontBitmap(ZBitmap* bitmap, int glyphWidth, int glyphHeight, int alignment,
                                        const ZPoint& source)
{
    styles_[0] = ZAsciiFontStyle{1, bitmap, glyphWidth, glyphHeight, alignment, source};
}

void ZDrawAsciiFont::setDisabledAsciiFontBitmap(ZBitmap* bitmap, int glyphWidth, int glyphHeight,
                                                int alignment, const ZPoint& source)
{
    styles_[1] = ZAsciiFontStyle{1, bitmap, glyphWidth, glyphHeight, alignment, source};
}

void ZDrawAsciiFont::setAsciiFontStyle(const ZAsciiFontStyle& style)
{
    styles_[0] = style;
}

void ZDrawAsciiFont::setDisabledAsciiFontStyle(const ZAsciiFontStyle& style)
{
    styles_[1] = style;
}

void ZDrawAsciiFont::getAsciiFontStyle(ZAsciiFontStyle& out) const
{
    out = styles_[0];
}

void ZDrawAsciiFont::getDisabledAsciiFontStyle(ZAsciiFontStyle& out) const
{
    out = styles_[1];
}

void ZDrawAsciiFont::setAsciiFontKindNone()
{
    styles_[0].kind = 0;
}

void ZDrawAsciiFont::setAsciiFontKindBitmap()
{
    styles_[0].kind = 1;
}

void ZDrawAsciiFont::setDisabledAsciiFontKindNone()
{
    styles_[1].kind = 0;
}

void ZDrawAsciiFont::setDisabledAsciiFontKindBitmap()
{
    styles_[1].kind = 1;
}

void ZDrawAsciiFont::draw(const ZAsciiFontStyle& style, ZCanvas& canvas, const ZRect& rect, const char* text)
{
    if (style.kind != 1 || !style.bitmap || !text) {
        return;
    }
    const int32_t n = static_cast<int32_t>(std::strlen(text));
    const int32_t w = style.glyphWidth;
    const int32_t h = style.glyphHeight;
    const ZPoint start = glyphStart(rect, n, w, h, style.alignment);
    ZRect cell{start.x, start.y, start.x + w, start.y + h};
    for (int32_t i = 0; i < n; ++i) {
        const int32_t c = static_cast<unsigned char>(text[i]);
        canvas.drawBitmap(*style.bitmap, cell,
                          ZPoint{style.source.x + (c / 16) * w, style.source.y + (c % 16) * h});
        cell.left += w;
        cell.right += w;
    }
}

void ZDrawAsciiFont::drawAsciiFontText(ZCanvas& canvas, const ZRect& rect, const char* text)
{
    draw(styles_[0], canvas, rect, text);
}

void ZDrawAsciiFont::drawDisabledAsciiFontText(ZCanvas& canvas, const ZRect& rect, const char* text)
{
    draw(styles_[1], canvas, rect, text);
}
