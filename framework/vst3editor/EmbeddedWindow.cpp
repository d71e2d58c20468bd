#include "framework/vst3editor/EmbeddedWindow.h"

#include "platform/com/InprocServer.h"
#include "platform/window/Desktop.h"
#include "platform/window/FileDrop.h"
#include "platform/window/X11Display.h"
#include "sdk/base/FObject.h"

#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <map>
#include <string>
#include <thread>
#include <vector>

namespace Korvat::Vst {

namespace {

using lx62::window::Desktop;

constexpr const char16_t* kClassName = u"Lx62EmbeddedParent";
int classUseCount = 0;

// How many embedded windows have a host that lends no run loop, and the thread that opened them
// (the module's windows belong to one thread, the host's user-interface thread). Atomic: a host
// may call its controller timers from another thread, which then leaves the windows alone.
std::atomic<int> windowsWithoutLoop{0};
std::atomic<std::thread::id> loopThread{};

LRESULT parentProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_ERASEBKGND) {
        return 1;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

// The module's displays: headless parents of the host (one per embedded window) and at most one
// X11 connection; both kinds feed the same desktop.
class ModuleDisplay final : public lx62::window::DisplayBackend
{
public:
    static ModuleDisplay& instance()
    {
        static ModuleDisplay display;
        return display;
    }

    void addHeadless(HWND top, Linux::IHeadlessParent* parent)
    {
        headless_[top] = parent;
        attach();
    }
    void removeHeadless(HWND top)
    {
        headless_.erase(top);
        detachWhenIdle();
    }
    // Opens the X11 connection on first use; false without a display.
    bool addEmbedded(HWND top, unsigned long parentWindow)
    {
        if (!x11_) {
            auto display = std::make_unique<lx62::window::X11Display>();
            std::string error;
            if (!display->open(error)) {
                return false;
            }
            x11_ = std::move(display);
            // open() attached the X11 display; this object stands in front of it.
            Desktop::instance().attachDisplay(nullptr);
        }
        x11_->embedIn(top, parentWindow);
        embedded_[top] = parentWindow;
        attach();
        return true;
    }
    void removeEmbedded(HWND top)
    {
        embedded_.erase(top);
        detachWhenIdle();
    }
    int connectionNumber() const { return x11_ ? x11_->connectionNumber() : -1; }

    void windowShown(HWND top) override
    {
        if (auto* parent = headlessOf(top)) {
            RECT r{};
            GetWindowRect(top, &r);
            parent->embeddedSizeChanged(r.right - r.left, r.bottom - r.top);
        } else if (x11_) {
            x11_->windowShown(top);
        }
    }
    void windowHidden(HWND top) override
    {
        if (!headlessOf(top) && x11_) {
            x11_->windowHidden(top);
        }
    }
    void windowChanged(HWND top) override
    {
        if (auto* parent = headlessOf(top)) {
            RECT r{};
            GetWindowRect(top, &r);
            parent->embeddedSizeChanged(r.right - r.left, r.bottom - r.top);
            present(top, RECT{0, 0, r.right - r.left, r.bottom - r.top});
        } else if (x11_) {
            x11_->windowChanged(top);
        }
    }
    void present(HWND top, const RECT& area) override
    {
        auto* parent = headlessOf(top);
        if (!parent) {
            if (x11_) {
                x11_->present(top, area);
            }
            return;
        }
        cairo_surface_t* surface = Desktop::instance().surface(top);
        if (!surface) {
            return;
        }
        cairo_surface_flush(surface);
        const int width = cairo_image_surface_get_width(surface);
        const int height = cairo_image_surface_get_height(surface);
        const int left = std::clamp(static_cast<int>(area.left), 0, width);
        const int top_ = std::clamp(static_cast<int>(area.top), 0, height);
        const int right = std::clamp(static_cast<int>(area.right), left, width);
        const int bottom = std::clamp(static_cast<int>(area.bottom), top_, height);
        if (right <= left || bottom <= top_) {
            return;
        }
        const int stride = cairo_image_surface_get_stride(surface) / 4;
        const auto* pixels = reinterpret_cast<const uint32*>(cairo_image_surface_get_data(surface));
        parent->present(left, top_, right - left, bottom - top_, pixels + top_ * stride + left, stride);
    }
    void setCursorShape(HCURSOR cursor, bool visible) override
    {
        for (auto& [top, parent] : headless_) {
            parent->cursorChanged(visible ? static_cast<int32>(Desktop::cursorId(cursor)) : 0);
        }
        if (x11_) {
            x11_->setCursorShape(cursor, visible);
        }
    }
    void warpPointer(int x, int y) override
    {
        if (x11_) {
            x11_->warpPointer(x, y);
        }
    }
    // A field open in an editor shown in a host's X window takes the X keyboard; a headless
    // parent's keys come through the view (onKeyDown), as the host forwards them.
    void keyboardFocus(HWND top) override
    {
        if (x11_ && !headlessOf(top)) {
            x11_->keyboardFocus(top);
        }
    }
    // `timeout`: a modal loop (a menu) waits here for its input; with a headless parent, whose
    // queue has no descriptor, it does not wait.
    bool processEvents(int timeout) override
    {
        Desktop& desktop = Desktop::instance();
        // A copy, as input may close a window; its storage is kept, so that a turn allocates nothing.
        std::vector<std::pair<HWND, Linux::IHeadlessParent*>> parents = std::move(parentsScratch_);
        parents.assign(headless_.begin(), headless_.end());
        for (auto& [top, parent] : parents) {
            if (!headless_.count(top)) {
                continue; // closed by an earlier window's input
            }
            Linux::HeadlessInput input;
            while (parent->nextInput(&input)) {
                RECT r{};
                GetWindowRect(top, &r);
                switch (input.type) {
                case Linux::HeadlessInput::kMouseMove:
                    desktop.moveMouse(r.left + input.x, r.top + input.y);
                    break;
                case Linux::HeadlessInput::kButtonDown:
                case Linux::HeadlessInput::kButtonUp: {
                    desktop.moveMouse(r.left + input.x, r.top + input.y);
                    const int button = input.value == 2   ? VK_RBUTTON
                                       : input.value == 4 ? VK_MBUTTON
                                                          : VK_LBUTTON;
                    if (input.type == Linux::HeadlessInput::kButtonDown) {
                        desktop.pressButton(button);
                    } else {
                        desktop.releaseButton(button);
                    }
                    break;
                }
                case Linux::HeadlessInput::kWheel:
                    desktop.moveMouse(r.left + input.x, r.top + input.y);
                    desktop.wheel(input.value);
                    break;
                case Linux::HeadlessInput::kDropFiles:
                    dropFiles(parent, r.left + input.x, r.top + input.y, input.value);
                    break;
                default:
                    break;
                }
                // Each input's messages go before the next input changes the polled state.
                desktop.pump();
                if (!headless_.count(top)) {
                    break;
                }
            }
        }
        parents.clear();
        parentsScratch_ = std::move(parents);
        if (x11_) {
            x11_->processEvents(headless_.empty() ? timeout : 0);
        }
        return true;
    }

private:
    // The host's paths go through the window layer's checks (regular local files only).
    static void dropFiles(Linux::IHeadlessParent* parent, int x, int y, int32 count)
    {
        Linux::IHeadlessDrop* source = nullptr;
        if (parent->queryInterface(Linux::IHeadlessDrop::iid, reinterpret_cast<void**>(&source)) !=
                kResultOk ||
            !source) {
            return;
        }
        std::vector<std::string> paths;
        const int32 bounded = std::min<int32>(count, static_cast<int32>(lx62::window::kMaxDroppedFiles));
        std::vector<char8> buffer(lx62::window::kMaxDroppedPath + 1);
        for (int32 i = 0; i < bounded; ++i) {
            if (source->droppedPath(i, buffer.data(), static_cast<int32>(buffer.size()))) {
                buffer.back() = 0;
                paths.emplace_back(buffer.data());
            }
        }
        const bool taken = lx62::window::dropFilesAt(x, y, paths);
        source->dropFinished(taken);
        source->release();
    }
    Linux::IHeadlessParent* headlessOf(HWND top) const
    {
        const auto it = headless_.find(top);
        return it == headless_.end() ? nullptr : it->second;
    }
    void attach()
    {
        if (Desktop::instance().display() != this) {
            Desktop::instance().attachDisplay(this);
        }
    }
    void detachWhenIdle()
    {
        if (headless_.empty() && embedded_.empty()) {
            if (Desktop::instance().display() == this) {
                Desktop::instance().attachDisplay(nullptr);
            }
            x11_.reset();
            if (Desktop::instance().display() != nullptr && Desktop::instance().display() != this) {
                Desktop::instance().attachDisplay(nullptr);
            }
        }
    }

    std::map<HWND, Linux::IHeadlessParent*> headless_;
    std::vector<std::pair<HWND, Linux::IHeadlessParent*>> parentsScratch_;
    std::map<HWND, unsigned long> embedded_;
    std::unique_ptr<lx62::window::X11Display> x11_;
};

} // namespace

// The run loop's timer and the display's descriptor: display input, then the module's due
// messages and timers. The timer is set to the module's next due timer, so that the host's loop
// sleeps until then; a headless parent's queued input has no descriptor and is looked at every
// kHeadlessPeriodMs.
class EmbeddedWindow::Pump final : public FObject, public Linux::ITimerHandler, public Linux::IEventHandler
{
public:
    Pump(Linux::IRunLoop* loop, bool headless) : loop_(loop), headless_(headless)
    {
        if (pumps().empty()) {
            // A timer set outside a pump (the editor opening, a key the host forwards) may be due
            // before the pumps' timers.
            Desktop::instance().setTimerListener([] {
                if (!running) {
                    for (Pump* pump : pumps()) {
                        pump->reschedule();
                    }
                }
            });
        }
        pumps().push_back(this);
    }
    ~Pump() override { forget(); }

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (answerInterface<Linux::ITimerHandler>(this, iid, obj) ||
            answerInterface<Linux::IEventHandler>(this, iid, obj)) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)
    // The host counts a timer's next period from before this call, the module's timers theirs
    // from when the pump took them: a pump that crossed a millisecond would have the host wake a
    // millisecond early, for nothing but a 1 ms timer. So a timer's turn arms the host afresh.
    void onTimer() override
    {
        run();
        reschedule(true);
    }
    void onFDIsSet(Linux::FileDescriptor) override
    {
        run();
        reschedule();
    }
    static void run()
    {
        // Input a paint's round trip to the display reads in (the descriptor no longer shows it)
        // waits for the next turn, at most a timer period away.
        running = true;
        Desktop::instance().pump();
        running = false;
    }
    // Sets the timer to when the module next has work; no timer while it has none. `rearm`: also
    // when the period stays.
    void reschedule(bool rearm = false)
    {
        int wait = Desktop::instance().msUntilNextTimer();
        if (headless_) {
            wait = wait < 0 ? static_cast<int>(kHeadlessPeriodMs)
                            : std::min(wait, static_cast<int>(kHeadlessPeriodMs));
        }
        const uint64 period = wait < 0 ? 0 : static_cast<uint64>(std::max(1, wait));
        if (period == period_ && !rearm) {
            return;
        }
        if (period_ != 0) {
            loop_->unregisterTimer(this);
        }
        period_ = period;
        if (period_ != 0) {
            loop_->registerTimer(this, period_);
        }
    }
    void stop()
    {
        if (period_ != 0) {
            loop_->unregisterTimer(this);
            period_ = 0;
        }
        loop_->unregisterEventHandler(this);
        forget();
    }

private:
    static std::vector<Pump*>& pumps()
    {
        static std::vector<Pump*> all;
        return all;
    }
    void forget()
    {
        std::erase(pumps(), this);
        if (pumps().empty()) {
            Desktop::instance().setTimerListener(nullptr);
        }
    }

