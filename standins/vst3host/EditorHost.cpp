#include "standins/vst3host/EditorHost.h"

#include "platform/gdiplus/PngFile.h"
#include "sdk/base/FObject.h"
#include "sdk/vst/IEditController.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/X11Keys.h"

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/keysym.h>
#include <cairo.h>
#include <poll.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdlib>
#include <deque>

namespace lx62::vst3host {

using namespace Korvat;
using Clock = std::chrono::steady_clock;

namespace {

// In a window's loop, the editor's timers and the tick's turns that fall due within this of the
// first share its wake-up (late by at most this), so that they do not each wake the host.
constexpr int kTimerSlackMs = 20;

// How late a window loop's tick may take its turn: the blocks of the clock then run together
// at the editor's timers instead of waking the host for each.
constexpr int kTickLatenessMs = 25;

// The longest sleep of a window's loop without a tick (input and timers wake it sooner).
constexpr int kIdleWaitMs = 1000;

// Whole milliseconds from `now` until `due`, rounded up (0 once it is due).
std::chrono::milliseconds untilDue(Clock::time_point due, Clock::time_point now)
{
    return std::chrono::ceil<std::chrono::milliseconds>(std::max(due - now, Clock::duration::zero()));
}

} // namespace

// The host's plug frame: resizes the parent, and offers the run loop and (headless) the parent.
class EditorHost::Frame final : public FObject,
                                public IPlugFrame,
                                public Linux::IRunLoop,
                                public Linux::IHeadlessParent,
                                public Linux::IHeadlessDrop
{
public:
    Frame(bool headless, bool runLoop) : headless(headless), offersRunLoop(runLoop) {}

    tresult queryInterface(const TUID iid, void** obj) override
    {
        if (obj && (answerInterface<IPlugFrame>(this, iid, obj) ||
                    (offersRunLoop && answerInterface<Linux::IRunLoop>(this, iid, obj)) ||
                    (headless && answerInterface<Linux::IHeadlessParent>(this, iid, obj)) ||
                    (headless && answerInterface<Linux::IHeadlessDrop>(this, iid, obj)))) {
            return kResultOk;
        }
        return FObject::queryInterface(iid, obj);
    }
    KORVAT_REFCOUNT_FROM(FObject)

    // IPlugFrame
    tresult resizeView(IPlugView* view, ViewRect* newSize) override
    {
        if (!view || !newSize || newSize->getWidth() <= 0 || newSize->getHeight() <= 0) {
            return kInvalidArgument;
        }
        resize(newSize->getWidth(), newSize->getHeight());
        if (onResize) {
            onResize(width, height);
        }
        view->onSize(newSize);
        return kResultTrue;
    }

    // IRunLoop
    tresult registerEventHandler(Linux::IEventHandler* handler, Linux::FileDescriptor fd) override
    {
        if (!handler || fd < 0) {
            return kInvalidArgument;
        }
        fds.push_back({IPtr<Linux::IEventHandler>(handler), fd});
        return kResultTrue;
    }
    tresult unregisterEventHandler(Linux::IEventHandler* handler) override
    {
        const auto before = fds.size();
        std::erase_if(fds, [handler](const Watch& w) { return w.handler.get() == handler; });
        return fds.size() != before ? kResultTrue : kResultFalse;
    }
    tresult registerTimer(Linux::ITimerHandler* handler, uint64 milliseconds) override
    {
        if (!handler || milliseconds == 0) {
            return kInvalidArgument;
        }
        const auto period = std::chrono::milliseconds(milliseconds);
        timers.push_back({IPtr<Linux::ITimerHandler>(handler), period, Clock::now() + period});
        return kResultTrue;
    }
    tresult unregisterTimer(Linux::ITimerHandler* handler) override
    {
        const auto before = timers.size();
        std::erase_if(timers, [handler](const Timer& t) { return t.handler.get() == handler; });
        return timers.size() != before ? kResultTrue : kResultFalse;
    }

    // IHeadlessParent
    void present(int32 x, int32 y, int32 w, int32 h, const uint32* pixels, int32 stride) override
    {
        if (!pixels || w <= 0 || h <= 0 || stride < w) {
            return;
        }
        for (int32 row = 0; row < h; ++row) {
            const int32 ty = y + row;
            if (ty < 0 || ty >= height) {
                continue;
            }
            for (int32 col = 0; col < w; ++col) {
                const int32 tx = x + col;
                if (tx >= 0 && tx < width) {
                    image[static_cast<size_t>(ty * width + tx)] =
                        pixels[static_cast<size_t>(row) * static_cast<size_t>(stride) +
                               static_cast<size_t>(col)] |
                        0xFF000000u;
                }
            }
        }
        presented.push_back({x, y, w, h});
    }
    void embeddedSizeChanged(int32 w, int32 h) override { embedded = {w, h}; }
    TBool nextInput(Linux::HeadlessInput* out) override
    {
        if (!out || input.empty()) {
            return false;
        }
        *out = input.front();
        input.pop_front();
        return true;
    }
    void cursorChanged(int32 cursorId) override { cursor = cursorId; }

    // IHeadlessDrop: the drop at the front is the one the module is taking.
    TBool droppedPath(int32 index, char8* buffer, int32 size) override
    {
        if (drops.empty() || !buffer || size <= 0 || index < 0 ||
            static_cast<size_t>(index) >= drops.front().size()) {
            return false;
        }
        const std::string& path = drops.front()[static_cast<size_t>(index)];
        if (path.size() >= static_cast<size_t>(size)) {
            return false;
        }
        std::copy(path.begin(), path.end(), buffer);
        buffer[path.size()] = 0;
        return true;
    }
    void dropFinished(TBool accepted) override
    {
        if (!drops.empty()) {
            drops.pop_front();
        }
        dropResults.push_back(accepted != 0);
    }

    void resize(int32 w, int32 h)
    {
        std::vector<uint32> next(static_cast<size_t>(w) * static_cast<size_t>(h), 0xFF000000u);
        for (int32 row = 0; row < std::min(h, height); ++row) {
            std::copy_n(image.begin() + row * width, std::min(w, width), next.begin() + row * w);
        }
        image = std::move(next);
        width = w;
        height = h;
    }

    // Waits for a descriptor, the first due timer or `timeoutMs` (the caller's own due time);
    // with `slackMs`, what else falls due within that after the first waits for it and shares
    // its wake-up (at most that late).
    void runOnce(int timeoutMs, int slackMs, int extraFd, const std::function<void()>& onExtraFd)
    {
        const auto now = Clock::now();
        // Rounded up: a timer due within the millisecond is waited for, not polled for.
        std::vector<std::chrono::milliseconds> dues{std::chrono::milliseconds(std::max(0, timeoutMs))};
        for (const Timer& t : timers) {
            dues.push_back(untilDue(t.due, now));
        }
        const auto first = *std::min_element(dues.begin(), dues.end());
        auto wait = first;
        for (const auto due : dues) {
            if (due <= first + std::chrono::milliseconds(slackMs)) {
                wait = std::max(wait, due);
            }
        }
        std::vector<pollfd> polled;
        for (const Watch& w : fds) {
            polled.push_back({w.fd, POLLIN, 0});
        }
        if (extraFd >= 0) {
            polled.push_back({extraFd, POLLIN, 0});
        }
        const int ready = poll(polled.data(), polled.size(), static_cast<int>(wait.count()));
        if (ready > 0) {
            // Copies: a handler may unregister itself or others.
            const auto watches = fds;
            for (size_t i = 0; i < watches.size() && i < polled.size(); ++i) {
                if (polled[i].revents & POLLIN) {
                    watches[i].handler->onFDIsSet(watches[i].fd);
                }
            }
            if (extraFd >= 0 && (polled.back().revents & POLLIN) && onExtraFd) {
                onExtraFd();
            }
        }
        const auto after = Clock::now();
        const auto due = timers;
        for (const Timer& t : due) {
            if (t.due > after) {
                continue;
            }
            const auto still = std::find_if(timers.begin(), timers.end(), [&t](const Timer& x) {
                return x.handler.get() == t.handler.get();
            });
            if (still == timers.end()) {
                continue;
            }
            still->due = after + still->period;
            IPtr<Linux::ITimerHandler> handler = still->handler;
            handler->onTimer();
        }
    }

    struct Watch
    {
        IPtr<Linux::IEventHandler> handler;
        Linux::FileDescriptor fd;
    };
    struct Timer
    {
        IPtr<Linux::ITimerHandler> handler;
        std::chrono::milliseconds period;
        Clock::time_point due;
    };

    bool headless;
    bool offersRunLoop;
    Clock::time_point nextControllerTimer{};
    std::vector<Watch> fds;
    std::vector<Timer> timers;
    std::vector<uint32> image;
    int32 width = 0;
    int32 height = 0;
    std::array<int32, 2> embedded{0, 0};
    std::deque<Linux::HeadlessInput> input;
    std::deque<std::vector<std::string>> drops;
    std::vector<bool> dropResults;
    std::vector<std::array<int, 4>> presented;
    int32 cursor = 0;
    std::function<void(int32, int32)> onResize;
};


// The host's top-level X11 window the editor embeds in.
class EditorHost::Window
{
public:
    ~Window()
    {
        if (display) {
            if (window) {
                XDestroyWindow(display, window);
            }
            XCloseDisplay(display);
        }
    }
    // A top-level window, or inside the host's window `place.x11Window` at the place.
    bool open(int w, int h, const EditorPlace& place, std::string& error)
    {
        display = XOpenDisplay(nullptr);
        if (!display) {
            error = "cannot open the X display (is DISPLAY set?)";
            return false;
        }
        const ::Window parent =
            place.x11Window ? static_cast<::Window>(place.x11Window) : DefaultRootWindow(display);
        window = XCreateSimpleWindow(display, parent, place.x, place.y, static_cast<unsigned>(std::max(1, w)),
                                     static_cast<unsigned>(std::max(1, h)), 0, 0, 0);
        XSelectInput(display, window, KeyPressMask | KeyReleaseMask | StructureNotifyMask);
        if (!place.x11Window) {
            deleteWindow = XInternAtom(display, "WM_DELETE_WINDOW", False);
            XSetWMProtocols(display, window, &deleteWindow, 1);
            XStoreName(display, window, "lx62-vst3host editor");
            fixSize(w, h);
        }
        XMapWindow(display, window);
        XFlush(display);
        return true;
    }
    // The editor's window inside the host's (the first child), 0 when there is none yet.
    ::Window embedded() const
    {
        ::Window root = 0;
        ::Window parent = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        ::Window found = 0;
        if (XQueryTree(display, window, &root, &parent, &children, &count) && count > 0) {
            found = children[0];
        }
        if (children) {
            XFree(children);
        }
        return found;
    }

