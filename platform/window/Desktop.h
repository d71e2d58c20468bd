// The desktop behind the window functions: the windows, the message queue, timers, the clock
// and the input state that GetCursorPos, GetAsyncKeyState and GetTickCount poll.
//
// Without a display, tests and tools drive it here: they move the mouse, press buttons and keys
// and turn the wheel (each call updates the polled state first and then queues the message the
// system would send), advance a scripted clock so timers fire, and read the windows' pixels.
// With a display (X11Display.h) the same calls come from the display's events.
//
// GUI thread only, like the windows themselves.
#pragma once

#include "platform/window/Window.h"

#include <cstdint>
#include <functional>
#include <string>

typedef struct _cairo_surface cairo_surface_t;

namespace lx62::window {

// The tick count source. The default reads the monotonic clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual uint32_t now() const = 0;
};

// A clock that moves only when told to.
class ScriptedClock : public Clock
{
public:
    explicit ScriptedClock(uint32_t start = 1000) : now_(start) {}
    uint32_t now() const override { return now_; }
    void set(uint32_t time) { now_ = time; }
    void advance(uint32_t milliseconds) { now_ += milliseconds; }

private:
    uint32_t now_;
};

// What a display does for the desktop; implemented by X11Display.
class DisplayBackend
{
public:
    virtual ~DisplayBackend() = default;
    virtual void windowShown(HWND topLevel) = 0;
    virtual void windowHidden(HWND topLevel) = 0;
    virtual void windowChanged(HWND topLevel) = 0; // moved, resized or retitled
    // Pixels of the top-level window changed inside `area` (client coordinates).
    virtual void present(HWND topLevel, const RECT& area) = 0;
    virtual void setCursorShape(HCURSOR cursor, bool visible) = 0;
    virtual void warpPointer(int x, int y) = 0;
    // The top-level window whose tree now holds the keyboard focus (null: none). A window shown
    // inside another program's window takes the display's keyboard while it holds the focus.
    virtual void keyboardFocus(HWND) {}
    // Turns pending display events into desktop input; waits up to `timeout` ms (-1: for ever)
    // when there are none. False when the display is gone.
    virtual bool processEvents(int timeout) = 0;
};

class Desktop
{
public:
    static Desktop& instance();

    // --- Time ----------------------------------------------------------------------------------
    // A clock the caller keeps alive; null returns to the monotonic clock.
    void useClock(Clock* clock);
    uint32_t tickCount() const;

    // --- Scripted input (screen coordinates) ----------------------------------------------------
    void moveMouse(int x, int y);
    // VK_LBUTTON, VK_RBUTTON or VK_MBUTTON, as the physical button (see setSwapButtons).
    void pressButton(int button);
    void releaseButton(int button);
    // Wheel notches: positive away from the user.
    void wheel(int notches);
    void pressKey(int key);
    void releaseKey(int key);
    void setSwapButtons(bool swapped);
    void setDoubleClickTime(uint32_t milliseconds);
    void setScreenSize(int width, int height);

    // --- Running --------------------------------------------------------------------------------
    // Dispatches every message that is due now (posted, paints, timers); answers how many.
    int pump();
    // Milliseconds until the soonest timer is due (0: due now, -1: no timer), so that a loop can
    // sleep until then.
    int msUntilNextTimer() const;
    // Called whenever a timer is set (a loop that sleeps until the next timer wakes up sooner);
    // null for none.
    void setTimerListener(std::function<void()> listener);
    // Scripted clock only: moves time forward in steps to each timer deadline up to
    // `milliseconds`, pumping at each step.
    void advance(uint32_t milliseconds);

    // --- Modal loops ---------------------------------------------------------------------------
    // A pop-up menu runs its own message loop inside TrackPopupMenu. When that loop has nothing
    // to do it runs the next of these steps (scripted input, in tests); without a display and
    // without steps left it dismisses the menu rather than wait for ever.
    void whenIdle(std::function<void()> step);
    // Steps not yet run.
    size_t idleSteps() const;
    // The menu being shown and its window; null when none.
    HMENU shownMenu() const;
    HWND menuWindow() const;
    // An item's text as the menu shows it: "&&" shows "&", a single "&" only marks the next
    // character (underlined), which `mnemonic` gets (-1 for none).
    static std::u16string menuLabel(const std::u16string& text, int* mnemonic = nullptr);

    // --- Looking ---------------------------------------------------------------------------------
    // The image of a top-level window (its client area); null for other windows.
    cairo_surface_t* surface(HWND topLevel) const;
    // A pixel of a window in its client coordinates, as 0xRRGGBB (windows have no alpha).
    uint32_t pixel(HWND window, int x, int y) const;
    bool savePng(HWND topLevel, const std::string& path) const;
    HCURSOR currentCursor() const;
    int cursorShowCount() const;
    POINT cursorPosition() const;
    // The cursor shape a named system cursor has (what LoadCursorW answers for IDC_...).
    static HCURSOR systemCursor(LPCWSTR name);
    // The numeric name of a system cursor (32512 for the arrow), 0 for others.
    static uintptr_t cursorId(HCURSOR cursor);

    // --- Display --------------------------------------------------------------------------------
    void attachDisplay(DisplayBackend* backend);
    DisplayBackend* display() const;
    // Where a top-level window's X window (or any other display window) sits, as reported.
    void displayMoved(HWND topLevel, int x, int y);
    // The top-level window was moved, hidden (minimised) or lost the keyboard on the display:
    // the pop-ups it owns (a menu, a tip) get WM_CANCELMODE and close rather than stay behind.
    void cancelPopups(HWND topLevel);

    // Destroys every window and forgets classes, timers, queue and input state; tests call it
    // between cases.
    void reset();

private:
    Desktop() = default;
};

} // namespace lx62::window
