// Opens a plug-in's editor the way a Linux host does: the controller's "editor" view attached to
// a parent window of the type "X11EmbedWindowID", with the host's run loop (timers and file
// descriptors) and plug frame. The parent is either headless (an image the editor presents its
// pixels to, with input scripted through a queue) or a real X11 window that a person can use.
#pragma once

#include "sdk/base/IPlugView.h"
#include "sdk/base/IPtr.h"
#include "sdk/base/IRunLoop.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

struct pollfd;
union _XEvent;

namespace lx62::vst3host {

class PluginInstance;

// Where a host that draws windows of its own puts an editor: inside its X11 window `x11Window`
// (0: a top-level window of the editor's own) at (x, y).
struct EditorPlace
{
    unsigned long x11Window = 0;
    int x = 0;
    int y = 0;
};

// Host main thread only.
class EditorHost
{
public:
    enum class Parent
    {
        kHeadless, // no display needed
        kX11,      // a window on the X display named by DISPLAY
    };

    // How the host lets the editor's windows work: through the run loop its plug frame offers,
    // or (a host without one) only through its controller timer calls (IControllerTimer, every
    // 20 ms of the loop below).
    enum class Loop
    {
        kRunLoop,
        kControllerTimer,
    };

    // Null with the reason when the controller offers no editor, the view refuses the window
    // type or (X11) there is no display.
    static std::unique_ptr<EditorHost> open(PluginInstance& plugin, Parent parent, std::string& error,
                                            Loop loop = Loop::kRunLoop);
    // The same for a view the host already has (one reference taken over, released on failure),
    // optionally at a place in a window of the host's own. With `timerPlugin` the host offers no
    // run loop and calls that plug-in's controller timer instead.
    static std::unique_ptr<EditorHost> attach(Korvat::IPlugView* view, Parent parent, std::string& error,
                                              const EditorPlace& place = {}, PluginInstance* timerPlugin = nullptr);
    ~EditorHost();
    EditorHost(const EditorHost&) = delete;
    EditorHost& operator=(const EditorHost&) = delete;

    Korvat::IPlugView* view() const { return view_; }
    // The size the view asked for (resizeView), or its size at attach.
    int width() const;
    int height() const;
    // Detaches the view (removed) and releases it; the editor can be opened again.
    void close();
    // Told the new size whenever the view asks for one (resizeView).
    void setResizeListener(std::function<void(int width, int height)> listener);

    // --- Run loop ---------------------------------------------------------------------------
    // Fires due timers and ready descriptors, waiting up to `timeoutMs` for the first.
    void runOnce(int timeoutMs);
    // Runs the loop for about `milliseconds` of real time.
    void run(int milliseconds);
    // For a host whose loop waits for more than this editor: appends what the run loop waits on
    // (its descriptors, and the display connection of its window) to `fds` and answers when its
    // first timer falls due (time_point::max() without one). runOnce(0) then takes what is ready.
    std::chrono::steady_clock::time_point waitSources(std::vector<pollfd>& fds) const;
    size_t timerCount() const;
    // The periods the editor's timers were registered with, in milliseconds, oldest first.
    std::vector<uint64_t> timerPeriods() const;
    size_t eventHandlerCount() const;

    // --- Headless parent --------------------------------------------------------------------
    // 0xRRGGBB of the parent's image; 0 outside it.
    uint32_t pixel(int x, int y) const;
    // The parent's image, width() x height() pixels of 0xFFRRGGBB, row by row (in a real window:
    // what the X server shows there).
    std::vector<uint32_t> pixels() const;
    bool savePng(const std::string& path, std::string& error) const;
    // The areas presented since the last take, in the order they came (x, y, width, height).
    std::vector<std::array<int, 4>> takePresented();
    // Queued for the editor (in a real window: sent to the editor's window as the X server
    // would); it takes them at its next run-loop turn. Button: 1 left, 2 right, 4 middle.
    void mouseMove(int x, int y);
    void mouseDown(int x, int y, int button = 1);
    void mouseUp(int x, int y, int button = 1);
    void wheel(int x, int y, int notches);
    // A press, moves in `steps` to the end point and a release, running the loop between them.
    void drag(int fromX, int fromY, int toX, int toY, int steps = 8, int button = 1);
    // Files dropped at the point (headless: through the parent's queue; in a real window: a drag
    // and drop from this host's window as X clients do it). The editor's answer, true when it
    // took them, comes back in takeDropResults once the editor has handled the drop.
    void dropFiles(int x, int y, const std::vector<std::string>& paths);
    std::vector<bool> takeDropResults();
    // Keys go to the view, as a host forwards them (VST3 key, virtual key, modifiers).
    Korvat::tresult keyDown(char16_t key, int16_t virtualKey, int16_t modifiers = 0);
    Korvat::tresult keyUp(char16_t key, int16_t virtualKey, int16_t modifiers = 0);
    // A person's keyboard (VST3 key, virtual key, modifiers: 1 shift). Headless the host forwards
    // the key to the view; in a real window it is an X key event to the window that holds the
    // X keyboard focus: the host's window, which forwards it to the view, or the editor's own
    // window while that has taken the focus (a text field open in it).
    void keyboardDown(char16_t key, int16_t virtualKey, int16_t modifiers = 0);
    void keyboardUp(char16_t key, int16_t virtualKey, int16_t modifiers = 0);
    // The keys the host forwarded to the view since the last take, with the view's answers
    // (virtual key, key down or up, result).
    struct ForwardedKey
    {
        int16_t virtualKey = 0;
        bool down = false;
        Korvat::tresult result = 0;
    };
    std::vector<ForwardedKey> takeForwardedKeys();
    int lastCursor() const;

    // --- Real window --------------------------------------------------------------------------
    // Runs until the window is closed (or `milliseconds` have passed, when not negative),
    // calling `tick` at every turn (the processor's blocks), which answers the milliseconds until
    // it wants the next turn (taken some tens of ms late, with the editor's timers); keys
    // pressed in the window go to the view. Between turns the loop sleeps until display input or
    // a due timer.
    void runWindow(const std::function<int()>& tick, int milliseconds = -1);

private:
    class Frame;
    class Window;
    EditorHost() = default;
    // A turn of the run loop; timers and the caller's due time that fall due within `slackMs` of
    // the first share its wake-up.
    void runTurn(int timeoutMs, int slackMs);
    // The host's window: its key events go to the view.
    void forwardWindowKeys();
    void forwardKeyEvent(::_XEvent& event);
    void forward(char16_t key, int16_t virtualKey, int16_t modifiers, bool down);

    // The plug-in whose controller timer the host calls when it offers no run loop.
    PluginInstance* plugin_ = nullptr;
    Korvat::IPlugView* view_ = nullptr;
    Frame* frame_ = nullptr;
    std::unique_ptr<Window> window_;
    std::function<void(int, int)> resized_;
    std::vector<ForwardedKey> forwarded_;

    // In a real window: the frame's image becomes what the X server shows.
    bool readWindow(std::string& error) const;
};

} // namespace lx62::vst3host
