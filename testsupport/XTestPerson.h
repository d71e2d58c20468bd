// A person at an X display, through the XTest extension: the real pointer moved into a window
// and pressed there, keys pressed on the keyboard. The events come from the X server exactly as
// a person's would (focus, pointer window, modifiers), unlike events sent to one window.
// Only ever on the private X server a test run starts (cmake/run-in-xvfb.sh): never on a person's
// own display, whose pointer it would take.
#pragma once

#include "testsupport/PrivateXServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/XKBlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace lx62::xtest {

// What a window manager sends a window whose close box was pressed (ICCCM WM_DELETE_WINDOW).
inline void askToClose(Display* display, ::Window window)
{
    XEvent close{};
    close.xclient.type = ClientMessage;
    close.xclient.window = window;
    close.xclient.message_type = XInternAtom(display, "WM_PROTOCOLS", False);
    close.xclient.format = 32;
    close.xclient.data.l[0] = static_cast<long>(XInternAtom(display, "WM_DELETE_WINDOW", False));
    XSendEvent(display, window, False, NoEventMask, &close);
    XFlush(display);
}

// Windows come and go while a test looks at them (a pop-up closing, a window manager's frame going
// with its window): an error for a window that vanished between a query and the next request is
// no failure. Any other ends the program, as Xlib's own handler does.
inline int toleratingVanishedWindows(Display* display, XErrorEvent* error)
{
    if (error->error_code == BadWindow || error->error_code == BadMatch) {
        return 0;
    }
    char text[256] = {};
    XGetErrorText(display, error->error_code, text, sizeof text);
    std::fprintf(stderr, "X error on request %d: %s\n", int(error->request_code), text);
    std::exit(1);
}

