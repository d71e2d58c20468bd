#include "platform/window/X11Display.h"

#include "platform/text/Text.h"
#include "platform/window/DesktopState.h"

#include <cairo-xlib.h>
#include <cairo.h>
#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <map>

namespace lx62::window {

namespace {

int virtualKey(KeySym sym)
{
    if (sym >= XK_a && sym <= XK_z) {
        return static_cast<int>('A' + (sym - XK_a));
    }
    if (sym >= XK_A && sym <= XK_Z) {
        return static_cast<int>('A' + (sym - XK_A));
    }
    if (sym >= XK_0 && sym <= XK_9) {
        return static_cast<int>('0' + (sym - XK_0));
    }
    if (sym >= XK_KP_0 && sym <= XK_KP_9) {
        return static_cast<int>(0x60 + (sym - XK_KP_0));
    }
    if (sym >= XK_F1 && sym <= XK_F12) {
        return static_cast<int>(VK_F1 + (sym - XK_F1));
    }
    switch (sym) {
    case XK_Return:
    case XK_KP_Enter:
        return VK_RETURN;
    case XK_Escape:
        return VK_ESCAPE;
    case XK_BackSpace:
        return VK_BACK;
    case XK_Tab:
        return VK_TAB;
    case XK_space:
        return VK_SPACE;
    case XK_Shift_L:
    case XK_Shift_R:
        return VK_SHIFT;
    case XK_Control_L:
    case XK_Control_R:
        return VK_CONTROL;
    case XK_Alt_L:
    case XK_Alt_R:
        return VK_MENU;
    case XK_Left:
        return VK_LEFT;
    case XK_Right:
        return VK_RIGHT;
    case XK_Up:
        return VK_UP;
    case XK_Down:
        return VK_DOWN;
    case XK_Home:
        return VK_HOME;
    case XK_End:
        return VK_END;
    case XK_Prior:
        return VK_PRIOR;
    case XK_Next:
        return VK_NEXT;
    case XK_Delete:
        return VK_DELETE;
    case XK_Insert:
        return VK_INSERT;
    case XK_period:
        return 0xBE;
    case XK_comma:
        return 0xBC;
    case XK_minus:
        return 0xBD;
    case XK_plus:
    case XK_equal:
        return 0xBB;
    case XK_KP_Decimal:
        return 0x6E;
    case XK_KP_Subtract:
        return 0x6D;
    case XK_KP_Add:
        return 0x6B;
    default:
        return 0;
    }
}

unsigned int cursorFontShape(uintptr_t id)
{
    switch (id) {
    case 32513:
        return XC_xterm;
    case 32514:
        return XC_watch;
    case 32515:
        return XC_crosshair;
    case 32642:
    case 32643:
        return XC_sizing;
    case 32644:
        return XC_sb_h_double_arrow;
    case 32645:
        return XC_sb_v_double_arrow;
    case 32646:
        return XC_fleur;
    case 32648:
        return XC_X_cursor;
    case 32649:
        return XC_hand2;
    default:
        return XC_left_ptr;
    }
}

} // namespace

struct X11Display::Impl
{
    Display* display = nullptr;
    Atom deleteWindow = 0;
    struct Shown
    {
        ::Window window = 0;
        cairo_surface_t* target = nullptr;
        int width = 0;
        int height = 0;
        bool popup = false; // a menu: no frame from the window manager, and it takes the pointer
    };
    std::map<HWND, Shown> shown;
    std::map<HWND, ::Window> embedParents;
    std::map<unsigned int, Cursor> cursors;
    Cursor blank = 0;
    Cursor current = 0;

    HWND windowOf(::Window w) const
    {
        for (const auto& [hwnd, s] : shown) {
            if (s.window == w) {
                return hwnd;
            }
        }
        return nullptr;
    }

    void makeTarget(Shown& s, int width, int height)
    {
        if (s.target) {
            cairo_surface_destroy(s.target);
        }
        s.width = width;
        s.height = height;
        s.target = cairo_xlib_surface_create(display, s.window,
                                             DefaultVisual(display, DefaultScreen(display)), width, height);
    }

    void track(HWND hwnd)
    {
        auto it = shown.find(hwnd);
        if (it == shown.end()) {
            return;
        }
        int x = 0, y = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, it->second.window, DefaultRootWindow(display), 0, 0, &x, &y, &child);
        Desktop::instance().displayMoved(hwnd, x, y);
    }
};

X11Display::X11Display() : impl_(std::make_unique<Impl>()) {}

