#include "platform/x11/WindowState.h"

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

} // namespace lx62::x11
