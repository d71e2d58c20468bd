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
    // the reason when there is no display.
    bool open(std::string& error, const char* name = nullptr);

    void windowShown(HWND topLevel) override;
    void windowHidden(HWND topLevel) override;
    void windowChanged(HWND topLevel) override;
    void present(HWND topLevel, const RECT& area) override;
    void setCursorShape(HCURSOR cursor, bool visible) override;
    void warpPointer(int x, int y) override;
    bool processEvents(int timeout) override;

private:
    struct Impl;
    std::unique_ptr<Impl> impl_;
};

} // namespace lx62::window