X11Display::~X11Display()
{
    if (!impl_->display) {
        return;
    }
    if (Desktop::instance().display() == this) {
        Desktop::instance().attachDisplay(nullptr);
    }
    for (auto& [hwnd, s] : impl_->shown) {
        if (s.target) {
            cairo_surface_destroy(s.target);
        }
        XDestroyWindow(impl_->display, s.window);
    }
    for (auto& [shape, cursor] : impl_->cursors) {
        XFreeCursor(impl_->display, cursor);
    }
    if (impl_->blank) {
        XFreeCursor(impl_->display, impl_->blank);
    }
    XCloseDisplay(impl_->display);
}

bool X11Display::open(std::string& error, const char* name)
{
    impl_->display = XOpenDisplay(name);
    if (!impl_->display) {
        error = "cannot open the X display (is DISPLAY set?)";
        return false;
    }
    impl_->deleteWindow = XInternAtom(impl_->display, "WM_DELETE_WINDOW", False);
    const int screen = DefaultScreen(impl_->display);
    Desktop::instance().setScreenSize(DisplayWidth(impl_->display, screen),
                                      DisplayHeight(impl_->display, screen));
    // An invisible cursor for ShowCursor(FALSE).
    const char none[1] = {0};
    Pixmap empty = XCreateBitmapFromData(impl_->display, DefaultRootWindow(impl_->display), none, 1, 1);
    XColor black{};
    impl_->blank = XCreatePixmapCursor(impl_->display, empty, empty, &black, &black, 0, 0);
    XFreePixmap(impl_->display, empty);
    Desktop::instance().attachDisplay(this);
    return true;
}

void X11Display::embedIn(HWND top, unsigned long parentWindow)
{
    impl_->embedParents[top] = static_cast<::Window>(parentWindow);
}

int X11Display::connectionNumber() const
{
    return impl_->display ? ConnectionNumber(impl_->display) : -1;
}

void X11Display::windowShown(HWND top)
{
    Display* d = impl_->display;
    if (impl_->shown.count(top)) {
        return;
    }
    const int width = std::max(1, top->rect.right - top->rect.left);
    const int height = std::max(1, top->rect.bottom - top->rect.top);
    Impl::Shown s;
    const auto embedded = impl_->embedParents.find(top);
    if (embedded != impl_->embedParents.end()) {
        s.window = XCreateSimpleWindow(d, embedded->second, 0, 0, width, height, 0, 0, 0);
        // No keys: they go on to the host's window, and the host hands them to the editor.
        XSelectInput(d, s.window,
                     ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                         StructureNotifyMask | LeaveWindowMask);
        if (impl_->current) {
            XDefineCursor(d, s.window, impl_->current);
        }
        XMapWindow(d, s.window);
        impl_->makeTarget(s, width, height);
        impl_->shown[top] = s;
        impl_->track(top);
        XFlush(d);
        return;
    }
    s.window =
        XCreateSimpleWindow(d, DefaultRootWindow(d), top->rect.left, top->rect.top, width, height, 0, 0, 0);
    XSelectInput(d, s.window,
                 ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask | KeyPressMask |
                     KeyReleaseMask | StructureNotifyMask | LeaveWindowMask);
    XSetWMProtocols(d, s.window, &impl_->deleteWindow, 1);
    s.popup = (top->style & WS_POPUP) && !(top->style & WS_CAPTION) && top->owner;
    if (s.popup) {
        XSetWindowAttributes attributes{};
        attributes.override_redirect = True;
        XChangeWindowAttributes(d, s.window, CWOverrideRedirect, &attributes);
    }
    const std::string title = lx62::text::utf16ToUtf8(top->text);
    XStoreName(d, s.window, title.c_str());
    XChangeProperty(d, s.window, XInternAtom(d, "_NET_WM_NAME", False), XInternAtom(d, "UTF8_STRING", False),
                    8, PropModeReplace, reinterpret_cast<const unsigned char*>(title.data()),
                    static_cast<int>(title.size()));
    // Fixed size: editors size themselves.
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize | PPosition;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(d, s.window, hints);
    XFree(hints);
    if (impl_->current) {
        XDefineCursor(d, s.window, impl_->current);
    }
    XMapWindow(d, s.window);
    impl_->makeTarget(s, width, height);
    impl_->shown[top] = s;
    XFlush(d);
}

void X11Display::windowHidden(HWND top)
{
    auto it = impl_->shown.find(top);
    if (it == impl_->shown.end()) {
        return;
    }
    if (it->second.target) {
        cairo_surface_destroy(it->second.target);
    }
    XDestroyWindow(impl_->display, it->second.window);
    impl_->shown.erase(it);
    impl_->embedParents.erase(top);
    XFlush(impl_->display);
}

