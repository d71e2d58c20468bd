// Inside the window layer: windows, classes, queue, timers and input state.
#pragma once

#include "platform/window/Desktop.h"

#include <cairo.h>

#include <array>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

struct HCURSOR__
{
    uintptr_t id;
};

namespace lx62::window::detail {

struct WindowClass
{
    std::u16string name;
    UINT style = 0;
    WNDPROC procedure = nullptr;
    HINSTANCE instance = nullptr;
    HCURSOR cursor = nullptr;
    HBRUSH background = nullptr;
    int windows = 0;
};

struct Timer
{
    HWND window;
    UINT_PTR id;
    UINT elapse;
    TIMERPROC procedure;
    uint32_t due;
};

struct LastClick
{
    HWND window = nullptr;
    UINT message = 0;
    uint32_t time = 0;
    POINT point{};
    bool armed = false;
};

using KeySnapshot = std::array<bool, 256>;

// A queued message; input messages carry the keys as they were when the input came, which
// GetKeyState answers once the message is taken from the queue.
struct Queued
{
    MSG message;
    std::shared_ptr<const KeySnapshot> keys;
};

struct State
{
    std::unordered_set<HWND> live;
    std::vector<HWND> topLevels; // bottom to top
    std::vector<std::unique_ptr<WindowClass>> classes;
    std::deque<Queued> queue;
    std::vector<Timer> timers;
    std::function<void()> timerSet;
    UINT_PTR nextTimerId = 0x7F00;
    Clock* clock = nullptr;
    POINT cursor{0, 0};
    bool keys[256] = {};          // now (GetAsyncKeyState)
    KeySnapshot messageKeys = {}; // at the last input message taken (GetKeyState)
    bool swapButtons = false;
    uint32_t doubleClickTime = 500;
    int screenWidth = 1920;
    int screenHeight = 1080;
    HCURSOR cursorShape = nullptr;
    int showCount = 0;
    HWND capture = nullptr;
    HWND focus = nullptr;
    HWND tracked = nullptr;
    LastClick lastClick;
    DisplayBackend* display = nullptr;
    std::deque<std::function<void()>> idleSteps;
    HMENU shownMenu = nullptr;
    HWND menuWindow = nullptr;

    static State& instance();
    uint32_t now() const;
};

WindowClass* findClass(LPCWSTR name);
bool isLive(HWND window);
HWND topLevelOf(HWND window);
// The window's client (0, 0) in screen coordinates.
POINT screenOrigin(HWND window);
// The window's client (0, 0) in its top-level window's client coordinates.
POINT topLevelOffset(HWND window);
// The part of the window that is not cut away by its ancestors, in top-level coordinates.
RECT visibleArea(HWND window);
bool shown(HWND window);
// Topmost, deepest shown window under a screen point.
HWND windowAt(POINT point);
WPARAM mouseKeys();
// Makes `window` (null: none) the focus window and tells the display where the keyboard goes;
// answers the window that had the focus.
HWND moveFocus(HWND window);
void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
// Invalidates a rectangle of a window (client coordinates) and of the children it overlaps.
void invalidate(HWND window, const RECT& area, bool erase);
void presentArea(HWND window, const RECT& areaInTopLevel);
// The window classes the system provides ("EDIT", "#32768"), registered when missing.
void registerSystemClasses();
WNDPROC editProcedure();
WNDPROC menuProcedure();
WNDPROC tooltipProcedure();
// Runs the next idle step; false when there is none.
bool runIdleStep();

} // namespace lx62::window::detail

struct HWND__
{
    std::u16string text;
    lx62::window::detail::WindowClass* windowClass = nullptr;
    WNDPROC procedure = nullptr;
    DWORD style = 0;
    DWORD exStyle = 0;
    HWND parent = nullptr;      // the parent of a child window
    HWND owner = nullptr;       // the owner of a top-level window
    std::vector<HWND> children; // bottom to top
    RECT rect{};                // parent client coordinates; screen for top-level windows
    LONG_PTR userData = 0;
    bool invalid = false;
    bool erase = false;
    RECT update{};
    bool destroying = false;
    cairo_surface_t* surface = nullptr; // top-level windows only
    std::shared_ptr<void> classData;    // what a system class keeps per window
};
