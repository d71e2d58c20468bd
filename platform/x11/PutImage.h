// Shows a cairo image in an X drawable with plain Xlib requests.
#pragma once

#include <X11/Xlib.h>
#include <cairo.h>

namespace lx62::x11 {

// Whether putImage can show pictures on the display's default visual (a true-colour one).
bool showsPictures(Display* display);

// Puts the area (x, y, width, height) of an RGB24 or ARGB32 image at the same place of `target`, a
// drawable of the display's default visual; the area is cut to the image. False when the image or the
// visual does not suit, or the area is empty.
bool putImage(Display* display, Drawable target, cairo_surface_t* image, int x, int y, int width, int height);

} // namespace lx62::x11