    // Inside a pump: it reschedules when it is done.
    static inline bool running = false;
    Linux::IRunLoop* loop_;
    bool headless_;
    uint64 period_ = 0;
};

HINSTANCE editorModuleInstance()
{
    return lx62::com::moduleFromAddress(reinterpret_cast<const void*>(&editorModuleInstance));
}

EmbeddedWindow::EmbeddedWindow(void* parent, IPlugFrame* plugFrame, int32 width, int32 height)
{
    HINSTANCE instance = editorModuleInstance();
    if (classUseCount++ == 0) {
        WNDCLASSW windowClass{};
        windowClass.lpfnWndProc = parentProc;
        windowClass.hInstance = instance;
        windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        RegisterClassW(&windowClass);
    }
    window_ = CreateWindowExW(0, kClassName, u"Embedded editor", WS_POPUP | WS_CLIPCHILDREN, 0, 0,
                              std::max(1, width), std::max(1, height), nullptr, nullptr, instance, nullptr);
    if (plugFrame) {
        plugFrame->queryInterface(Linux::IRunLoop::iid, reinterpret_cast<void**>(&runLoop_));
        plugFrame->queryInterface(Linux::IHeadlessParent::iid, reinterpret_cast<void**>(&headless_));
    }
    ModuleDisplay& display = ModuleDisplay::instance();
    if (window_ && headless_) {
        display.addHeadless(window_, headless_);
    } else if (window_ && parent) {
        display.addEmbedded(window_, static_cast<unsigned long>(reinterpret_cast<uintptr_t>(parent)));
    }
    if (runLoop_) {
        pump_ = new Pump(runLoop_, headless_ != nullptr);
        pump_->reschedule();
        if (display.connectionNumber() >= 0) {
            runLoop_->registerEventHandler(pump_, display.connectionNumber());
        }
    } else if (window_) {
        withoutLoop_ = true;
        loopThread = std::this_thread::get_id();
        ++windowsWithoutLoop;
    }
}