    // Input for the embedded editor as the X server would deliver it (synthetic events).
    void send(int type, int x, int y, unsigned int button)
    {
        const ::Window target = embedded();
        if (!target) {
            return;
        }
        int rootX = 0;
        int rootY = 0;
        ::Window child = 0;
        XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &rootX, &rootY, &child);
        XEvent e{};
        if (type == MotionNotify) {
            e.xmotion.type = MotionNotify;
            e.xmotion.display = display;
            e.xmotion.window = target;
            e.xmotion.root = DefaultRootWindow(display);
            e.xmotion.x = x;
            e.xmotion.y = y;
            e.xmotion.x_root = rootX;
            e.xmotion.y_root = rootY;
            e.xmotion.same_screen = True;
            XSendEvent(display, target, False, PointerMotionMask, &e);
        } else {
            e.xbutton.type = type;
            e.xbutton.display = display;
            e.xbutton.window = target;
            e.xbutton.root = DefaultRootWindow(display);
            e.xbutton.x = x;
            e.xbutton.y = y;
            e.xbutton.x_root = rootX;
            e.xbutton.y_root = rootY;
            e.xbutton.button = button;
            e.xbutton.same_screen = True;
            XSendEvent(display, target, False, type == ButtonPress ? ButtonPressMask : ButtonReleaseMask, &e);
        }
        XFlush(display);
    }

