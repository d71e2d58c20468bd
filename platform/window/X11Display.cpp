#include "platform/window/X11Display.h"

#include "platform/text/Text.h"
#include "platform/window/DesktopState.h"
#include "platform/window/FileDrop.h"
#include "platform/x11/PutImage.h"

#include <poll.h>

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/cursorfont.h>
#include <X11/keysym.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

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

// The key symbol the event stands for. A keypad key is read as X reads it with the event's
// modifiers (NumLock on: its digit or decimal point); any other key by its unshifted symbol, so
// that shift and a digit stay that digit's key.
KeySym keySymOf(XKeyEvent& event)
{
    const KeySym plain = XLookupKeysym(&event, 0);
    if (!IsKeypadKey(plain) && !IsKeypadKey(XLookupKeysym(&event, 1))) {
        return plain;
    }
    KeySym sym = NoSymbol;
    char text[8];
    XLookupString(&event, text, sizeof text, &sym, nullptr);
    return sym != NoSymbol ? sym : plain;
}

// Whether a FocusOut tells that the window lost the keyboard. NotifyPointer only reports that
// the pointer's window stops getting keys under a pointer-root focus (as when the window itself
// takes the focus with the pointer inside it); NotifyInferior that the focus went inside it.
bool focusLeftWindow(const XFocusChangeEvent& e)
{
    return e.detail != NotifyInferior && e.detail != NotifyPointer && e.detail != NotifyPointerRoot &&
           e.detail != NotifyDetailNone && (e.mode == NotifyNormal || e.mode == NotifyWhileGrabbed);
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

// What an embedded window hears; keys only while it holds the keyboard focus.
constexpr long kEmbeddedInput = ExposureMask | ButtonPressMask | ButtonReleaseMask | PointerMotionMask |
                                StructureNotifyMask | LeaveWindowMask;
constexpr long kEmbeddedFocusInput = kEmbeddedInput | KeyPressMask | KeyReleaseMask | FocusChangeMask;
// What this connection hears of the windows an embedded window sits in (the host's window and,
// under a window manager, its frame): moves, unmaps (minimise) and the keyboard leaving them.
constexpr long kHostInput = StructureNotifyMask | FocusChangeMask;

// Errors of requests on windows of other clients, which may be gone by the time the server reads
// them, are ignored while one of these lives (the default handler would end the process).
class IgnoringErrors
{
public:
    explicit IgnoringErrors(Display* display) : display_(display)
    {
        XSync(display_, False);
        previous_ = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
    }
    ~IgnoringErrors()
    {
        XSync(display_, False);
        XSetErrorHandler(previous_);
    }
    IgnoringErrors(const IgnoringErrors&) = delete;
    IgnoringErrors& operator=(const IgnoringErrors&) = delete;

private:
    Display* display_;
    XErrorHandler previous_ = nullptr;
};

// Whether a crossing event tells that the pointer left the window for somewhere else, not that
// a grab took it (a menu's) or that it went into a window inside.
bool pointerLeftWindow(const XCrossingEvent& e)
{
    return e.mode == NotifyNormal && e.detail != NotifyInferior;
}

} // namespace

struct X11Display::Impl
{
    Display* display = nullptr;
    Atom deleteWindow = 0;
    struct Shown
    {
        ::Window window = 0;
        bool popup = false; // a menu or a tip: no frame from the window manager
        bool menu = false;  // takes the pointer and the keyboard while it shows
        bool grabbing = false; // a menu whose grabs are still to be taken
        bool pointerGrabbed = false;
        bool keyboardGrabbed = false;
    };
    std::map<HWND, Shown> shown;
    std::map<HWND, ::Window> embedParents;
    // The windows each embedded window sits in, up to the root (kHostInput).
    std::multimap<::Window, HWND> hostWindows;
    std::map<unsigned int, Cursor> cursors;
    Cursor blank = 0;
    Cursor current = 0;
    // The embedded window that took the keyboard focus, and where the focus was before.
    ::Window focusHolder = 0;
    ::Window focusBefore = None;
    int revertBefore = RevertToParent;

