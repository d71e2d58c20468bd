// Shows the desktop's top-level windows on an X11 display and turns the display's mouse, wheel
// and key events into the desktop's input. For people looking at an editor; tests run without it.
#pragma once

#include "platform/window/Desktop.h"

#include <memory>
#include <string>

namespace lx62::window {

class X11Display final : public DisplayBackend
{
public:
    X11Display();
    ~X11Display() override;
    X11Display(const X11Display&) = delete;
    X11Display& operator=(const X11Display&) = delete;

    // Connects to the display named by DISPLAY (or `name`) and attaches to the desktop; false with
    // the reason when there is no display or it has no true-colour visual to show pictures on.
    bool open(std::string& error, const char* name = nullptr);

    // Shows the top-level window inside another program's X window (an editor embedded in a
    // host's window) when it is shown: at (0, 0) of that window, without window-manager frame.
    void embedIn(HWND topLevel, unsigned long parentWindow);
    // The connection's file descriptor, for a host's run loop to watch; -1 when not open.
    int connectionNumber() const;

    void windowShown(HWND topLevel) override;
    void windowHidden(HWND topLevel) override;
    void windowChanged(HWND topLevel) override;
    void present(HWND topLevel, const RECT& area) override;
    void setCursorShape(HCURSOR cursor, bool visible) override;
    void warpPointer(int x, int y) override;
    // An embedded window takes the X keyboard focus while its tree holds the desktop's focus
    // (a text field open in an editor) and hands it back to where it was afterwards; a window
    // that loses it to another client loses the desktop's focus too.
    void keyboardFocus(HWND topLevel) override;
    bool processEvents(int timeout) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lx62::window