    // A key of the keyboard as the X server delivers it: to the window that holds the keyboard
    // focus (the host's window when none does: where a window manager puts a person's keys),
    // passed up to the nearest window that listens. A key on the shifted level comes with Shift.
    void sendKey(KeySym sym, bool press)
    {
        const KeyCode code = XKeysymToKeycode(display, sym);
        if (!code) {
            return;
        }
        const bool shifted =
            XkbKeycodeToKeysym(display, code, 0, 0) != sym && XkbKeycodeToKeysym(display, code, 0, 1) == sym;
        const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
        if (shifted && press) {
            sendKeyEvent(shift, true, 0);
        }
        sendKeyEvent(code, press, shifted ? ShiftMask : 0);
        if (shifted && !press) {
            sendKeyEvent(shift, false, ShiftMask);
        }
    }

    // A drag and drop of files from this window onto the editor's, as X clients do it (XDND
    // version 5): enter, position, drop once the editor answered, and the editor's finish. The
    // file list is served from this window's selection. Ends when finished (true) or refused.
    bool startDrop(int x, int y, const std::vector<std::string>& paths)
    {
        drop = DropState{};
        const ::Window target = embedded();
        if (!target || !awareVersion(target)) {
            dropResults.push_back(false);
            return false;
        }
        drop.target = target;
        for (const std::string& path : paths) {
            drop.uriList += "file://" + percentEncoded(path) + "\r\n";
        }
        ::Window child = 0;
        XTranslateCoordinates(display, target, DefaultRootWindow(display), x, y, &drop.rootX, &drop.rootY,
                              &child);
        XSetSelectionOwner(display, atom("XdndSelection"), window, CurrentTime);
        sendXdnd("XdndEnter", 5L << 24, static_cast<long>(atom("text/uri-list")), 0, 0);
        sendXdnd("XdndPosition", 0, (static_cast<long>(drop.rootX) << 16) | drop.rootY, CurrentTime,
                 static_cast<long>(atom("XdndActionCopy")));
        drop.active = true;
        return true;
    }
    // Handles this window's events of the drop; true once it has ended.
    bool pumpDrop()
    {
        while (XPending(display)) {
            XEvent e;
            XNextEvent(display, &e);
            if (e.type == SelectionRequest) {
                serveSelection(e.xselectionrequest);
            } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndStatus")) {
                if (!drop.dropped) {
                    drop.statusSeen = true;
                    drop.accepted = (e.xclient.data.l[1] & 1) != 0;
                }
            } else if (e.type == ClientMessage && e.xclient.message_type == atom("XdndFinished")) {
                dropResults.push_back((e.xclient.data.l[1] & 1) != 0);
                drop.active = false;
                return true;
            } else if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == deleteWindow) {
                closed = true;
            }
        }
        if (drop.statusSeen && !drop.dropped) {
            // The first answer comes before the editor has read the list; drop anyway and let
            // the finish say whether it was taken.
            drop.dropped = true;
            sendXdnd("XdndDrop", 0, CurrentTime, 0, 0);
        }
        return false;
    }
    void abandonDrop()
    {
        if (drop.active) {
            sendXdnd("XdndLeave", 0, 0, 0, 0);
            dropResults.push_back(false);
            drop.active = false;
        }
    }

    void resize(int w, int h)
    {
        if (deleteWindow) {
            fixSize(w, h);
        }
        XResizeWindow(display, window, static_cast<unsigned>(std::max(1, w)),
                      static_cast<unsigned>(std::max(1, h)));
        XFlush(display);
    }

    Display* display = nullptr;
    ::Window window = 0;
    Atom deleteWindow = 0;
    bool closed = false;
    std::vector<bool> dropResults;

