#include "platform/x11/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

namespace lx62::x11 {

long wmState(Display* display, Window window)
{
    const Atom wmStateAtom = XInternAtom(display, "WM_STATE", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    long state = WithdrawnState;
    if (window && XGetWindowProperty(display, window, wmStateAtom, 0, 2, False, wmStateAtom, &type, &format, &count,
                                     &after, &data) == Success &&
        data) {
        if (format == 32 && count >= 1) {
            state = reinterpret_cast<long*>(data)[0];
        }
        XFree(data);
    }
    return state;
}

FrameExtents frameExtents(Display* display, Window window, Window frame)
{
    FrameExtents extents;
    if (!window || window == frame) {
        return extents;
    }
    const Atom extentsAtom = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
    Atom type = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (XGetWindowProperty(display, window, extentsAtom, 0, 4, False, XA_CARDINAL, &type, &format, &count, &after,
                           &data) == Success &&
        data) {
        const bool declared = format == 32 && count == 4;
        if (declared) {
            const long* sides = reinterpret_cast<long*>(data);
            extents = {int(sides[0]), int(sides[1]), int(sides[2]), int(sides[3])};
        }
        XFree(data);
        if (declared) {
            return extents;
        }
    }
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(display, window, frame, 0, 0, &x, &y, &child)) {
        extents = {x, x, y, x};
    }
    return extents;
}

} // namespace lx62::x11
