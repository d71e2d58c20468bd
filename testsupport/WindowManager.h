// A window manager (openbox) on the private X server of a test, as a person's desktop has one:
// windows are placed, framed, minimised and restored by it. Started by the test and killed with it;
// never on a person's own display.
#pragma once

#include "platform/kernel/tests/ChildProcess.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <thread>
#include <unistd.h>

namespace lx62::xtest {

class WindowManager
{
public:
    WindowManager() = default;
    ~WindowManager() { child_.kill(); }
    WindowManager(const WindowManager&) = delete;
    WindowManager& operator=(const WindowManager&) = delete;

    // Starts openbox on DISPLAY; true once it manages the screen (it names itself on the root
    // window), within `seconds`. `error` tells why not.
    bool start(std::string& error, double seconds = 10.0)
    {
        const std::string program = onPath("openbox");
        if (program.empty()) {
            error = "openbox is not installed (scripts/setup.sh installs it)";
            return false;
        }
        Display* display = XOpenDisplay(nullptr);
        if (display == nullptr) {
            error = "no X server";
            return false;
        }
        // A manager that ended before (killed, the server lives on) leaves its name behind.
        const Atom check = XInternAtom(display, "_NET_SUPPORTING_WM_CHECK", False);
        XDeleteProperty(display, DefaultRootWindow(display), check);
        XSync(display, False);
        if (!child_.start(program, {"--sm-disable"})) {
            XCloseDisplay(display);
            error = "openbox did not start";
            return false;
        }
        const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
        bool managing = false;
        while (!managing && std::chrono::steady_clock::now() < end) {
            Atom type = None;
            int format = 0;
            unsigned long count = 0;
            unsigned long after = 0;
            unsigned char* data = nullptr;
            managing = XGetWindowProperty(display, DefaultRootWindow(display), check, 0, 1, False, XA_WINDOW,
                                          &type, &format, &count, &after, &data) == Success &&
                       count == 1;
            if (data != nullptr) {
                XFree(data);
            }
            if (!managing) {
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            }
        }
        XCloseDisplay(display);
        if (!managing) {
            error = "openbox did not take the screen";
        }
        return managing;
    }

private:
    static std::string onPath(const std::string& name)
    {
        const char* path = std::getenv("PATH");
        std::istringstream folders(path != nullptr ? path : "/usr/bin:/bin");
        for (std::string folder; std::getline(folders, folder, ':');) {
            const std::filesystem::path candidate = std::filesystem::path(folder) / name;
            if (!folder.empty() && ::access(candidate.c_str(), X_OK) == 0) {
                return candidate.string();
            }
        }
        return {};
    }

    kernel::testing::ChildProcess child_;
};

} // namespace lx62::xtest