private:
    // The editor's size, for a window manager to keep: the editor sizes itself.
    void fixSize(int w, int h)
    {
        XSizeHints* hints = XAllocSizeHints();
        hints->flags = PMinSize | PMaxSize;
        hints->min_width = hints->max_width = std::max(1, w);
        hints->min_height = hints->max_height = std::max(1, h);
        XSetWMNormalHints(display, window, hints);
        XFree(hints);
    }

    struct DropState
    {
        ::Window target = 0;
        std::string uriList;
        int rootX = 0;
        int rootY = 0;
        bool active = false;
        bool statusSeen = false;
        bool accepted = false;
        bool dropped = false;
    } drop;

    void sendKeyEvent(KeyCode code, bool press, unsigned int state)
    {
        ::Window focus = None;
        int revert = 0;
        XGetInputFocus(display, &focus, &revert);
        if (focus == None || focus == PointerRoot) {
            focus = window;
        }
        XEvent e{};
        e.xkey.type = press ? KeyPress : KeyRelease;
        e.xkey.display = display;
        e.xkey.window = focus;
        e.xkey.root = DefaultRootWindow(display);
        e.xkey.time = CurrentTime;
        e.xkey.keycode = code;
        e.xkey.state = state;
        e.xkey.same_screen = True;
        XSendEvent(display, focus, True, press ? KeyPressMask : KeyReleaseMask, &e);
        XFlush(display);
    }

    Atom atom(const char* name) const { return XInternAtom(display, name, False); }

    long awareVersion(::Window w) const
    {
        Atom actual = 0;
        int format = 0;
        unsigned long count = 0;
        unsigned long after = 0;
        unsigned char* data = nullptr;
        long version = 0;
        if (XGetWindowProperty(display, w, atom("XdndAware"), 0, 1, False, XA_ATOM, &actual, &format, &count,
                               &after, &data) == Success &&
            data && count == 1 && format == 32) {
            version = static_cast<long>(*reinterpret_cast<const Atom*>(data));
        }
        if (data) {
            XFree(data);
        }
        return version;
    }

    static std::string percentEncoded(const std::string& path)
    {
        static const char* hex = "0123456789ABCDEF";
        std::string out;
        for (const char c : path) {
            const auto u = static_cast<unsigned char>(c);
            if (std::isalnum(u) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
                out.push_back(c);
            } else {
                out.push_back('%');
                out.push_back(hex[u >> 4]);
                out.push_back(hex[u & 15]);
            }
        }
        return out;
    }

    void sendXdnd(const char* type, long l1, long l2, long l3, long l4)
    {
        XEvent e{};
        e.xclient.type = ClientMessage;
        e.xclient.display = display;
        e.xclient.window = drop.target;
        e.xclient.message_type = atom(type);
        e.xclient.format = 32;
        e.xclient.data.l[0] = static_cast<long>(window);
        e.xclient.data.l[1] = l1;
        e.xclient.data.l[2] = l2;
        e.xclient.data.l[3] = l3;
        e.xclient.data.l[4] = l4;
        XSendEvent(display, drop.target, False, NoEventMask, &e);
        XFlush(display);
    }

    void serveSelection(const XSelectionRequestEvent& request)
    {
        XEvent reply{};
        reply.xselection.type = SelectionNotify;
        reply.xselection.display = display;
        reply.xselection.requestor = request.requestor;
        reply.xselection.selection = request.selection;
        reply.xselection.target = request.target;
        reply.xselection.time = request.time;
        reply.xselection.property = None;
        if (request.selection == atom("XdndSelection") && request.target == atom("text/uri-list") &&
            request.property != None) {
            XChangeProperty(display, request.requestor, request.property, request.target, 8, PropModeReplace,
                            reinterpret_cast<const unsigned char*>(drop.uriList.data()),
                            static_cast<int>(drop.uriList.size()));
            reply.xselection.property = request.property;
        }
        XSendEvent(display, request.requestor, False, NoEventMask, &reply);
        XFlush(display);
    }
};

