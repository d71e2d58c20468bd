// Text layer of a control in a system font: a standard size (index 0 to 4 of "Arial") or a named
// font, with a second record for the disabled look.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

class ZCanvas;

struct ZTextStyle
{
    // 0 none, 1 standard font size, 2 named font.
    int kind = 0;
    ZColor color;
    // ZCanvas::drawText bits: 1 left, 2 centred, 4 right; 8 top, 16 middle, 32 bottom.
    int alignment = 0;
    int sizeIndex = 0;
    char fontName[256] = {};
    int fontSize = 0;
    // 1 bold, 2 italic, 4 underlined.
    int fontStyle = 0;
};

class ZDrawText
{
public:
    ZDrawText() = default;
    virtual ~ZDrawText() = default;

    virtual void setTextStandardFont(const ZColor& color, int alignment, int sizeIndex, int style);
    virtual void setDisabledTextStandardFont(const ZColor& color, int alignment, int sizeIndex, int style);
    // The name is cut at 255 bytes.
    virtual void setTextFont(const ZColor& color, int alignment, const char* name, int size, int style);
    virtual void setDisabledTextFont(const ZColor& color, int alignment, const char* name, int size,
                                     int style);
    virtual void setTextStyle(const ZTextStyle& style);
    virtual void setDisabledTextStyle(const ZTextStyle& style);
    virtual void getTextStyle(ZTextStyle& out) const;
    virtual void getDisabledTextStyle(ZTextStyle& out) const;
    virtual void setTextKindNone();
    virtual void setTextKindStandardFont();
    virtual void setTextKindFont();
    virtual void setDisabledTextKindNone();
    virtual void setDisabledTextKindStandardFont();
    virtual void setDisabledTextKindFont();
    virtual void drawStyledText(ZCanvas& canvas, const ZRect& rect, const char* text);
    virtual void drawDisabledStyledText(ZCanvas& canvas, const ZRect& rect, const char* text);

private:
    static void standard(ZTextStyle& s, const ZColor& color, int alignment, int sizeIndex, int style);
    static void named(ZTextStyle& s, const ZColor& color, int alignment, const char* name, int size,
                      int style);
    static void draw(const ZTextStyle& style, ZCanvas& canvas, const ZRect& rect, const char* text);

    ZTextStyle styles_[2];
};
