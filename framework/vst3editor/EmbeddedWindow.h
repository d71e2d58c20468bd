// The host's window as the module's window layer sees it: a top-level window of the module's
// desktop that the frame's window is a child of. It shows inside the host's X11 window (the
// "X11EmbedWindowID" parent), or, when the host's window has no display, presents its pixels
// to the host's headless parent and takes the input queued there. The host's run loop drives
// the module's window messages and timers; a host that lends none drives them through its timer
// calls to the controllers (runWithoutHostLoop), on the thread that opened the window.
#pragma once

#include "platform/window/Window.h"
#include "sdk/base/IPlugView.h"
#include "sdk/base/IRunLoop.h"

#include <memory>

namespace Korvat::Vst {

// The module these editors live in (where its artwork is registered).
HINSTANCE editorModuleInstance();

// Host user-interface thread only.
class EmbeddedWindow
{
public:
    // How often the host's run loop looks at a headless parent's queued input.
    static constexpr uint64 kHeadlessPeriodMs = 10;

    // `parent` is the host's X11 window id (may be 0); `plugFrame` is asked for the run loop and
    // the headless parent.
    EmbeddedWindow(void* parent, IPlugFrame* plugFrame, int32 width, int32 height);
    ~EmbeddedWindow();
    EmbeddedWindow(const EmbeddedWindow&) = delete;
    EmbeddedWindow& operator=(const EmbeddedWindow&) = delete;

    HWND window() const { return window_; }
    void show();
    // Lets pending display input and due window messages run now.
    void pump();
    bool isHeadless() const { return headless_ != nullptr; }
    bool hasDisplay() const;
    bool hasHostRunLoop() const { return runLoop_ != nullptr; }

    // The windows' work (display input, due messages and timers) for the embedded windows whose
    // host lends no run loop, when called on the thread that opened them; nothing otherwise.
    static void runWithoutHostLoop();

private:
    class Pump;

    HWND window_ = nullptr;
    Linux::IRunLoop* runLoop_ = nullptr;
    Linux::IHeadlessParent* headless_ = nullptr;
    Pump* pump_ = nullptr;
    bool withoutLoop_ = false;
};

} // namespace Korvat::Vst