std::unique_ptr<EditorHost> EditorHost::open(PluginInstance& plugin, Parent parent, std::string& error,
                                             Loop loop)
{
    if (!plugin.getController()) {
        error = "the plug-in has no controller";
        return nullptr;
    }
    IPlugView* view = plugin.createEditorView();
    if (!view) {
        error = "the plug-in's controller offers no editor";
        return nullptr;
    }
    return attach(view, parent, error, {}, loop == Loop::kRunLoop ? nullptr : &plugin);
}

std::unique_ptr<EditorHost> EditorHost::attach(IPlugView* view, Parent parent, std::string& error,
                                               const EditorPlace& place, PluginInstance* timerPlugin)
{
    if (!view) {
        error = "no view";
        return nullptr;
    }
    if (view->isPlatformTypeSupported(kPlatformTypeX11EmbedWindowID) != kResultTrue) {
        view->release();
        error = "the editor does not take an X11 window";
        return nullptr;
    }
    std::unique_ptr<EditorHost> host(new EditorHost());
    host->plugin_ = timerPlugin;
    host->view_ = view;
    ViewRect size;
    view->getSize(&size);
    host->frame_ = new Frame(parent == Parent::kHeadless, timerPlugin == nullptr);
    host->frame_->resize(std::max(1, size.getWidth()), std::max(1, size.getHeight()));
    EditorHost* self = host.get();
    host->frame_->onResize = [self](int32 w, int32 h) {
        if (self->window_) {
            self->window_->resize(w, h);
        }
        if (self->resized_) {
            self->resized_(w, h);
        }
    };
    void* parentWindow = nullptr;
    if (parent == Parent::kX11) {
        host->window_ = std::make_unique<Window>();
        if (!host->window_->open(size.getWidth(), size.getHeight(), place, error)) {
            return nullptr;
        }
        parentWindow = reinterpret_cast<void*>(static_cast<uintptr_t>(host->window_->window));
    }
    view->setFrame(host->frame_);
    if (view->attached(parentWindow, kPlatformTypeX11EmbedWindowID) != kResultOk) {
        error = "the editor did not attach";
        return nullptr;
    }
    host->runOnce(0);
    return host;
}

