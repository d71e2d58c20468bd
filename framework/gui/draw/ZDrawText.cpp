#include "framework/gui/draw/ZDrawText.h"

#include "framework/gui/canvas/ZCanvas.h"

#include <cstring>

void ZDrawText::standard(ZTextStyle& s, const ZColor& color, int alignment, int sizeIndex, int style)
{
    s.kind = 1;
    s.color = color;
    s.alignment = alignment;
    s.sizeIndex = sizeIndex;
    s.fontStyle = style;
}

void ZDrawText::named(ZTextStyle& s, const ZColor& color, int alignment, const char* name, int size,
                      int style)
{
    s.kind = 2;
    s.color = color;
    s.alignment = alignment;
    std::strncpy(s.fontName, name ? name : "", sizeof s.fontName - 1);
    s.fontName[sizeof s.fontName - 1] = 0;
    s.fontSize = size;
    s.fontStyle = style;
}

void ZDrawText::setTextStandardFont(const ZColor& color, int alignment, int sizeIndex, int style)
{
    standard(styles_[0], color, alignment, sizeIndex, style);
}

void ZDrawText::setDisabledTextStandardFont(const ZColor& color, int alignment, int sizeIndex, int style)
{
    standard(styles_[1], color, alignment, sizeIndex, style);
}

void ZDrawText::setTextFont(const ZColor& color, int alignment, const char* name, int size, int style)
{
    named(styles_[0], color, alignment, name, size, style);
}

void ZDrawText::setDisabledTextFont(const ZColor& color, int alignment, const char* name, int size, int style)
{
    named(styles_[1], color, alignment, name, size, style);
}

void ZDrawText::setTextStyle(const ZTextStyle& style)
{
    styles_[0] = style;
}

void ZDrawText::setDisabledTextStyle(const ZTextStyle& style)
{
    styles_[1] = style;
}

void ZDrawText::getTextStyle(ZTextStyle& out) const
{
    out = styles_[0];
}

void ZDrawText::getDisabledTextStyle(ZTextStyle& out) const
{
    out = styles_[1];
}

void ZDrawText::setTextKindNone()
{
    styles_[0].kind = 0;
}

void ZDrawText::setTextKindStandardFont()
{
    styles_[0].kind = 1;
}

void ZDrawText::setTextKindFont()
{
    styles_[0].kind = 2;
}

void ZDrawText::setDisabledTextKindNone()
{
    styles_[1].kind = 0;
}

void ZDrawText::setDisabledTextKindStandardFont()
{
    styles_[1].kind = 1;
}

void ZDrawText::setDisabledTextKindFont()
{
    styles_[1].kind = 2;
}

void ZDrawText::draw(const ZTextStyle& style, ZCanvas& canvas, const ZRect& rect, const char* text)
{
    if (style.kind == 1) {
        canvas.setColor(style.color, 255);
        canvas.setStandardFont(style.sizeIndex, style.fontStyle);
    } else if (style.kind == 2) {
        canvas.setColor(style.color, 255);
        canvas.setFont(style.fontName, style.fontSize, style.fontStyle);
    } else {
        return;
    }
    canvas.drawText(text ? text : "", rect, style.alignment);
}

void ZDrawText::drawStyledText(ZCanvas& canvas, const ZRect& rect, const char* text)
{
    draw(styles_[0], canvas, rect, text);
}

void ZDrawText::drawDisabledStyledText(ZCanvas& canvas, const ZRect& rect, const char* text)
{
    draw(styles_[1], canvas, rect, text);
}
