// Where the first glyph of a bitmap-font text goes: the text's n glyphs of w x h pixels, aligned
// in the rectangle (bit 1 left, else 2 centred, else right; bit 8 top, else 16 middle, else
// bottom). Integer arithmetic, halving toward zero; nothing keeps the glyphs inside the rectangle.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>

inline ZPoint glyphStart(const ZRect& rect, int32_t count, int32_t width, int32_t height, int alignment)
{
    const int32_t total = count * width;
    ZPoint start;
    if (alignment & 1) {
        start.x = rect.left;
    } else if (alignment & 2) {
        start.x = (rect.left + rect.right - total) / 2;
    } else {
        start.x = rect.right - total;
    }
    if (alignment & 8) {
        start.y = rect.top;
    } else if (alignment & 16) {
        start.y = (rect.top + rect.bottom - height) / 2;
    } else {
        start.y = rect.bottom - height;
    }
    return start;
}