void EditorHost::setResizeListener(std::function<void(int, int)> listener)
{
    resized_ = std::move(listener);
}

EditorHost::~EditorHost()
{
    close();
    if (frame_) {
        frame_->release();
    }
}

void EditorHost::close()
{
    if (!view_) {
        return;
    }
    view_->removed();
    view_->setFrame(nullptr);
    view_->release();
    view_ = nullptr;
}

int EditorHost::width() const
{
    return frame_ ? frame_->width : 0;
}

int EditorHost::height() const
{
    return frame_ ? frame_->height : 0;
}

void EditorHost::runOnce(int timeoutMs)
{
    runTurn(timeoutMs, 0);
}

void EditorHost::runTurn(int timeoutMs, int slackMs)
{
    if (!frame_) {
        return;
    }
    int extra = -1;
    std::function<void()> onExtra;
    if (window_) {
        extra = ConnectionNumber(window_->display);
        onExtra = [] {};
    }
    if (frame_->offersRunLoop) {
        frame_->runOnce(timeoutMs, slackMs, extra, onExtra);
    } else {
        // The host's user-interface timer: the controller's timer call every 20 ms.
        constexpr auto kPeriod = std::chrono::milliseconds(20);
        const auto now = Clock::now();
        const auto untilTimer = untilDue(frame_->nextControllerTimer, now);
        frame_->runOnce(std::min(timeoutMs, static_cast<int>(untilTimer.count())), slackMs, extra, onExtra);
        if (Clock::now() >= frame_->nextControllerTimer) {
            frame_->nextControllerTimer = Clock::now() + kPeriod;
            plugin_->idle();
        }
    }
    forwardWindowKeys();
}

void EditorHost::run(int milliseconds)
{
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    do {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - Clock::now()).count();
        runOnce(static_cast<int>(std::max<long long>(0, left)));
    } while (Clock::now() < end);
}

Clock::time_point EditorHost::waitSources(std::vector<pollfd>& fds) const
{
    if (!frame_) {
        return Clock::time_point::max();
    }
    for (const Frame::Watch& w : frame_->fds) {
        fds.push_back({w.fd, POLLIN, 0});
    }
    if (window_) {
        XFlush(window_->display);
        fds.push_back({ConnectionNumber(window_->display), POLLIN, 0});
    }
    Clock::time_point first = frame_->offersRunLoop ? Clock::time_point::max() : frame_->nextControllerTimer;
    for (const Frame::Timer& t : frame_->timers) {
        first = std::min(first, t.due);
    }
    return first;
}

size_t EditorHost::timerCount() const
{
    return frame_ ? frame_->timers.size() : 0;
}

std::vector<uint64_t> EditorHost::timerPeriods() const
{
    std::vector<uint64_t> periods;
    if (frame_) {
        for (const Frame::Timer& t : frame_->timers) {
            periods.push_back(static_cast<uint64_t>(t.period.count()));
        }
    }
    return periods;
}

size_t EditorHost::eventHandlerCount() const
{
    return frame_ ? frame_->fds.size() : 0;
}

uint32_t EditorHost::pixel(int x, int y) const
{
    if (!frame_ || x < 0 || y < 0 || x >= frame_->width || y >= frame_->height) {
        return 0;
    }
    return frame_->image[static_cast<size_t>(y * frame_->width + x)] & 0xFFFFFFu;
}

