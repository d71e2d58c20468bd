// What a window manager says of a top-level window.
#pragma once

#include <X11/Xlib.h>

namespace lx62::x11 {

// The window's ICCCM WM_STATE (NormalState, IconicState when minimised); WithdrawnState when no
// window manager set one.
long wmState(Display* display, Window window);

} // namespace lx62::x11