void X11Display::windowChanged(HWND top)
{
    auto it = impl_->shown.find(top);
    if (it == impl_->shown.end()) {
        return;
    }
    const int width = std::max(1, top->rect.right - top->rect.left);
    const int height = std::max(1, top->rect.bottom - top->rect.top);
    XSizeHints* hints = XAllocSizeHints();
    hints->flags = PMinSize | PMaxSize;
    hints->min_width = hints->max_width = width;
    hints->min_height = hints->max_height = height;
    XSetWMNormalHints(impl_->display, it->second.window, hints);
    XFree(hints);
    XResizeWindow(impl_->display, it->second.window, width, height);
    impl_->makeTarget(it->second, width, height);
    present(top, RECT{0, 0, width, height});
}

void X11Display::present(HWND top, const RECT& area)
{
    auto it = impl_->shown.find(top);
    if (it == impl_->shown.end() || !top->surface || area.right <= area.left || area.bottom <= area.top) {
        return;
    }
    cairo_surface_flush(top->surface);
    cairo_t* cr = cairo_create(it->second.target);
    cairo_rectangle(cr, area.left, area.top, area.right - area.left, area.bottom - area.top);
    cairo_clip(cr);
    cairo_set_source_surface(cr, top->surface, 0, 0);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_paint(cr);
    cairo_destroy(cr);
    cairo_surface_flush(it->second.target);
    XFlush(impl_->display);
}

void X11Display::setCursorShape(HCURSOR cursor, bool visible)
{
    Cursor shape = impl_->blank;
    if (visible) {
        const unsigned int font = cursorFontShape(Desktop::cursorId(cursor));
        auto found = impl_->cursors.find(font);
        if (found == impl_->cursors.end()) {
            found = impl_->cursors.emplace(font, XCreateFontCursor(impl_->display, font)).first;
        }
        shape = found->second;
    }
    impl_->current = shape;
    for (auto& [hwnd, s] : impl_->shown) {
        XDefineCursor(impl_->display, s.window, shape);
    }
    XFlush(impl_->display);
}

void X11Display::warpPointer(int x, int y)
{
    XWarpPointer(impl_->display, 0, DefaultRootWindow(impl_->display), 0, 0, 0, 0, x, y);
    XFlush(impl_->display);
}

bool X11Display::processEvents(int timeout)
{
    Display* d = impl_->display;
    if (!XPending(d)) {
        pollfd fd{ConnectionNumber(d), POLLIN, 0};
        const int ready = poll(&fd, 1, timeout);
        if (ready > 0 && (fd.revents & (POLLHUP | POLLERR))) {
            return false;
        }
        if (ready <= 0) {
            return true;
        }
    }
    Desktop& desktop = Desktop::instance();
    while (XPending(d)) {
        XEvent e;
        XNextEvent(d, &e);
        HWND hwnd = impl_->windowOf(e.xany.window);
        if (!hwnd) {
            continue;
        }
        switch (e.type) {
        case Expose:
            present(hwnd, RECT{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                               e.xexpose.y + e.xexpose.height});
            break;
        case ConfigureNotify:
            impl_->track(hwnd);
            break;
        case MapNotify: {
            // A shown menu sees every press, also one outside it, so that such a press ends it.
            const auto it = impl_->shown.find(hwnd);
            if (it != impl_->shown.end() && it->second.popup) {
                XGrabPointer(d, it->second.window, True,
                             ButtonPressMask | ButtonReleaseMask | PointerMotionMask, GrabModeAsync,
                             GrabModeAsync, None, None, CurrentTime);
            }
            break;
        }
        case MotionNotify:
            // An embedded window moves with the host's window without being told.
            if (impl_->embedParents.count(hwnd)) {
                impl_->track(hwnd);
            }
            desktop.moveMouse(e.xmotion.x_root, e.xmotion.y_root);
            break;
        case ButtonPress:
        case ButtonRelease: {
            desktop.moveMouse(e.xbutton.x_root, e.xbutton.y_root);
            const unsigned int b = e.xbutton.button;
            if (b == Button4 || b == Button5) {
                if (e.type == ButtonPress) {
                    desktop.wheel(b == Button4 ? 1 : -1);
                }
                break;
            }
            const int button = b == Button1 ? VK_LBUTTON : b == Button3 ? VK_RBUTTON : VK_MBUTTON;
            if (e.type == ButtonPress) {
                desktop.pressButton(button);
            } else {
                desktop.releaseButton(button);
            }
            break;
        }
        case KeyPress:
        case KeyRelease: {
            const int key = virtualKey(XLookupKeysym(&e.xkey, 0));
            if (key) {
                if (e.type == KeyPress) {
                    desktop.pressKey(key);
                } else {
                    desktop.releaseKey(key);
                }
            }
            break;
        }
        case ClientMessage:
            if (static_cast<Atom>(e.xclient.data.l[0]) == impl_->deleteWindow) {
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
            }
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace lx62::window
