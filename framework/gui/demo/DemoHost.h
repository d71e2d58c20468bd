// A top-level window of the window layer that holds the demo editor the way the VST3 view holds
// an editor: a fresh on-screen canvas for every paint, mouse input routed with window capture,
// and a 30 ms timer that animates the meters and asks for a paint when something changed.
#pragma once

#include "framework/gui/demo/DemoEditor.h"
#include "framework/gui/demo/DemoWindowInput.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/window/Window.h"

#include <memory>

namespace lx62::gui::demo {

class DemoHost
{
public:
    static constexpr UINT_PTR kIdleTimer = 1;
    static constexpr UINT kIdleMilliseconds = 30;

    // A visible window at (x, y) of the desktop, with the editor's artwork from `module`.
    DemoHost(HINSTANCE module, int x, int y);
    ~DemoHost();
    DemoHost(const DemoHost&) = delete;
    DemoHost& operator=(const DemoHost&) = delete;

    HWND window() const { return window_; }
    DemoEditor& editor() { return *editor_; }
    // Paints now, as WM_PAINT does.
    void paint();

private:
    friend LRESULT routeToOwner<DemoHost>(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    LRESULT handle(UINT message, WPARAM wParam, LPARAM lParam);

    ZGdiplusToken gdiplus_;
    std::unique_ptr<DemoEditor> editor_;
    HWND window_ = nullptr;
    std::unique_ptr<ZWinGDIEventImp> input_;
};

} // namespace lx62::gui::demo