bool EditorHost::readWindow(std::string& error) const
{
    if (!window_ || !frame_) {
        return true;
    }
    XSync(window_->display, False);
    XImage* shot = XGetImage(window_->display, window_->window, 0, 0, static_cast<unsigned>(frame_->width),
                             static_cast<unsigned>(frame_->height), AllPlanes, ZPixmap);
    if (!shot) {
        error = "cannot read the window's pixels";
        return false;
    }
    for (int y = 0; y < frame_->height; ++y) {
        for (int x = 0; x < frame_->width; ++x) {
            frame_->image[static_cast<size_t>(y * frame_->width + x)] =
                0xFF000000u | static_cast<uint32_t>(XGetPixel(shot, x, y) & 0xFFFFFF);
        }
    }
    XDestroyImage(shot);
    return true;
}

std::vector<uint32_t> EditorHost::pixels() const
{
    std::string error;
    if (!frame_ || !readWindow(error)) {
        return {};
    }
    return frame_->image;
}

bool EditorHost::savePng(const std::string& path, std::string& error) const
{
    // In a real window: what the X server shows in it, the embedded editor included.
    if (!readWindow(error)) {
        return false;
    }
    if (!frame_ || frame_->image.empty()) {
        error = "no image";
        return false;
    }
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, frame_->width);
    std::vector<unsigned char> bytes(static_cast<size_t>(stride) * static_cast<size_t>(frame_->height));
    for (int y = 0; y < frame_->height; ++y) {
        std::copy_n(
            frame_->image.begin() + y * frame_->width, frame_->width,
            reinterpret_cast<uint32_t*>(bytes.data() + static_cast<size_t>(y) * static_cast<size_t>(stride)));
    }
    cairo_surface_t* surface = cairo_image_surface_create_for_data(bytes.data(), CAIRO_FORMAT_RGB24,
                                                                   frame_->width, frame_->height, stride);
    const bool saved = lx62::gdiplus::savePng(surface, path, error);
    cairo_surface_destroy(surface);
    return saved;
}

std::vector<std::array<int, 4>> EditorHost::takePresented()
{
    std::vector<std::array<int, 4>> out;
    if (frame_) {
        out.swap(frame_->presented);
    }
    return out;
}

namespace {

unsigned int xButton(int button)
{
    return button == 2 ? Button3 : button == 4 ? Button2 : Button1;
}

} // namespace

void EditorHost::mouseMove(int x, int y)
{
    if (window_) {
        window_->send(MotionNotify, x, y, 0);
    } else if (frame_) {
        frame_->input.push_back({Linux::HeadlessInput::kMouseMove, x, y, 0});
    }
}

void EditorHost::mouseDown(int x, int y, int button)
{
    if (window_) {
        window_->send(ButtonPress, x, y, xButton(button));
    } else if (frame_) {
        frame_->input.push_back({Linux::HeadlessInput::kButtonDown, x, y, button});
    }
}

void EditorHost::mouseUp(int x, int y, int button)
{
    if (window_) {
        window_->send(ButtonRelease, x, y, xButton(button));
    } else if (frame_) {
        frame_->input.push_back({Linux::HeadlessInput::kButtonUp, x, y, button});
    }
}

void EditorHost::wheel(int x, int y, int notches)
{
    if (window_) {
        for (int i = 0; i < std::abs(notches); ++i) {
            window_->send(ButtonPress, x, y, notches > 0 ? Button4 : Button5);
            window_->send(ButtonRelease, x, y, notches > 0 ? Button4 : Button5);
        }
    } else if (frame_) {
        frame_->input.push_back({Linux::HeadlessInput::kWheel, x, y, notches});
    }
}

void EditorHost::dropFiles(int x, int y, const std::vector<std::string>& paths)
{
    if (window_) {
        if (!window_->startDrop(x, y, paths)) {
            return;
        }
        const auto end = Clock::now() + std::chrono::seconds(3);
        while (!window_->pumpDrop()) {
            if (Clock::now() >= end || window_->closed) {
                window_->abandonDrop();
                return;
            }
            runOnce(10);
        }
    } else if (frame_) {
        frame_->drops.push_back(paths);
        frame_->input.push_back({Linux::HeadlessInput::kDropFiles, x, y,
                                 static_cast<int32>(std::min<size_t>(paths.size(), 1u << 20))});
    }
}

