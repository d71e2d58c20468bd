// What a window manager says of a top-level window.
#pragma once

#include <X11/Xlib.h>

namespace lx62::x11 {

// The window's ICCCM WM_STATE (NormalState, IconicState when minimised); WithdrawnState when no
// window manager set one.
long wmState(Display* display, Window window);

// The child of the root that holds `window`: the frame a window manager put round it, or the
// window itself without one; 0 for a window that is gone.
Window topLevelOf(Display* display, Window window);

// The widths a window manager's frame adds round a window on each side.
struct FrameExtents
{
    int left = 0;
    int right = 0;
    int top = 0;
    int bottom = 0;
};

// The frame round `window` as its window manager declares it (_NET_FRAME_EXTENTS); else what the
// window's place inside `frame`, its top-level ancestor, shows (the bottom as wide as the sides).
// Read from the declaration, the extents hold while the window manager is still resizing the frame
// and the window one after the other.
FrameExtents frameExtents(Display* display, Window window, Window frame);

} // namespace lx62::x11
