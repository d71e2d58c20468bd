// Inside the GDI and GDI+ layers: plain copies between cairo image surfaces, straight through
// pixman with a pixman image kept on each surface. cairo 1.16 wraps the source's pixels in a new
// pixman image for every paint of a surface pattern (two allocations); editors copy an image per
// character of a bitmap font and per control they redraw, so a repaint would allocate hundreds
// of times for nothing. Any thread.
#pragma once

#include "platform/gdiplus/Gdi.h"

#include <cairo.h>

#include <cstddef>
#include <cstdint>

namespace lx62::gdi {

enum class CopyMode
{
    Source, // the target's pixels become the source's
    Over,   // the source is laid over the target by its alpha
};

// Copies the source's pixels from (sx, sy) on to the target's rectangle (x, y, width, height),
// both in surface pixels. False, with nothing drawn, when this way cannot: a surface that is
// not an image of 32-bit pixels, the same surface on both sides, or a source rectangle reaching
// past the source (the caller then draws through cairo). The caller has clipped the target
// rectangle to the target.
bool copyPixels(cairo_surface_t* source, int sx, int sy, cairo_surface_t* target, int x, int y, int width,
                int height, CopyMode mode);

// Whether fillRects can write into the surface: an image of 32-bit pixels.
bool fillable(cairo_surface_t* target);
// Sets the pixels of the rectangles (surface pixels, inside the surface) to `pixel`.
void fillRects(cairo_surface_t* target, const RECT* rects, size_t count, uint32_t pixel);

} // namespace lx62::gdi