std::vector<bool> EditorHost::takeDropResults()
{
    std::vector<bool> out;
    if (window_) {
        out.swap(window_->dropResults);
    } else if (frame_) {
        out.swap(frame_->dropResults);
    }
    return out;
}

void EditorHost::drag(int fromX, int fromY, int toX, int toY, int steps, int button)
{
    mouseMove(fromX, fromY);
    mouseDown(fromX, fromY, button);
    run(20);
    for (int i = 1; i <= steps; ++i) {
        mouseMove(fromX + (toX - fromX) * i / steps, fromY + (toY - fromY) * i / steps);
        run(20);
    }
    mouseUp(toX, toY, button);
    run(20);
}

tresult EditorHost::keyDown(char16_t key, int16_t virtualKey, int16_t modifiers)
{
    return view_ ? view_->onKeyDown(key, virtualKey, modifiers) : kResultFalse;
}

tresult EditorHost::keyUp(char16_t key, int16_t virtualKey, int16_t modifiers)
{
    return view_ ? view_->onKeyUp(key, virtualKey, modifiers) : kResultFalse;
}

void EditorHost::forward(char16_t key, int16_t virtualKey, int16_t modifiers, bool down)
{
    const tresult result = down ? keyDown(key, virtualKey, modifiers) : keyUp(key, virtualKey, modifiers);
    forwarded_.push_back({virtualKey, down, result});
}

void EditorHost::keyboardDown(char16_t key, int16_t virtualKey, int16_t modifiers)
{
    if (!window_) {
        forward(key, virtualKey, modifiers, true);
    } else if (const KeySym sym = keySymFromVst3(key, virtualKey)) {
        window_->sendKey(sym, true);
    }
}

void EditorHost::keyboardUp(char16_t key, int16_t virtualKey, int16_t modifiers)
{
    if (!window_) {
        forward(key, virtualKey, modifiers, false);
    } else if (const KeySym sym = keySymFromVst3(key, virtualKey)) {
        window_->sendKey(sym, false);
    }
}

std::vector<EditorHost::ForwardedKey> EditorHost::takeForwardedKeys()
{
    std::vector<ForwardedKey> out;
    out.swap(forwarded_);
    return out;
}

void EditorHost::forwardWindowKeys()
{
    if (!window_ || !view_) {
        return;
    }
    XEvent e;
    while (view_ && XCheckMaskEvent(window_->display, KeyPressMask | KeyReleaseMask, &e)) {
        forwardKeyEvent(e);
    }
}

void EditorHost::forwardKeyEvent(XEvent& event)
{
    char16_t character = 0;
    int16_t virtualKey = 0;
    if (view_ && vst3KeyFromX(event, character, virtualKey)) {
        forward(character, virtualKey, vst3ModifiersFromX(event.xkey.state), event.type == KeyPress);
    }
}

int EditorHost::lastCursor() const
{
    return frame_ ? frame_->cursor : 0;
}

void EditorHost::runWindow(const std::function<int()>& tick, int milliseconds)
{
    if (!window_ || !frame_) {
        return;
    }
    Display* d = window_->display;
    const auto end = Clock::now() + std::chrono::milliseconds(milliseconds);
    // Sleeps until the display has input, a timer is due or the tick wants its next turn (which
    // may come a little late, with an editor's timer).
    int tickDueMs = 0;
    while (!window_->closed && view_ && (milliseconds < 0 || Clock::now() < end)) {
        int wait = tickDueMs + kTickLatenessMs;
        if (milliseconds >= 0) {
            wait = std::min(wait, static_cast<int>(untilDue(end, Clock::now()).count()));
        }
        runTurn(std::max(0, wait), kTimerSlackMs);
        while (XPending(d)) {
            XEvent e;
            XNextEvent(d, &e);
            if (e.type == ClientMessage && static_cast<Atom>(e.xclient.data.l[0]) == window_->deleteWindow) {
                window_->closed = true;
            } else if (e.type == DestroyNotify && e.xdestroywindow.window == window_->window) {
                window_->closed = true;
            } else if (e.type == KeyPress || e.type == KeyRelease) {
                forwardKeyEvent(e);
            }
        }
        tickDueMs = tick ? tick() : kIdleWaitMs;
    }
}

} // namespace lx62::vst3host