    // Drag and drop from other X clients (XDND, versions 3 to 5): only file lists
    // ("text/uri-list") are taken, and only their regular local files.
    struct Atoms
    {
        Atom aware, enter, position, status, leave, drop, finished, selection, actionCopy, typeList, uriList,
            property, incr;
    } xdnd{};
    struct Drag
    {
        ::Window source = 0;
        ::Window target = 0;
        long version = 0;
        bool offersFiles = false;
        bool requested = false; // the file list was asked for
        bool received = false;
        bool dropPending = false;
        int x = 0; // root coordinates of the last position
        int y = 0;
    } drag;
    DesktopDrag dragFiles;

    void announceDrops(::Window w)
    {
        const Atom version = 5;
        XChangeProperty(display, w, xdnd.aware, XA_ATOM, 32, PropModeReplace,
                        reinterpret_cast<const unsigned char*>(&version), 1);
    }

    bool isXdnd(Atom type) const
    {
        return type == xdnd.enter || type == xdnd.position || type == xdnd.leave || type == xdnd.drop;
    }

    void sendToSource(Atom type, long l1, long l2, long l3, long l4)
    {
        XEvent reply{};
        reply.xclient.type = ClientMessage;
        reply.xclient.display = display;
        reply.xclient.window = drag.source;
        reply.xclient.message_type = type;
        reply.xclient.format = 32;
        reply.xclient.data.l[0] = static_cast<long>(drag.target);
        reply.xclient.data.l[1] = l1;
        reply.xclient.data.l[2] = l2;
        reply.xclient.data.l[3] = l3;
        reply.xclient.data.l[4] = l4;
        XSendEvent(display, drag.source, False, NoEventMask, &reply);
        XFlush(display);
    }

    void sendStatus(bool accept)
    {
        // Bit 1: keep sending positions, the answer depends on the point.
        sendToSource(xdnd.status, (accept ? 1 : 0) | 2, 0, 0,
                     accept ? static_cast<long>(xdnd.actionCopy) : 0);
    }

    void finish(bool taken)
    {
        if (drag.version >= 2) {
            sendToSource(xdnd.finished, taken ? 1 : 0, taken ? static_cast<long>(xdnd.actionCopy) : 0, 0, 0);
        }
        dragFiles.leave();
        drag = Drag{};
    }

    void dropNow()
    {
        const bool taken = drag.received && dragFiles.active() && dragFiles.drop(drag.x, drag.y);
        finish(taken);
    }

    void clientMessage(const XClientMessageEvent& m)
    {
        const Atom type = m.message_type;
        const auto source = static_cast<::Window>(m.data.l[0]);
        if (type == xdnd.enter) {
            dragFiles.leave();
            drag = Drag{};
            drag.source = source;
            drag.target = m.window;
            drag.version = (m.data.l[1] >> 24) & 0xFF;
            if (drag.version < 3 || drag.version > 5) {
                drag = Drag{};
                return;
            }
            if (m.data.l[1] & 1) {
                drag.offersFiles = listsUriType(source);
            } else {
                for (int i = 2; i <= 4; ++i) {
                    drag.offersFiles = drag.offersFiles || static_cast<Atom>(m.data.l[i]) == xdnd.uriList;
                }
            }
            return;
        }
        if (source != drag.source || drag.source == 0) {
            return;
        }
        if (type == xdnd.position) {
            drag.x = static_cast<int>((m.data.l[2] >> 16) & 0xFFFF);
            drag.y = static_cast<int>(m.data.l[2] & 0xFFFF);
            if (!drag.offersFiles) {
                sendStatus(false);
                return;
            }
            if (!drag.requested) {
                drag.requested = true;
                XDeleteProperty(display, drag.target, xdnd.property);
                XConvertSelection(display, xdnd.selection, xdnd.uriList, xdnd.property, drag.target,
                                  static_cast<Time>(m.data.l[3]));
                XFlush(display);
                sendStatus(true); // until the list is read
                return;
            }
            sendStatus(drag.received && dragFiles.moveTo(drag.x, drag.y));
        } else if (type == xdnd.leave) {
            dragFiles.leave();
            drag = Drag{};
        } else if (type == xdnd.drop) {
            if (drag.requested && !drag.received) {
                drag.dropPending = true; // dropped when the list arrives
                return;
            }
            dropNow();
        }
    }

