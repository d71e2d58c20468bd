// A person at an X display, through the XTest extension: the real pointer moved into a window
// and pressed there, keys pressed on the keyboard. The events come from the X server exactly as
// a person's would (focus, pointer window, modifiers), unlike events sent to one window.
#pragma once

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

#include <chrono>
#include <functional>
#include <string>

namespace lx62::xtest {

class Person
{
public:
    Person() : display_(XOpenDisplay(nullptr)) {}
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

    // The first top-level window whose name is `name`; 0 when there is none.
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

    // The first mapped top-level window of that size; 0 when there is none.
    ::Window topLevelOfSize(int width, int height) const
    {
        return firstTopLevel([&](::Window w) {
            XWindowAttributes a{};
            return XGetWindowAttributes(display_, w, &a) && a.map_state == IsViewable && a.width == width &&
                   a.height == height;
        });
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
    void click(unsigned int button = 1)
    {
        press(button);
        release(button);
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
    // Digits, letters, '.', '-' and ' ' as their keys.
    void type(const std::string& text)
    {
        for (const char c : text) {
            key(symOf(c));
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

    static KeySym symOf(char c)
    {
        if (c >= '0' && c <= '9') {
            return XK_0 + static_cast<KeySym>(c - '0');
        }
        if (c >= 'a' && c <= 'z') {
            return XK_a + static_cast<KeySym>(c - 'a');
        }
        switch (c) {
        case '.':
            return XK_period;
        case '-':
            return XK_minus;
        default:
            return XK_space;
        }
    }

private:
    void button_(unsigned int button, bool down)
    {
        XTestFakeButtonEvent(display_, button, down ? True : False, CurrentTime);
        XFlush(display_);
    }
    void key_(KeySym sym, bool down)
    {
        XTestFakeKeyEvent(display_, XKeysymToKeycode(display_, sym), down ? True : False, CurrentTime);
        XFlush(display_);
    }
    ::Window firstTopLevel(const std::function<bool(::Window)>& wanted) const
    {
        ::Window root = 0, parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        ::Window found = 0;
        if (XQueryTree(display_, DefaultRootWindow(display_), &root, &parent, &children, &count)) {
            for (unsigned int i = 0; i < count && !found; ++i) {
                found = wanted(children[i]) ? children[i] : 0;
            }
        }
        if (children) {
            XFree(children);
        }
        return found;
    }

    Display* display_;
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
