// A window manager (openbox) on the private X server of a test, as people run the programs: it
// frames, places and focuses the windows, and minimises and moves them when asked the way a
// person's desktop asks (the ICCCM requests below). Only ever on the private Xvfb of a test run.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include "platform/x11/WindowState.h"

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lx62::xtest {

class WindowManager
{
public:
    WindowManager() = default;
    ~WindowManager() { stop(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts openbox on DISPLAY and waits (bounded) until it manages the screen; false with the
    // reason when it could not. A server started with a window manager (LX62_WINDOW_MANAGER,
    // cmake/run-in-xvfb.sh) keeps that one: a second would end at once, and the case has the
    // window manager it asked for; stopping then leaves it running.
    bool start(Display* display, std::string& error)
    {
        if (const char* given = std::getenv("LX62_WINDOW_MANAGER");
            given && *given && owner(display) != None && managing(display)) {
            return true;
        }
        // A window manager that ended a moment ago may still own the screen's selection, and its
        // announcement stays on the root window: take it away, so that only the new one's counts.
        const ::Window before = owner(display);
        XDeleteProperty(display, DefaultRootWindow(display),
                        XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False));
        XSync(display, False);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char name[] = "openbox";
        char noSession[] = "--sm-disable";
        char* argv[] = {name, noSession, nullptr};
        const int failed = posix_spawnp(&pid_, name, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            pid_ = -1;
            error = "openbox could not start (scripts/setup.sh installs it)";
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (owner(display) == None || owner(display) == before || !managing(display)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                error = "openbox ended at once (is it installed? scripts/setup.sh installs it)";
                return false;
            }
            if (std::chrono::steady_clock::now() >= end) {
                error = "openbox did not take the screen within 10 s";
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        // It announces itself before it reads its settings and takes up the windows already there;
        // a window mapped in between is lost to it. It is ready once it frames a window of ours.
        if (!framesAWindow(display, end)) {
            error = "openbox did not frame a window within 10 s";
            return false;
        }
        return true;
    }

    // The same on a connection of its own, for tests that hold none.
    bool start(std::string& error)
    {
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            error = "no X server";
            return false;
        }
        const bool started = start(display, error);
        XCloseDisplay(display);
        return started;
    }

    void stop()
    {
        if (pid_ > 0) {
            kill(pid_, SIGTERM);
            waitpid(pid_, nullptr, 0);
            pid_ = -1;
        }
    }

    bool running() const { return pid_ > 0; }

private:
    // The window manager that owns the screen (ICCCM: the selection WM_S<screen>); the server
    // drops it when that client goes.
    static ::Window owner(Display* display)
    {
        const std::string name = "WM_S" + std::to_string(DefaultScreen(display));
        return XGetSelectionOwner(display, XInternAtom(display, name.c_str(), False));
    }

    // Maps a small window until the window manager takes it up (it sets the window's ICCCM state
    // when it manages it), until `end`. A map request that reaches it while it is still starting
    // can be dropped, so an unanswered one is asked again.
    static bool framesAWindow(Display* display, std::chrono::steady_clock::time_point end)
    {
        const ::Window probe = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
        const Atom wmState = XInternAtom(display, "WM_STATE", False);
        bool managed = false;
        auto asked = std::chrono::steady_clock::time_point{};
        while (!managed && std::chrono::steady_clock::now() < end) {
            if (std::chrono::steady_clock::now() - asked > std::chrono::milliseconds(250)) {
                XMapWindow(display, probe);
                XSync(display, False);
                asked = std::chrono::steady_clock::now();
            }
            Atom type = 0;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            managed = XGetWindowProperty(display, probe, wmState, 0, 2, False, AnyPropertyType, &type,
                                         &format, &count, &after, &data) == Success &&
                      type != None;
            if (data) {
                XFree(data);
            }
            if (!managed) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        XDestroyWindow(display, probe);
        XSync(display, False);
        return managed;
    }

    // A window manager announces itself on the root window (EWMH).
    static bool managing(Display* display)
    {
        Atom type = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        const bool found =
            XGetWindowProperty(display, DefaultRootWindow(display),
                               XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False), 0, 1, False,
                               XA_WINDOW, &type, &format, &count, &after, &data) == Success &&
            data && count == 1;
        if (data) {
            XFree(data);
        }
        return found;
    }

    pid_t pid_ = -1;
};

// Asks the window manager to bring a window to the front, out of its minimised state too, as a
// task bar or a pager does when the person clicks the window's entry (EWMH _NET_ACTIVE_WINDOW).
inline void askToActivate(Display* display, ::Window window)
{
    XEvent activate{};
    activate.xclient.type = ClientMessage;
    activate.xclient.window = window;
    activate.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    activate.xclient.format = 32;
    activate.xclient.data.l[0] = 2; // from a pager: the person's own request
    activate.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask,
               &activate);
    XFlush(display);
}

// The first window named `name` among the root's children and theirs: a program's window, also
// inside the frame a window manager put around it; 0 when there is none.
inline ::Window namedWindow(Display* display, const std::string& name, ::Window under = 0, int depth = 2)
{
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (XQueryTree(display, under ? under : DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* title = nullptr;
            if (XFetchName(display, children[i], &title) && title && name == title) {
                found = children[i];
            }
            if (title) {
                XFree(title);
            }
        }
        for (unsigned int i = 0; i < count && !found && depth > 1; ++i) {
            found = namedWindow(display, name, children[i], depth - 1);
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

// The shown pop-ups (override-redirect top-level windows) other than those in `known`: a window
// manager keeps pop-ups of its own mapped (openbox a 1x1 one), which are not a program's.
inline std::vector<::Window> shownPopups(Display* display, const std::vector<::Window>& known = {})
{
    std::vector<::Window> popups;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count; ++i) {
            XWindowAttributes a{};
            if (std::find(known.begin(), known.end(), children[i]) == known.end() &&
                XGetWindowAttributes(display, children[i], &a) && a.map_state == IsViewable &&
                a.override_redirect) {
                popups.push_back(children[i]);
            }
        }
    }
    if (children) {
        XFree(children);
    }
    return popups;
}

// Whether the window is shown (it and every window it sits in are mapped).
inline bool viewable(Display* display, ::Window window)
{
    XWindowAttributes a{};
    return window && XGetWindowAttributes(display, window, &a) && a.map_state == IsViewable;
}

using lx62::x11::topLevelOf;

// The root's children, from the bottom of the stack up.
inline std::vector<::Window> stackedTopLevels(Display* display)
{
    std::vector<::Window> stack;
    ::Window root = 0, parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count) && children) {
        stack.assign(children, children + count);
        XFree(children);
    }
    return stack;
}

// Whether a window manager keeps the window minimised (ICCCM WM_STATE IconicState).
inline bool minimised(Display* display, ::Window window)
{
    return lx62::x11::wmState(display, window) == IconicState;
}

} // namespace lx62::xtest
