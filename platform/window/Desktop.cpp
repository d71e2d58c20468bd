#include "platform/window/DesktopState.h"

#include "platform/gdiplus/PngFile.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <ctime>

namespace lx62::window {

namespace detail {

State& State::instance()
{
    static State state;
    return state;
}

uint32_t State::now() const
{
    if (clock) {
        return clock->now();
    }
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<uint32_t>(static_cast<uint64_t>(ts.tv_sec) * 1000 +
                                 static_cast<uint64_t>(ts.tv_nsec) / 1000000);
}

WindowClass* findClass(LPCWSTR name)
{
    if (!name) {
        return nullptr;
    }
    const std::u16string_view wanted(name);
    for (auto& c : State::instance().classes) {
        if (c->name.size() == wanted.size() &&
            std::equal(c->name.begin(), c->name.end(), wanted.begin(), [](char16_t a, char16_t b) {
                auto lower = [](char16_t x) {
                    return x >= u'A' && x <= u'Z' ? static_cast<char16_t>(x + 32) : x;
                };
                return lower(a) == lower(b);
            })) {
            return c.get();
        }
    }
    return nullptr;
}

bool isLive(HWND window)
{
    return window && State::instance().live.count(window) != 0;
}

HWND topLevelOf(HWND window)
{
    while (window && window->parent) {
        window = window->parent;
    }
    return window;
}

POINT screenOrigin(HWND window)
{
    POINT p{0, 0};
    for (HWND w = window; w; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

POINT topLevelOffset(HWND window)
{
    POINT p{0, 0};
    for (HWND w = window; w && w->parent; w = w->parent) {
        p.x += w->rect.left;
        p.y += w->rect.top;
    }
    return p;
}

RECT visibleArea(HWND window)
{
    const POINT offset = topLevelOffset(window);
    RECT area{offset.x, offset.y, offset.x + (window->rect.right - window->rect.left),
              offset.y + (window->rect.bottom - window->rect.top)};
    for (HWND w = window->parent; w; w = w->parent) {
        const POINT o = topLevelOffset(w);
        area.left = std::max(area.left, o.x);
        area.top = std::max(area.top, o.y);
        area.right = std::min(area.right, o.x + (w->rect.right - w->rect.left));
        area.bottom = std::min(area.bottom, o.y + (w->rect.bottom - w->rect.top));
    }
    if (area.right < area.left) {
        area.right = area.left;
    }
    if (area.bottom < area.top) {
        area.bottom = area.top;
    }
    return area;
}

bool shown(HWND window)
{
    for (HWND w = window; w; w = w->parent) {
        if (!(w->style & WS_VISIBLE)) {
            return false;
        }
    }
    return true;
}

namespace {

bool contains(const RECT& r, int x, int y)
{
    return x >= r.left && x < r.right && y >= r.top && y < r.bottom;
}

HWND deepest(HWND window, POINT p)
{
    for (auto it = window->children.rbegin(); it != window->children.rend(); ++it) {
        HWND child = *it;
        if ((child->style & WS_VISIBLE) && contains(child->rect, p.x, p.y) && !(child->style & WS_DISABLED)) {
            return deepest(child, POINT{p.x - child->rect.left, p.y - child->rect.top});
        }
    }
    return window;
}

} // namespace

HWND windowAt(POINT point)
{
    State& s = State::instance();
    for (auto it = s.topLevels.rbegin(); it != s.topLevels.rend(); ++it) {
        HWND top = *it;
        if ((top->style & WS_VISIBLE) && contains(top->rect, point.x, point.y)) {
            return deepest(top, POINT{point.x - top->rect.left, point.y - top->rect.top});
        }
    }
    return nullptr;
}

WPARAM mouseKeys()
{
    State& s = State::instance();
    // Messages carry the logical buttons.
    const bool left = s.keys[s.swapButtons ? VK_RBUTTON : VK_LBUTTON];
    const bool right = s.keys[s.swapButtons ? VK_LBUTTON : VK_RBUTTON];
    WPARAM flags = 0;
    flags |= left ? MK_LBUTTON : 0;
    flags |= right ? MK_RBUTTON : 0;
    flags |= s.keys[VK_MBUTTON] ? MK_MBUTTON : 0;
    flags |= s.keys[VK_SHIFT] ? MK_SHIFT : 0;
    flags |= s.keys[VK_CONTROL] ? MK_CONTROL : 0;
    return flags;
}

HWND moveFocus(HWND window)
{
    State& s = State::instance();
    HWND previous = s.focus;
    s.focus = window;
    if (s.display && topLevelOf(previous) != topLevelOf(window)) {
        s.display->keyboardFocus(topLevelOf(window));
    }
    return previous;
}

void post(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    State& s = State::instance();
    // Moves not yet taken from the queue are merged, as the system does.
    if (message == WM_MOUSEMOVE && !s.queue.empty() && s.queue.back().message.message == WM_MOUSEMOVE &&
        s.queue.back().message.hwnd == window) {
        s.queue.pop_back();
    }
    auto keys = std::make_shared<KeySnapshot>();
    std::copy(std::begin(s.keys), std::end(s.keys), keys->begin());
    s.queue.push_back(Queued{MSG{window, message, wParam, lParam, s.now(), s.cursor}, std::move(keys)});
}

void invalidate(HWND window, const RECT& area, bool erase)
{
    const int width = window->rect.right - window->rect.left;
    const int height = window->rect.bottom - window->rect.top;
    const RECT r{std::max(area.left, 0), std::max(area.top, 0), std::min(area.right, width),
                 std::min(area.bottom, height)};
    if (r.right <= r.left || r.bottom <= r.top) {
        return;
    }
    if (window->invalid) {
        window->update.left = std::min(window->update.left, r.left);
        window->update.top = std::min(window->update.top, r.top);
        window->update.right = std::max(window->update.right, r.right);
        window->update.bottom = std::max(window->update.bottom, r.bottom);
    } else {
        window->invalid = true;
        window->update = r;
    }
    window->erase = window->erase || erase;
    for (HWND child : window->children) {
        if (child->style & WS_VISIBLE) {
            invalidate(child,
                       RECT{r.left - child->rect.left, r.top - child->rect.top, r.right - child->rect.left,
                            r.bottom - child->rect.top},
                       erase);
        }
    }
}

void presentArea(HWND window, const RECT& areaInTopLevel)
{
    State& s = State::instance();
    HWND top = topLevelOf(window);
    if (s.display && top && shown(top)) {
        s.display->present(top, areaInTopLevel);
    }
}

} // namespace detail

using detail::State;

Desktop& Desktop::instance()
{
    static Desktop desktop;
    return desktop;
}

void Desktop::useClock(Clock* clock)
{
    State::instance().clock = clock;
}

uint32_t Desktop::tickCount() const
{
    return State::instance().now();
}

namespace {

LPARAM clientPoint(HWND window, POINT screen)
{
    const POINT origin = detail::screenOrigin(window);
    return MAKELPARAM(screen.x - origin.x, screen.y - origin.y);
}

void trackLeave(State& s)
{
    if (!s.tracked) {
        return;
    }
    RECT r{};
    GetWindowRect(s.tracked, &r);
    if (s.cursor.x < r.left || s.cursor.x >= r.right || s.cursor.y < r.top || s.cursor.y >= r.bottom ||
        !detail::shown(s.tracked)) {
        detail::post(s.tracked, WM_MOUSELEAVE, 0, 0);
        s.tracked = nullptr;
    }
}

struct ButtonMessages
{
    UINT down, up, doubleClick;
};

ButtonMessages messagesOf(int logical)
{
    switch (logical) {
    case VK_RBUTTON:
        return {WM_RBUTTONDOWN, WM_RBUTTONUP, WM_RBUTTONDBLCLK};
    case VK_MBUTTON:
        return {WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK};
    default:
        return {WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK};
    }
}

int logicalButton(const State& s, int physical)
{
    if (s.swapButtons && physical == VK_LBUTTON) {
        return VK_RBUTTON;
    }
    if (s.swapButtons && physical == VK_RBUTTON) {
        return VK_LBUTTON;
    }
    return physical;
}

} // namespace

void Desktop::moveMouse(int x, int y)
{
    State& s = State::instance();
    s.cursor = {x, y};
    trackLeave(s);
    HWND under = detail::windowAt(s.cursor);
    if (!s.capture && under) {
        SendMessageW(under, WM_SETCURSOR, reinterpret_cast<WPARAM>(under),
                     MAKELPARAM(HTCLIENT, WM_MOUSEMOVE));
    }
    HWND target = s.capture ? s.capture : under;
    if (detail::isLive(target)) {
        detail::post(target, WM_MOUSEMOVE, detail::mouseKeys(), clientPoint(target, s.cursor));
    }
}

void Desktop::pressButton(int button)
{
    State& s = State::instance();
    if (button != VK_LBUTTON && button != VK_RBUTTON && button != VK_MBUTTON) {
        return;
    }
    s.keys[button] = true;
    HWND target = s.capture ? s.capture : detail::windowAt(s.cursor);
    if (!detail::isLive(target)) {
        return;
    }
    const int logical = logicalButton(s, button);
    const ButtonMessages m = messagesOf(logical);
    UINT message = m.down;
    const uint32_t now = s.now();
    detail::LastClick& last = s.lastClick;
    const int dx = GetSystemMetrics(SM_CXDOUBLECLK) / 2;
    const int dy = GetSystemMetrics(SM_CYDOUBLECLK) / 2;
    if ((target->windowClass->style & CS_DBLCLKS) && last.armed && last.window == target &&
        last.message == m.down && now - last.time <= s.doubleClickTime &&
        std::abs(s.cursor.x - last.point.x) <= dx && std::abs(s.cursor.y - last.point.y) <= dy) {
        message = m.doubleClick;
        last.armed = false;
    } else {
        last = {target, m.down, now, s.cursor, true};
    }
    detail::post(target, message, detail::mouseKeys(), clientPoint(target, s.cursor));
}

void Desktop::releaseButton(int button)
{
    State& s = State::instance();
    if (button != VK_LBUTTON && button != VK_RBUTTON && button != VK_MBUTTON) {
        return;
    }
    s.keys[button] = false;
    HWND target = s.capture ? s.capture : detail::windowAt(s.cursor);
    if (detail::isLive(target)) {
        detail::post(target, messagesOf(logicalButton(s, button)).up, detail::mouseKeys(),
                     clientPoint(target, s.cursor));
    }
}

void Desktop::wheel(int notches)
{
    State& s = State::instance();
    HWND target = s.capture ? s.capture : detail::windowAt(s.cursor);
    if (detail::isLive(target) && notches != 0) {
        const WPARAM delta = static_cast<uint16_t>(static_cast<int16_t>(notches * WHEEL_DELTA));
        detail::post(target, WM_MOUSEWHEEL, detail::mouseKeys() | (delta << 16),
                     MAKELPARAM(s.cursor.x, s.cursor.y));
    }
}

void Desktop::pressKey(int key)
{
    State& s = State::instance();
    if (key <= 0 || key > 255) {
        return;
    }
    const bool repeat = s.keys[key];
    s.keys[key] = true;
    // A shown menu takes the keyboard.
    HWND target = detail::isLive(s.menuWindow) ? s.menuWindow : s.focus;
    if (detail::isLive(target)) {
        const UINT message =
            (key == VK_MENU || s.keys[VK_MENU]) && !s.keys[VK_CONTROL] ? WM_SYSKEYDOWN : WM_KEYDOWN;
        detail::post(target, message, static_cast<WPARAM>(key), 1 | (repeat ? (1 << 30) : 0));
    }
}

void Desktop::releaseKey(int key)
{
    State& s = State::instance();
    if (key <= 0 || key > 255) {
        return;
    }
    s.keys[key] = false;
    HWND target = detail::isLive(s.menuWindow) ? s.menuWindow : s.focus;
    if (detail::isLive(target)) {
        const UINT message =
            (key == VK_MENU || s.keys[VK_MENU]) && !s.keys[VK_CONTROL] ? WM_SYSKEYUP : WM_KEYUP;
        detail::post(target, message, static_cast<WPARAM>(key),
                     static_cast<LPARAM>(1 | (1u << 30) | (1u << 31)));
    }
}

void Desktop::setSwapButtons(bool swapped)
{
    State::instance().swapButtons = swapped;
}

void Desktop::setDoubleClickTime(uint32_t milliseconds)
{
    State::instance().doubleClickTime = milliseconds;
}

void Desktop::setScreenSize(int width, int height)
{
    State& s = State::instance();
    s.screenWidth = width;
    s.screenHeight = height;
}

int Desktop::pump()
{
    State& s = State::instance();
    if (s.display) {
        s.display->processEvents(0);
    }
    int count = 0;
    MSG message{};
    // A bound keeps a window that posts to itself for ever from hanging its caller.
    while (count < 100000 && PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
        if (message.message == WM_QUIT) {
            // Left for the caller's own loop.
            PostQuitMessage(static_cast<int>(message.wParam));
            break;
        }
        TranslateMessage(&message);
        DispatchMessageW(&message);
        ++count;
    }
    return count;
}

int Desktop::msUntilNextTimer() const
{
    const State& s = State::instance();
    if (s.timers.empty()) {
        return -1;
    }
    const uint32_t now = s.now();
    int32_t soonest = INT32_MAX;
    for (const detail::Timer& t : s.timers) {
        soonest = std::min(soonest, static_cast<int32_t>(t.due - now));
    }
    return std::max(0, soonest);
}

void Desktop::setTimerListener(std::function<void()> listener)
{
    State::instance().timerSet = std::move(listener);
}

void Desktop::advance(uint32_t milliseconds)
{
    State& s = State::instance();
    auto* clock = dynamic_cast<ScriptedClock*>(s.clock);
    if (!clock) {
        pump();
        return;
    }
    const uint32_t end = clock->now() + milliseconds;
    pump();
    while (true) {
        const uint32_t now = clock->now();
        uint32_t next = end;
        for (const detail::Timer& t : s.timers) {
            if (static_cast<int32_t>(t.due - now) > 0 && static_cast<int32_t>(t.due - next) < 0) {
                next = t.due;
            }
        }
        clock->set(next);
        pump();
        if (next == end) {
            break;
        }
    }
}

void Desktop::whenIdle(std::function<void()> step)
{
    State::instance().idleSteps.push_back(std::move(step));
}

size_t Desktop::idleSteps() const
{
    return State::instance().idleSteps.size();
}

HMENU Desktop::shownMenu() const
{
    return State::instance().shownMenu;
}

HWND Desktop::menuWindow() const
{
    return State::instance().menuWindow;
}

std::u16string Desktop::menuLabel(const std::u16string& text, int* mnemonic)
{
    std::u16string label;
    if (mnemonic) {
        *mnemonic = -1;
    }
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size()) {
            ++i;
            if (text[i] != u'&' && mnemonic && *mnemonic < 0) {
                *mnemonic = static_cast<int>(label.size());
            }
        } else if (text[i] == u'&') {
            continue; // a last lone ampersand marks nothing
        }
        label += text[i];
    }
    return label;
}

cairo_surface_t* Desktop::surface(HWND topLevel) const
{
    if (!detail::isLive(topLevel) || topLevel->parent) {
        return nullptr;
    }
    return topLevel->surface;
}

uint32_t Desktop::pixel(HWND window, int x, int y) const
{
    if (!detail::isLive(window)) {
        return 0;
    }
    HWND top = detail::topLevelOf(window);
    const POINT offset = detail::topLevelOffset(window);
    const int px = x + offset.x, py = y + offset.y;
    cairo_surface_t* surface = top->surface;
    if (!surface || px < 0 || py < 0 || px >= cairo_image_surface_get_width(surface) ||
        py >= cairo_image_surface_get_height(surface)) {
        return 0;
    }
    cairo_surface_flush(surface);
    const unsigned char* row =
        cairo_image_surface_get_data(surface) + py * cairo_image_surface_get_stride(surface);
    return reinterpret_cast<const uint32_t*>(row)[px] & 0x00FFFFFF;
}

bool Desktop::savePng(HWND topLevel, const std::string& path) const
{
    cairo_surface_t* image = surface(topLevel);
    if (!image) {
        return false;
    }
    std::string error;
    if (!lx62::gdiplus::savePng(image, path, error)) {
        std::fprintf(stderr, "lx62 window: %s\n", error.c_str());
        return false;
    }
    return true;
}

HCURSOR Desktop::currentCursor() const
{
    return State::instance().cursorShape;
}

int Desktop::cursorShowCount() const
{
    return State::instance().showCount;
}

POINT Desktop::cursorPosition() const
{
    return State::instance().cursor;
}

HCURSOR Desktop::systemCursor(LPCWSTR name)
{
    static HCURSOR__ cursors[] = {{32512}, {32513}, {32514}, {32515}, {32642}, {32643},
                                  {32644}, {32645}, {32646}, {32648}, {32649}};
    const uintptr_t id = reinterpret_cast<uintptr_t>(name);
    for (HCURSOR__& c : cursors) {
        if (c.id == id) {
            return &c;
        }
    }
    return nullptr;
}

uintptr_t Desktop::cursorId(HCURSOR cursor)
{
    return cursor && systemCursor(cursorName(cursor->id)) == cursor ? cursor->id : 0;
}

void Desktop::attachDisplay(DisplayBackend* backend)
{
    State& s = State::instance();
    s.display = backend;
    if (backend) {
        for (HWND top : s.topLevels) {
            if (top->style & WS_VISIBLE) {
                backend->windowShown(top);
            }
        }
    }
}

DisplayBackend* Desktop::display() const
{
    return State::instance().display;
}

void Desktop::displayMoved(HWND topLevel, int x, int y)
{
    if (!detail::isLive(topLevel) || topLevel->parent) {
        return;
    }
    const int width = topLevel->rect.right - topLevel->rect.left;
    const int height = topLevel->rect.bottom - topLevel->rect.top;
    topLevel->rect = {x, y, x + width, y + height};
}

void Desktop::cancelPopups(HWND topLevel)
{
    State& s = State::instance();
    if (!detail::isLive(topLevel)) {
        return;
    }
    // A copy: a pop-up that closes may leave the list.
    const std::vector<HWND> windows = s.topLevels;
    for (HWND w : windows) {
        if (detail::isLive(w) && (w->style & WS_VISIBLE) && w->owner && w != topLevel &&
            detail::topLevelOf(w->owner) == topLevel) {
            SendMessageW(w, WM_CANCELMODE, 0, 0);
        }
    }
}

void Desktop::reset()
{
    State& s = State::instance();
    while (!s.topLevels.empty()) {
        DestroyWindow(s.topLevels.back());
    }
    s.classes.clear();
    s.queue.clear();
    s.timers.clear();
    s.clock = nullptr;
    s.cursor = {0, 0};
    std::fill(std::begin(s.keys), std::end(s.keys), false);
    s.messageKeys.fill(false);
    s.swapButtons = false;
    s.doubleClickTime = 500;
    s.cursorShape = nullptr;
    s.showCount = 0;
    s.capture = nullptr;
    s.focus = nullptr;
    s.tracked = nullptr;
    s.lastClick = {};
    s.idleSteps.clear();
    s.shownMenu = nullptr;
    s.menuWindow = nullptr;
}

} // namespace lx62::window