    bool listsUriType(::Window source)
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        bool found = false;
        if (XGetWindowProperty(display, source, xdnd.typeList, 0, 64, False, XA_ATOM, &actual, &format,
                               &count, &after, &data) == Success &&
            data && format == 32) {
            const auto* atoms = reinterpret_cast<const Atom*>(data);
            for (unsigned long i = 0; i < count; ++i) {
                found = found || atoms[i] == xdnd.uriList;
            }
        }
        if (data) {
            XFree(data);
        }
        return found;
    }

    void selectionArrived(const XSelectionEvent& e)
    {
        if (!drag.requested || drag.received || e.requestor != drag.target || e.selection != xdnd.selection) {
            return;
        }
        drag.received = true;
        std::vector<std::string> files;
        if (e.property != None) {
            Atom actual = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            // Bounded: a longer list is cut and its last line left out by the parser's checks.
            if (XGetWindowProperty(display, drag.target, e.property, 0, kMaxUriListBytes / 4, True,
                                   AnyPropertyType, &actual, &format, &count, &after, &data) == Success &&
                data && format == 8 && actual != xdnd.incr) {
                files = filesFromUriList(std::string_view(reinterpret_cast<const char*>(data), count));
            }
            if (data) {
                XFree(data);
            }
        }
        if (!files.empty()) {
            dragFiles.begin(std::move(files));
        }
        if (drag.dropPending) {
            dropNow();
            return;
        }
        sendStatus(dragFiles.active() && dragFiles.moveTo(drag.x, drag.y));
    }

    bool viewable(::Window w) const
    {
        XWindowAttributes attributes{};
        return w != None && w != PointerRoot && XGetWindowAttributes(display, w, &attributes) &&
               attributes.map_state == IsViewable;
    }

    // Hands the keyboard back to where it was before an embedded window took it (or to the
    // host's window when that is gone).
    void releaseFocus(::Window hostWindow)
    {
        const ::Window holder = focusHolder;
        if (!holder) {
            return;
        }
        focusHolder = 0;
        XSelectInput(display, holder, kEmbeddedInput);
        ::Window now = None;
        int revert = 0;
        XGetInputFocus(display, &now, &revert);
        if (now == holder) {
            if (focusBefore == PointerRoot) {
                XSetInputFocus(display, PointerRoot, RevertToPointerRoot, CurrentTime);
            } else if (viewable(focusBefore)) {
                XSetInputFocus(display, focusBefore, revertBefore, CurrentTime);
            } else if (viewable(hostWindow)) {
                XSetInputFocus(display, hostWindow, RevertToParent, CurrentTime);
            }
        }
        XFlush(display);
    }

    // Listens to the windows `top` sits in, again after a window manager reparented one of them.
    void watchHost(HWND top)
    {
        std::erase_if(hostWindows, [top](const auto& entry) { return entry.second == top; });
        const auto parent = embedParents.find(top);
        if (parent == embedParents.end()) {
            return;
        }
        IgnoringErrors guard(display);
        const ::Window root = DefaultRootWindow(display);
        ::Window w = parent->second;
        for (int depth = 0; w != None && w != root && depth < 16; ++depth) {
            XSelectInput(display, w, kHostInput);
            hostWindows.emplace(w, top);
            ::Window rootReturn = 0;
            ::Window up = None;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display, w, &rootReturn, &up, &children, &count)) {
                up = None;
            }
            if (children) {
                XFree(children);
            }
            w = up;
        }
    }

    // An event of a window an embedded window sits in: a pop-up of the editor does not stay where
    // the window was, nor on the desktop without it, nor with the keyboard gone elsewhere.
    void hostEvent(XEvent& e)
    {
        std::vector<HWND> tops;
        for (auto [it, end] = hostWindows.equal_range(e.xany.window); it != end; ++it) {
            tops.push_back(it->second);
        }
        for (HWND top : tops) {
            if (!shown.count(top)) {
                continue;
            }
            switch (e.type) {
            case ConfigureNotify: {
                const RECT before = top->rect;
                track(top);
                if (top->rect.left != before.left || top->rect.top != before.top) {
                    Desktop::instance().cancelPopups(top);
                }
                break;
            }
            case UnmapNotify:
                Desktop::instance().cancelPopups(top);
                break;
            case FocusOut:
                if (focusLeftWindow(e.xfocus)) {
                    Desktop::instance().cancelPopups(top);
                }
                break;
            case ReparentNotify:
                track(top);
                watchHost(top);
                break;
            case DestroyNotify:
                std::erase_if(hostWindows, [&](const auto& entry) { return entry.first == e.xany.window; });
                break;
            default:
                break;
            }
        }
    }

    // A shown menu takes the pointer (a press outside ends it) and the keyboard (Escape, arrows
    // and Return reach it wherever the focus was, with or without a window manager). A grab the
    // server refuses now (another client holds one for a moment) is tried again.
    void grabFor(Shown& s)
    {
        if (!s.grabbing) {
            return;
        }
        // Each on its own: a window manager may hold the pointer until the button that opened the
        // menu is up, while the keyboard is free at once. The keyboard first, in the same request
        // batch as the map.
        if (!s.keyboardGrabbed) {
            s.keyboardGrabbed =
                XGrabKeyboard(display, s.window, False, GrabModeAsync, GrabModeAsync, CurrentTime) == GrabSuccess;
        }
        if (!s.pointerGrabbed) {
            s.pointerGrabbed = XGrabPointer(display, s.window, True,
                                            ButtonPressMask | ButtonReleaseMask | PointerMotionMask,
                                            GrabModeAsync, GrabModeAsync, None, None, CurrentTime) == GrabSuccess;
        }
        s.grabbing = !(s.pointerGrabbed && s.keyboardGrabbed);
        XFlush(display);
    }

    bool grabsPending() const
    {
        for (const auto& [hwnd, s] : shown) {
            if (s.grabbing) {
                return true;
            }
        }
        return false;
    }

    HWND windowOf(::Window w) const
    {
        for (const auto& [hwnd, s] : shown) {
            if (s.window == w) {
                return hwnd;
            }
        }
        return nullptr;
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
    if (!x11::showsPictures(impl_->display)) {
        XCloseDisplay(impl_->display);
        impl_->display = nullptr;
        error = "the X display's default visual is not a true-colour one";
        return false;
    }
    impl_->deleteWindow = XInternAtom(impl_->display, "WM_DELETE_WINDOW", False);
    Display* d = impl_->display;
    impl_->xdnd = Impl::Atoms{XInternAtom(d, "XdndAware", False),
                              XInternAtom(d, "XdndEnter", False),
                              XInternAtom(d, "XdndPosition", False),
                              XInternAtom(d, "XdndStatus", False),
                              XInternAtom(d, "XdndLeave", False),
                              XInternAtom(d, "XdndDrop", False),
                              XInternAtom(d, "XdndFinished", False),
                              XInternAtom(d, "XdndSelection", False),
                              XInternAtom(d, "XdndActionCopy", False),
                              XInternAtom(d, "XdndTypeList", False),
                              XInternAtom(d, "text/uri-list", False),
                              XInternAtom(d, "LX62_XDND_FILES", False),
                              XInternAtom(d, "INCR", False)};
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
        // No keys: they go on to the host's window, and the host hands them to the editor, except
        // while the window holds the keyboard focus (keyboardFocus).
        XSelectInput(d, s.window, kEmbeddedInput);
        if (impl_->current) {
            XDefineCursor(d, s.window, impl_->current);
        }
        impl_->announceDrops(s.window);
        XMapWindow(d, s.window);
        impl_->shown[top] = s;
        impl_->watchHost(top);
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
    s.menu = s.popup && Desktop::instance().menuWindow() == top;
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
    if (!s.popup) {
        impl_->announceDrops(s.window);
    }
    XMapWindow(d, s.window);
    Impl::Shown& kept = impl_->shown[top] = s;
    if (kept.menu) {
        // At once, behind the map (no window manager maps an override-redirect window): a key
        // typed as soon as the menu shows already reaches it.
        kept.grabbing = true;
        impl_->grabFor(kept);
    }
    XFlush(d);
}

