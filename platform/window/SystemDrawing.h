// Inside the window layer: how the system's own windows (edit fields, menus) draw text and
// fills, through GDI+ on the window's device context.
#pragma once

#include "platform/window/Window.h"

#include <string>
#include <string_view>

namespace lx62::window::detail {

struct TextFont
{
    std::u16string face = u"Arial";
    double pixels = 12.0; // em size
    bool bold = false;
};

// The font a GDI font stands for: a positive height is the cell height, a negative one the
// character (em) height, 0 the default 12 px.
TextFont fontOf(HFONT font);
// Advance of one line of text in pixels, trailing spaces included.
double textWidth(const TextFont& font, std::u16string_view text);
// Ascent plus descent in pixels.
double lineHeight(const TextFont& font);
// The text with its glyphs starting at x and the line's top at y, clipped to `clip`.
void drawText(HDC dc, const TextFont& font, std::u16string_view text, double x, double y, COLORREF colour,
              const RECT& clip);
void fillRect(HDC dc, const RECT& rect, COLORREF colour);
void drawLine(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour);

} // namespace lx62::window::detail
