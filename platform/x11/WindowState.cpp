#include "platform/x11/WindowState.h"

#include <X11/Xatom.h>
#include <X11/Xutil.h>

#include <vector>

namespace lx62::x11 {

namespace {

// Up to `most` 32-bit items of the window's property of that name and type; fewer (none) when it
// holds fewer or another format.
std::vector<long> longItems(Display* display, Window window, Atom name, Atom type, long most)
{
    std::vector<long> items;
    Atom actualType = 0;
    int format = 0;
    unsigned long count = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    if (window && XGetWindowProperty(display, window, name, 0, most, False, type, &actualType, &format, &count,
                                     &after, &data) == Success &&
        data) {
        if (format == 32) {
            const long* values = reinterpret_cast<long*>(data);
            items.assign(values, values + count);
        }
        XFree(data);
    }
    return items;
}

} // namespace

long wmState(Display* display, Window window)
{
    const Atom wmStateAtom = XInternAtom(display, "WM_STATE", False);
    const std::vector<long> state = longItems(display, window, wmStateAtom, wmStateAtom, 2);
    return state.empty() ? WithdrawnState : state.front();
}

Window topLevelOf(Display* display, Window window)
{
    for (Window at = window; at;) {
        Window root = 0;
        Window parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;
        if (!XQueryTree(display, at, &root, &parent, &children, &count)) {
            return 0;
        }
        if (children) {
            XFree(children);
        }
        if (parent == root) {
            return at;
        }
        at = parent;
    }
    return 0;
}

FrameExtents frameExtents(Display* display, Window window, Window frame)
{
    if (!window || window == frame) {
        return {};
    }
    const std::vector<long> sides =
        longItems(display, window, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 4);
    if (sides.size() == 4) {
        return {int(sides[0]), int(sides[1]), int(sides[2]), int(sides[3])};
    }
    int x = 0;
    int y = 0;
    ::Window child = 0;
    if (XTranslateCoordinates(display, window, frame, 0, 0, &x, &y, &child)) {
        return {x, x, y, x};
    }
    return {};
}

} // namespace lx62::x11