class Person
{
public:
    // Connects to DISPLAY, waiting (up to `seconds`) until the server answers and offers XTest: a
    // server that has just started may not take connections yet.
    explicit Person(double seconds = 10.0)
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        while (std::getenv("DISPLAY")) {
            display_ = XOpenDisplay(nullptr);
            if (ready()) {
                XSetErrorHandler(toleratingVanishedWindows);
                break;
            }
            if (std::chrono::steady_clock::now() >= end) {
                break;
            }
            if (display_) {
                XCloseDisplay(display_);
                display_ = nullptr;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
    }
    ~Person()
    {
        if (display_) {
            XCloseDisplay(display_);
        }
    }
    Person(const Person&) = delete;
    Person& operator=(const Person&) = delete;

    // The display has XTest.
    bool ready() const
    {
        int event = 0, error = 0, major = 0, minor = 0;
        return display_ && XTestQueryExtension(display_, &event, &error, &major, &minor);
    }
    Display* display() const { return display_; }

    // The first top-level window whose name is `name` (under a window manager: the window it
    // frames); 0 when there is none.
    ::Window topLevel(const std::string& name) const
    {
        return firstTopLevel([&](::Window w) {
            char* title = nullptr;
            const bool same = XFetchName(display_, w, &title) && title && name == title;
            if (title) {
                XFree(title);
            }
            return same;
        });
    }

    // The first shown (mapped) top-level window whose name is `name` (under a window manager: the
    // window it frames); 0 when there is none. A program may keep a hidden window of the same name.
    ::Window shownTopLevel(const std::string& name) const
    {
        return firstTopLevel([&](::Window w) {
            XWindowAttributes a{};
            char* title = nullptr;
            const bool same = XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable &&
                              XFetchName(display_, w, &title) && title && name == title;
            if (title) {
                XFree(title);
            }
            return same;
        });
    }

    // The first mapped top-level window of that size (under a window manager: the window it frames);
    // 0 when there is none.
    ::Window topLevelOfSize(int width, int height) const
    {
        return firstTopLevel([&](::Window w) {
            XWindowAttributes a{};
            return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable && a.width == width &&
                   a.height == height;
        });
    }

    // A window manager runs on the display (it names its window on the root).
    bool windowManaged() const
    {
        const Atom check = XInternAtom(display_, "_NET_SUPPORTING_WM_CHECK", True);
        if (check == 0) {
            return false;
        }
        Atom type = 0;
        int format = 0;
        unsigned long count = 0, after = 0;
        unsigned char* data = nullptr;
        const bool present = XGetWindowProperty(display_, DefaultRootWindow(display_), check, 0, 1, False,
                                                AnyPropertyType, &type, &format, &count, &after, &data) == Success &&
                             count == 1;
        if (data) {
            XFree(data);
        }
        return present;
    }

    // Closes a top-level window as a person does: under a window manager its close key (Alt+F4) on
    // the window, focused first with a click on its title bar if it is not; without one, the
    // request a window manager sends (WM_DELETE_WINDOW).
    void closeWindow(::Window window)
    {
        if (windowManaged()) {
            if (!holdsFocus(window)) {
                int x = 0, y = 0;
                ::Window child = 0;
                XTranslateCoordinates(display_, window, DefaultRootWindow(display_), 0, 0, &x, &y, &child);
                XTestFakeMotionEvent(display_, DefaultScreen(display_), x + 20, y - 8, CurrentTime);
                click();
                XSync(display_, False);
            }
            keyDown(XK_Alt_L);
            key(XK_F4);
            keyUp(XK_Alt_L);
            return;
        }
        askToClose(display_, window);
    }

    // The keyboard's focus lies in `window` or a window inside it.
    bool holdsFocus(::Window window) const
    {
        for (::Window w = focus(); w != 0 && w != PointerRoot;) {
            if (w == window) {
                return true;
            }
            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            if (!XQueryTree(display_, w, &root, &parent, &children, &count)) {
                return false;
            }
            if (children) {
                XFree(children);
            }
            w = parent == root ? 0 : parent;
        }
        return false;
    }

    // The first shown pop-up (a menu or a tip: a top-level window the window manager never sees);
    // 0 when there is none.
    ::Window popup() const
    {
        for (const ::Window w : children(DefaultRootWindow(display_))) {
            XWindowAttributes a{};
            // A window manager keeps a 1x1 window of its own mapped there (openbox), which no person sees.
            if (XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable && a.override_redirect &&
                a.width > 1 && a.height > 1) {
                return w;
            }
        }
        return 0;
    }

    // The pointer to (x, y) of the window.
    void moveTo(::Window window, int x, int y)
    {
        int rootX = 0, rootY = 0;
        ::Window child = 0;
        XTranslateCoordinates(display_, window, DefaultRootWindow(display_), x, y, &rootX, &rootY, &child);
        XTestFakeMotionEvent(display_, DefaultScreen(display_), rootX, rootY, CurrentTime);
        XFlush(display_);
    }
    void press(unsigned int button = 1) { button_(button, true); }
    void release(unsigned int button = 1) { button_(button, false); }
    // A click, over once its window has it: under a window manager a press in a window is held
    // (the manager's grab for its click-to-focus) until the manager lets it through, and the X
    // server gives the press and what follows it the pointer's place at that time, so a hand that
    // moved on at once would have dragged.
    void click(unsigned int button = 1)
    {
        press(button);
        release(button);
        if (button <= Button3 && windowManaged()) {
            letThrough();
        }
    }
    void doubleClick()
    {
        click();
        click();
    }
    void key(KeySym sym)
    {
        keyDown(sym);
        keyUp(sym);
    }
    void keyDown(KeySym sym) { key_(sym, true); }
    void keyUp(KeySym sym) { key_(sym, false); }
    // Printable ASCII as the keys that type it (Shift held where the key needs it).
    void type(const std::string& text)
    {
        for (const char c : text) {
            const KeySym sym = symOf(c);
            const KeyCode code = XKeysymToKeycode(display_, sym);
            const bool shifted = code && XkbKeycodeToKeysym(display_, code, 0, 0) != sym;
            if (shifted) {
                keyDown(XK_Shift_L);
            }
            key(sym);
            if (shifted) {
                keyUp(XK_Shift_L);
            }
        }
    }
    // The wheel turned by `steps` notches (positive: away from the person, X's button 4).
    void wheel(int steps)
    {
        for (int i = 0; i < std::abs(steps); ++i) {
            click(steps > 0 ? 4 : 5);
        }
    }
    // Num Lock toggled (a lock key: one press and release switches it).
    void toggleNumLock() { key(XK_Num_Lock); }
    bool numLockOn() const
    {
        ::Window root = 0, child = 0;
        int rx = 0, ry = 0, x = 0, y = 0;
        unsigned int mask = 0;
        XQueryPointer(display_, DefaultRootWindow(display_), &root, &child, &rx, &ry, &x, &y, &mask);
        return (mask & Mod2Mask) != 0;
    }

    ::Window focus() const
    {
        ::Window w = None;
        int revert = 0;
        XGetInputFocus(display_, &w, &revert);
        return w;
    }

    // The keysym of a printable ASCII character is its code; others type as a space.
    static KeySym symOf(char c) { return c > ' ' && c <= '~' ? static_cast<KeySym>(c) : XK_space; }

private:
    // Waits (bounded) until no other client holds the pointer, or a pop-up that a click opened has
    // it: the window manager has let every press through.
    void letThrough() const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (XGrabPointer(display_, DefaultRootWindow(display_), False, 0, GrabModeAsync, GrabModeAsync,
                            None, None, CurrentTime) != GrabSuccess) {
            if (popup() != 0 || std::chrono::steady_clock::now() >= end) {
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
        XUngrabPointer(display_, CurrentTime);
        XSync(display_, False);
    }
    void button_(unsigned int button, bool down)
    {
        XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
        XFlush(display_);
    }
    void key_(KeySym sym, bool down)
    {
        // A character the keyboard map has no key for is not typed.
        if (const KeyCode code = XKeysymToKeycode(display_, sym)) {
            XTestFakeKeyEvent(display_, code, down ? True : False, CurrentTime);
            XFlush(display_);
        }
    }
    // The first child of the root that is `wanted`, or under a window manager the first window
    // inside such a child (its frame) that is.
    ::Window firstTopLevel(const std::function<bool(::Window)>& wanted) const
    {
        ::Window found = 0;
        for (const ::Window top : children(DefaultRootWindow(display_))) {
            if (wanted(top)) {
                return top;
            }
        }
        for (const ::Window top : children(DefaultRootWindow(display_))) {
            if ((found = firstInside(top, wanted, 3))) {
                return found;
            }
        }
        return 0;
    }
    ::Window firstInside(::Window window, const std::function<bool(::Window)>& wanted, int depth) const
    {
        for (const ::Window w : children(window)) {
            if (wanted(w)) {
                return w;
            }
            if (depth > 1) {
                if (const ::Window deeper = firstInside(w, wanted, depth - 1)) {
                    return deeper;
                }
            }
        }
        return 0;
    }
    std::vector<::Window> children(::Window window) const
    {
        ::Window root = 0, parent = 0;
        ::Window* list = nullptr;
        unsigned int count = 0;
        std::vector<::Window> all;
        if (XQueryTree(display_, window, &root, &parent, &list, &count) && list) {
            all.assign(list, list + count);
        }
        if (list) {
            XFree(list);
        }
        return all;
    }

    Display* display_ = nullptr;
};

// Runs `turn` until `condition` holds or `seconds` pass; answers the condition.
inline bool waitFor(const std::function<bool()>& condition, const std::function<void()>& turn,
                    double seconds = 3.0)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!condition() && std::chrono::steady_clock::now() < end) {
        turn();
    }
    return condition();
}

} // namespace lx62::xtest