void X11Display::windowHidden(HWND top)
{
    auto it = impl_->shown.find(top);
    if (it == impl_->shown.end()) {
        return;
    }
    if (impl_->focusHolder == it->second.window) {
        // The server hands the focus to the parent (the host's window) when the window goes.
        impl_->focusHolder = 0;
    }
    XDestroyWindow(impl_->display, it->second.window);
    impl_->shown.erase(it);
    impl_->embedParents.erase(top);
    std::erase_if(impl_->hostWindows, [top](const auto& entry) { return entry.second == top; });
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
    present(top, RECT{0, 0, width, height});
}

void X11Display::present(HWND top, const RECT& area)
{
    auto it = impl_->shown.find(top);
    if (it == impl_->shown.end() || !top->surface || area.right <= area.left || area.bottom <= area.top) {
        return;
    }
    x11::putImage(impl_->display, it->second.window, top->surface, area.left, area.top, area.right - area.left,
                  area.bottom - area.top);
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

void X11Display::keyboardFocus(HWND top)
{
    Display* d = impl_->display;
    const auto embedded = top ? impl_->embedParents.find(top) : impl_->embedParents.end();
    const auto shown = top ? impl_->shown.find(top) : impl_->shown.end();
    if (embedded == impl_->embedParents.end() || shown == impl_->shown.end()) {
        ::Window host = None;
        for (const auto& [hwnd, s] : impl_->shown) {
            if (s.window == impl_->focusHolder && impl_->embedParents.count(hwnd)) {
                host = impl_->embedParents[hwnd];
            }
        }
        impl_->releaseFocus(host);
        return;
    }
    const ::Window w = shown->second.window;
    if (impl_->focusHolder == w || !impl_->viewable(w)) {
        return;
    }
    if (impl_->focusHolder) {
        impl_->releaseFocus(embedded->second);
    }
    XGetInputFocus(d, &impl_->focusBefore, &impl_->revertBefore);
    XSelectInput(d, w, kEmbeddedFocusInput);
    XSetInputFocus(d, w, RevertToParent, CurrentTime);
    impl_->focusHolder = w;
    XFlush(d);
}

bool X11Display::processEvents(int timeout)
{
    Display* d = impl_->display;
    if (impl_->grabsPending()) {
        for (auto& [hwnd, s] : impl_->shown) {
            impl_->grabFor(s);
        }
        if (impl_->grabsPending()) {
            // Tried again soon, not only at the next event.
            constexpr int kGrabRetryMs = 10;
            timeout = timeout < 0 ? kGrabRetryMs : std::min(timeout, kGrabRetryMs);
        }
    }
    if (!XPending(d)) {
        // XPending has read what the connection held: nothing to wait for.
        if (timeout == 0) {
            return true;
        }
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
        if (impl_->hostWindows.count(e.xany.window)) {
            impl_->hostEvent(e);
            continue;
        }
        HWND hwnd = impl_->windowOf(e.xany.window);
        if (!hwnd) {
            continue;
        }
        switch (e.type) {
        case Expose: {
            // As on Windows, an uncovered area is painted again (its paint shows it), not only
            // shown from the last picture: the screen then holds what the windows draw now.
            const RECT area{e.xexpose.x, e.xexpose.y, e.xexpose.x + e.xexpose.width,
                            e.xexpose.y + e.xexpose.height};
            InvalidateRect(hwnd, &area, 0);
            break;
        }
        case ConfigureNotify:
            impl_->track(hwnd);
            break;
        case LeaveNotify:
            // The pointer is outside: hover and tips end as the system ends them at a leave.
            if (pointerLeftWindow(e.xcrossing)) {
                desktop.moveMouse(e.xcrossing.x_root, e.xcrossing.y_root);
            }
            break;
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
            const int key = virtualKey(keySymOf(e.xkey));
            if (key) {
                if (e.type == KeyPress) {
                    desktop.pressKey(key);
                } else {
                    desktop.releaseKey(key);
                }
            }
            break;
        }
        case FocusOut:
            // Another client took the keyboard (not our own hand-back, which forgets the holder
            // first): the window's focus goes, as when a click elsewhere takes it on Windows.
            if (e.xfocus.window == impl_->focusHolder && focusLeftWindow(e.xfocus)) {
                impl_->focusHolder = 0;
                XSelectInput(d, e.xfocus.window, kEmbeddedInput);
                HWND focus = GetFocus();
                if (focus && detail::topLevelOf(focus) == hwnd) {
                    SetFocus(nullptr);
                }
            }
            break;
        case ClientMessage:
            if (e.xclient.format != 32) {
                break;
            }
            if (impl_->isXdnd(e.xclient.message_type)) {
                impl_->clientMessage(e.xclient);
            } else if (static_cast<Atom>(e.xclient.data.l[0]) == impl_->deleteWindow) {
                PostMessageW(hwnd, WM_CLOSE, 0, 0);
            }
            break;
        case SelectionNotify:
            impl_->selectionArrived(e.xselection);
            break;
        default:
            break;
        }
    }
    return true;
}

} // namespace lx62::window