void EmbeddedWindow::runWithoutHostLoop()
{
    if (windowsWithoutLoop.load() > 0 && std::this_thread::get_id() == loopThread.load()) {
        Pump::run();
    }
}

EmbeddedWindow::~EmbeddedWindow()
{
    if (runLoop_ && pump_) {
        pump_->stop();
    }
    if (pump_) {
        pump_->release();
    }
    ModuleDisplay& display = ModuleDisplay::instance();
    if (withoutLoop_) {
        --windowsWithoutLoop;
    }
    if (window_) {
        DestroyWindow(window_);
        if (headless_) {
            display.removeHeadless(window_);
        } else {
            display.removeEmbedded(window_);
        }
    }
    if (--classUseCount == 0) {
        UnregisterClassW(kClassName, nullptr);
    }
    if (headless_) {
        headless_->release();
    }
    if (runLoop_) {
        runLoop_->release();
    }
}

void EmbeddedWindow::show()
{
    if (window_) {
        ShowWindow(window_, SW_SHOW);
        UpdateWindow(window_);
    }
    pump();
}

void EmbeddedWindow::pump()
{
    Pump::run();
    if (pump_) {
        pump_->reschedule();
    }
}

bool EmbeddedWindow::hasDisplay() const
{
    return Desktop::instance().display() != nullptr;
}

} // namespace Korvat::Vst
