// A window manager (openbox) on the private X server of a test, as people run the programs: it
// frames, places and focuses the windows, and minimises and moves them when asked the way a
// person's desktop asks (the ICCCM requests below). Only ever on the private Xvfb of a test run.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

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
#include <sys/stat.h>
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
    // reason when it could not.
    bool start(Display* display, std::string& error)
    {
        // A window manager that ended a moment ago may still own the screen's selection, and its
        // check window stays named on the root window.
        const ::Window before = owner(display);
        // Openbox runs its --startup command once it has taken the screen and handles requests: a
        // window mapped between its taking the screen's selection and then is never managed (it
        // stays unmapped, and never shows). The command says so through a FIFO.
        char folder[] = "/tmp/lx62-openbox.XXXXXX";
        if (mkdtemp(folder) == nullptr) {
            error = "no folder for openbox's start signal";
            return false;
        }
        const std::string fifo = std::string(folder) + "/managing";
        // Read and write: a FIFO with a writer of its own never reads as ended.
        const int signal = mkfifo(fifo.c_str(), 0600) == 0 ? open(fifo.c_str(), O_RDWR | O_NONBLOCK) : -1;
        const auto cleanUp = [&] {
            if (signal >= 0) {
                close(signal);
            }
            unlink(fifo.c_str());
            rmdir(folder);
        };
        if (signal < 0) {
            cleanUp();
            error = "no FIFO for openbox's start signal";
            return false;
        }
        std::string startup = "sh -c 'echo managing >\"" + fifo + "\"'";
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
        char name[] = "openbox";
        char noSession[] = "--sm-disable";
        char startupOption[] = "--startup";
        char* argv[] = {name, noSession, startupOption, startup.data(), nullptr};
        const int failed = posix_spawnp(&pid_, name, &actions, nullptr, argv, environ);
        posix_spawn_file_actions_destroy(&actions);
        if (failed) {
            pid_ = -1;
            cleanUp();
            error = "openbox could not start (scripts/setup.sh installs it)";
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        bool signalled = false;
        while (!signalled || owner(display) == None || owner(display) == before || !managing(display)) {
            int status = 0;
            if (waitpid(pid_, &status, WNOHANG) == pid_) {
                pid_ = -1;
                cleanUp();
                error = "openbox ended at once (is it installed? scripts/setup.sh installs it)";
                return false;
            }
            if (std::chrono::steady_clock::now() >= end) {
                cleanUp();
                error = "openbox did not take the screen within 10 s";
                return false;
            }
            char word[16];
            signalled = signalled || read(signal, word, sizeof word) > 0;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        cleanUp();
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

} // namespace lx62::xtest
