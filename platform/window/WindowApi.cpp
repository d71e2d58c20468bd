// The Windows user-interface functions over the desktop's state.
#include "platform/window/DesktopState.h"

#include "platform/text/Text.h"

#include <algorithm>
#include <chrono>
#include <thread>
#include <vector>

using lx62::window::detail::State;
namespace detail = lx62::window::detail;

namespace {

int widthOf(HWND w)
{
    return w->rect.right - w->rect.left;
}

int heightOf(HWND w)
{
    return w->rect.bottom - w->rect.top;
}

void resizeSurface(HWND top)
{
    const int width = std::max(1, widthOf(top));
    const int height = std::max(1, heightOf(top));
    if (top->surface && cairo_image_surface_get_width(top->surface) == width &&
        cairo_image_surface_get_height(top->surface) == height) {
        return;
    }
    cairo_surface_t* fresh = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (top->surface) {
        cairo_t* cr = cairo_create(fresh);
        cairo_set_source_surface(cr, top->surface, 0, 0);
        cairo_paint(cr);
        cairo_destroy(cr);
        cairo_surface_destroy(top->surface);
    }
    top->surface = fresh;
}

void dropMessagesFor(HWND window)
{
    auto& queue = State::instance().queue;
    queue.erase(std::remove_if(queue.begin(), queue.end(),
                               [window](const detail::Queued& q) { return q.message.hwnd == window; }),
                queue.end());
}

void sendDestroy(HWND window)
{
    window->destroying = true;
    SendMessageW(window, WM_DESTROY, 0, 0);
    const std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (detail::isLive(child)) {
            sendDestroy(child);
        }
    }
}

void finishDestroy(HWND window)
{
    State& s = State::instance();
    const std::vector<HWND> children = window->children;
    for (HWND child : children) {
        if (detail::isLive(child)) {
            finishDestroy(child);
        }
    }
    SendMessageW(window, WM_NCDESTROY, 0, 0);
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [window](const detail::Timer& t) { return t.window == window; }),
                   s.timers.end());
    dropMessagesFor(window);
    if (s.focus == window) {
        detail::moveFocus(nullptr);
    }
    if (s.tracked == window) {
        s.tracked = nullptr;
    }
    if (s.lastClick.window == window) {
        s.lastClick = {};
    }
    if (window->parent) {
        auto& siblings = window->parent->children;
        siblings.erase(std::remove(siblings.begin(), siblings.end(), window), siblings.end());
    } else {
        s.topLevels.erase(std::remove(s.topLevels.begin(), s.topLevels.end(), window), s.topLevels.end());
        if (s.display && (window->style & WS_VISIBLE)) {
            s.display->windowHidden(window);
        }
    }
    if (window->surface) {
        cairo_surface_destroy(window->surface);
    }
    --window->windowClass->windows;
    s.live.erase(window);
    delete window;
}

bool inRange(UINT message, UINT first, UINT last)
{
    return (first == 0 && last == 0) || (message >= first && message <= last);
}

// First invalid shown window of a tree, parents before their children.
HWND firstInvalid(HWND window, HWND filter)
{
    if (!(window->style & WS_VISIBLE)) {
        return nullptr;
    }
    if (window->invalid && (!filter || filter == window)) {
        return window;
    }
    for (HWND child : window->children) {
        if (HWND found = firstInvalid(child, filter)) {
            return found;
        }
    }
    return nullptr;
}

HDC dcFor(HWND window, const RECT* limit)
{
    HWND top = detail::topLevelOf(window);
    if (!top->surface) {
        return nullptr;
    }
    const POINT offset = detail::topLevelOffset(window);
    RECT clip = detail::visibleArea(window);
    if (limit) {
        clip.left = std::max(clip.left, limit->left + offset.x);
        clip.top = std::max(clip.top, limit->top + offset.y);
        clip.right = std::max(clip.left, std::min(clip.right, limit->right + offset.x));
        clip.bottom = std::max(clip.top, std::min(clip.bottom, limit->bottom + offset.y));
    }
    return lx62::gdi::createSurfaceDC(top->surface, offset.x, offset.y, clip);
}

// On Windows a window that clips its children (WS_CLIPCHILDREN) never draws over them. Here every
// window of a tree draws into its top-level window's one picture: the shown children under what
// such a window drew (top-level coordinates) are painted again at once, over it, before it shows.
void repaintChildrenUnder(HWND window, const RECT& drawn)
{
    if (!(window->style & WS_CLIPCHILDREN)) {
        return;
    }
    const POINT offset = detail::topLevelOffset(window);
    const std::vector<HWND> children = window->children; // a child's paint may change the list
    for (HWND child : children) {
        if (!detail::isLive(child) || !detail::shown(child)) {
            continue;
        }
        const RECT& c = child->rect;
        const RECT under{std::max(drawn.left - offset.x, c.left) - c.left,
                         std::max(drawn.top - offset.y, c.top) - c.top,
                         std::min(drawn.right - offset.x, c.right) - c.left,
                         std::min(drawn.bottom - offset.y, c.bottom) - c.top};
        if (under.right > under.left && under.bottom > under.top) {
            detail::invalidate(child, under, true);
            UpdateWindow(child);
        }
    }
}

void applyCursor(State& s)
{
    if (s.display) {
        s.display->setCursorShape(s.cursorShape, s.showCount >= 0);
    }
}

} // namespace

ATOM RegisterClassW(const WNDCLASSW* windowClass)
{
    if (!windowClass || !windowClass->lpszClassName || !windowClass->lpfnWndProc ||
        detail::findClass(windowClass->lpszClassName)) {
        return 0;
    }
    State& s = State::instance();
    auto entry = std::make_unique<detail::WindowClass>();
    entry->name = windowClass->lpszClassName;
    entry->style = windowClass->style;
    entry->procedure = windowClass->lpfnWndProc;
    entry->instance = windowClass->hInstance;
    entry->cursor = windowClass->hCursor;
    entry->background = windowClass->hbrBackground;
    s.classes.push_back(std::move(entry));
    return static_cast<ATOM>(0xC000 + s.classes.size());
}

BOOL UnregisterClassW(LPCWSTR className, HINSTANCE)
{
    State& s = State::instance();
    detail::WindowClass* c = detail::findClass(className);
    if (!c || c->windows > 0) {
        return 0;
    }
    s.classes.erase(
        std::find_if(s.classes.begin(), s.classes.end(), [c](const auto& e) { return e.get() == c; }));
    return 1;
}

HWND CreateWindowExW(DWORD exStyle, LPCWSTR className, LPCWSTR windowName, DWORD style, int x, int y,
                     int width, int height, HWND parent, HMENU menu, HINSTANCE instance, void* param)
{
    State& s = State::instance();
    detail::registerSystemClasses();
    detail::WindowClass* windowClass = detail::findClass(className);
    if (!windowClass || (parent && !detail::isLive(parent)) || ((style & WS_CHILD) && !parent)) {
        return nullptr;
    }
    if (x == CW_USEDEFAULT) {
        x = 0;
        y = 0;
    }
    if (width == CW_USEDEFAULT) {
        width = 640;
        height = 480;
    }
    auto* window = new HWND__;
    window->windowClass = windowClass;
    window->procedure = windowClass->procedure;
    window->style = style & ~WS_VISIBLE;
    window->exStyle = exStyle;
    window->rect = {x, y, x + std::max(0, width), y + std::max(0, height)};
    if (windowName) {
        window->text = windowName;
    }
    if (style & WS_CHILD) {
        window->parent = parent;
        parent->children.push_back(window);
    } else {
        window->owner = parent;
        s.topLevels.push_back(window);
        resizeSurface(window);
    }
    ++windowClass->windows;
    s.live.insert(window);

    CREATESTRUCTW create{
        param,      instance,  menu,   parent, height, width, y, x, static_cast<LONG_PTR>(style),
        windowName, className, exStyle};
    if (!SendMessageW(window, WM_NCCREATE, 0, reinterpret_cast<LPARAM>(&create)) ||
        SendMessageW(window, WM_CREATE, 0, reinterpret_cast<LPARAM>(&create)) == -1) {
        DestroyWindow(window);
        return nullptr;
    }
    if (!detail::isLive(window)) {
        return nullptr;
    }
    SendMessageW(window, WM_SIZE, 0, MAKELPARAM(widthOf(window), heightOf(window)));
    SendMessageW(window, WM_MOVE, 0, MAKELPARAM(window->rect.left, window->rect.top));
    if ((style & WS_VISIBLE) && detail::isLive(window)) {
        ShowWindow(window, SW_SHOW);
    }
    return detail::isLive(window) ? window : nullptr;
}

BOOL DestroyWindow(HWND window)
{
    State& s = State::instance();
    if (!detail::isLive(window) || window->destroying) {
        return 0;
    }
    if (s.capture && (s.capture == window || IsChild(window, s.capture))) {
        ReleaseCapture();
    }
    if (s.focus && (s.focus == window || IsChild(window, s.focus))) {
        HWND losing = detail::moveFocus(nullptr);
        SendMessageW(losing, WM_KILLFOCUS, 0, 0);
    }
    if ((window->style & WS_VISIBLE) && window->parent) {
        detail::invalidate(window->parent, window->rect, true);
    }
    sendDestroy(window);
    finishDestroy(window);
    return 1;
}

BOOL IsWindow(HWND window)
{
    return detail::isLive(window) ? 1 : 0;
}

BOOL IsWindowVisible(HWND window)
{
    return detail::isLive(window) && detail::shown(window) ? 1 : 0;
}

BOOL IsChild(HWND parent, HWND window)
{
    if (!detail::isLive(parent) || !detail::isLive(window)) {
        return 0;
    }
    for (HWND w = window->parent; w; w = w->parent) {
        if (w == parent) {
            return 1;
        }
    }
    return 0;
}

HWND GetParent(HWND window)
{
    if (!detail::isLive(window)) {
        return nullptr;
    }
    return window->parent ? window->parent : window->owner;
}

int GetClassNameW(HWND window, LPWSTR buffer, int size)
{
    if (!detail::isLive(window) || !buffer || size <= 0) {
        return 0;
    }
    const std::u16string& name = window->windowClass->name;
    const int count = std::min(static_cast<int>(name.size()), size - 1);
    std::copy(name.begin(), name.begin() + count, buffer);
    buffer[count] = 0;
    return count;
}

LONG_PTR GetWindowLongPtrW(HWND window, int index)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    switch (index) {
    case GWLP_USERDATA:
        return window->userData;
    case GWLP_WNDPROC:
        return reinterpret_cast<LONG_PTR>(window->procedure);
    case GWL_STYLE:
        return static_cast<LONG_PTR>(window->style);
    case GWL_EXSTYLE:
        return static_cast<LONG_PTR>(window->exStyle);
    default:
        return 0;
    }
}

LONG_PTR SetWindowLongPtrW(HWND window, int index, LONG_PTR value)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    const LONG_PTR previous = GetWindowLongPtrW(window, index);
    switch (index) {
    case GWLP_USERDATA:
        window->userData = value;
        break;
    case GWLP_WNDPROC:
        if (!value) {
            return 0;
        }
        window->procedure = reinterpret_cast<WNDPROC>(value);
        break;
    case GWL_STYLE:
        // Visibility changes go through ShowWindow.
        window->style = (static_cast<DWORD>(value) & ~WS_VISIBLE) | (window->style & WS_VISIBLE);
        break;
    case GWL_EXSTYLE:
        window->exStyle = static_cast<DWORD>(value);
        break;
    default:
        return 0;
    }
    return previous;
}

ULONG_PTR GetClassLongPtrW(HWND window, int index)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    switch (index) {
    case GCLP_HCURSOR:
        return reinterpret_cast<ULONG_PTR>(window->windowClass->cursor);
    case GCLP_HBRBACKGROUND:
        return reinterpret_cast<ULONG_PTR>(window->windowClass->background);
    case GCL_STYLE:
        return window->windowClass->style;
    default:
        return 0;
    }
}

ULONG_PTR SetClassLongPtrW(HWND window, int index, LONG_PTR value)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    const ULONG_PTR previous = GetClassLongPtrW(window, index);
    switch (index) {
    case GCLP_HCURSOR:
        window->windowClass->cursor = reinterpret_cast<HCURSOR>(value);
        break;
    case GCLP_HBRBACKGROUND:
        window->windowClass->background = reinterpret_cast<HBRUSH>(value);
        break;
    case GCL_STYLE:
        window->windowClass->style = static_cast<UINT>(value);
        break;
    default:
        return 0;
    }
    return previous;
}

BOOL GetWindowRect(HWND window, RECT* rect)
{
    if (!detail::isLive(window) || !rect) {
        return 0;
    }
    const POINT origin = detail::screenOrigin(window);
    *rect = {origin.x, origin.y, origin.x + widthOf(window), origin.y + heightOf(window)};
    return 1;
}

BOOL GetClientRect(HWND window, RECT* rect)
{
    if (!detail::isLive(window) || !rect) {
        return 0;
    }
    *rect = {0, 0, widthOf(window), heightOf(window)};
    return 1;
}

BOOL ClientToScreen(HWND window, POINT* point)
{
    if (!detail::isLive(window) || !point) {
        return 0;
    }
    const POINT origin = detail::screenOrigin(window);
    point->x += origin.x;
    point->y += origin.y;
    return 1;
}

BOOL ScreenToClient(HWND window, POINT* point)
{
    if (!detail::isLive(window) || !point) {
        return 0;
    }
    const POINT origin = detail::screenOrigin(window);
    point->x -= origin.x;
    point->y -= origin.y;
    return 1;
}

BOOL SetWindowPos(HWND window, HWND, int x, int y, int width, int height, UINT flags)
{
    State& s = State::instance();
    if (!detail::isLive(window)) {
        return 0;
    }
    const RECT before = window->rect;
    RECT after = before;
    if (!(flags & SWP_NOMOVE)) {
        after.left = x;
        after.top = y;
    }
    const int w = flags & SWP_NOSIZE ? widthOf(window) : std::max(0, width);
    const int h = flags & SWP_NOSIZE ? heightOf(window) : std::max(0, height);
    after.right = after.left + w;
    after.bottom = after.top + h;
    if (after.left == before.left && after.top == before.top && after.right == before.right &&
        after.bottom == before.bottom) {
        return 1;
    }
    const bool visible = (window->style & WS_VISIBLE) != 0;
    if (visible && window->parent) {
        detail::invalidate(window->parent, before, true);
    }
    window->rect = after;
    if (!window->parent) {
        resizeSurface(window);
        if (s.display && visible) {
            s.display->windowChanged(window);
        }
    }
    if (after.left != before.left || after.top != before.top) {
        SendMessageW(window, WM_MOVE, 0, MAKELPARAM(after.left, after.top));
    }
    if (w != before.right - before.left || h != before.bottom - before.top) {
        SendMessageW(window, WM_SIZE, 0, MAKELPARAM(w, h));
    }
    if (detail::isLive(window) && visible) {
        detail::invalidate(window, RECT{0, 0, w, h}, true);
    }
    return 1;
}

BOOL MoveWindow(HWND window, int x, int y, int width, int height, BOOL)
{
    return SetWindowPos(window, nullptr, x, y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
}

BOOL ShowWindow(HWND window, int command)
{
    State& s = State::instance();
    if (!detail::isLive(window)) {
        return 0;
    }
    const bool was = (window->style & WS_VISIBLE) != 0;
    const bool show = command != SW_HIDE;
    if (was == show) {
        return was ? 1 : 0;
    }
    SendMessageW(window, WM_SHOWWINDOW, show ? 1 : 0, 0);
    if (!detail::isLive(window)) {
        return was ? 1 : 0;
    }
    if (show) {
        window->style |= WS_VISIBLE;
        detail::invalidate(window, RECT{0, 0, widthOf(window), heightOf(window)}, true);
    } else {
        window->style &= ~WS_VISIBLE;
        window->invalid = false;
        if (window->parent) {
            detail::invalidate(window->parent, window->rect, true);
        }
    }
    if (!window->parent && s.display) {
        if (show) {
            s.display->windowShown(window);
        } else {
            s.display->windowHidden(window);
        }
    }
    return was ? 1 : 0;
}

HWND WindowFromPoint(POINT point)
{
    return detail::windowAt(point);
}

int GetWindowTextW(HWND window, LPWSTR buffer, int size)
{
    if (!buffer || size <= 0) {
        return 0;
    }
    buffer[0] = 0;
    if (!detail::isLive(window)) {
        return 0;
    }
    return static_cast<int>(
        SendMessageW(window, WM_GETTEXT, static_cast<WPARAM>(size), reinterpret_cast<LPARAM>(buffer)));
}

int GetWindowTextLengthW(HWND window)
{
    return detail::isLive(window) ? static_cast<int>(SendMessageW(window, WM_GETTEXTLENGTH, 0, 0)) : 0;
}

BOOL SetWindowTextW(HWND window, LPCWSTR text)
{
    return detail::isLive(window) && SendMessageW(window, WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)) ? 1
                                                                                                         : 0;
}

// --- Messages ------------------------------------------------------------------------------------

LRESULT DefWindowProcW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    switch (message) {
    case WM_NCCREATE:
        return 1;
    case WM_PAINT: {
        PAINTSTRUCT paint{};
        BeginPaint(window, &paint);
        EndPaint(window, &paint);
        return 0;
    }
    case WM_SETCURSOR: {
        // The parent decides first; otherwise the class cursor shows over the client area.
        if (window->parent && SendMessageW(window->parent, WM_SETCURSOR, wParam, lParam)) {
            return 1;
        }
        if (LOWORD(static_cast<uintptr_t>(lParam)) == HTCLIENT && window->windowClass->cursor) {
            SetCursor(window->windowClass->cursor);
            return 1;
        }
        return 0;
    }
    case WM_CLOSE:
        DestroyWindow(window);
        return 0;
    case WM_SETTEXT:
        window->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        return 1;
    case WM_GETTEXT: {
        auto* buffer = reinterpret_cast<LPWSTR>(lParam);
        const auto size = static_cast<size_t>(wParam);
        if (!buffer || size == 0) {
            return 0;
        }
        const size_t count = std::min(window->text.size(), size - 1);
        std::copy(window->text.begin(), window->text.begin() + static_cast<std::ptrdiff_t>(count), buffer);
        buffer[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_GETTEXTLENGTH:
        return static_cast<LRESULT>(window->text.size());
    default:
        return 0;
    }
}

LRESULT CallWindowProcW(WNDPROC procedure, HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return procedure ? procedure(window, message, wParam, lParam) : 0;
}

LRESULT SendMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (!detail::isLive(window) || !window->procedure) {
        return 0;
    }
    return window->procedure(window, message, wParam, lParam);
}

BOOL PostMessageW(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (window && !detail::isLive(window)) {
        return 0;
    }
    State& s = State::instance();
    s.queue.push_back(detail::Queued{MSG{window, message, wParam, lParam, s.now(), s.cursor}, nullptr});
    return 1;
}

void PostQuitMessage(int exitCode)
{
    State& s = State::instance();
    s.queue.push_back(
        detail::Queued{MSG{nullptr, WM_QUIT, static_cast<WPARAM>(exitCode), 0, s.now(), s.cursor}, nullptr});
}

BOOL PeekMessageW(MSG* message, HWND window, UINT first, UINT last, UINT remove)
{
    State& s = State::instance();
    if (!message) {
        return 0;
    }
    for (auto it = s.queue.begin(); it != s.queue.end(); ++it) {
        if ((!window || it->message.hwnd == window) && inRange(it->message.message, first, last)) {
            *message = it->message;
            if (remove & PM_REMOVE) {
                if (it->keys) {
                    s.messageKeys = *it->keys;
                }
                s.queue.erase(it);
            }
            return 1;
        }
    }
    if (inRange(WM_PAINT, first, last)) {
        for (HWND top : s.topLevels) {
            if (HWND invalid = firstInvalid(top, window)) {
                *message = MSG{invalid, WM_PAINT, 0, 0, s.now(), s.cursor};
                return 1;
            }
        }
    }
    if (inRange(WM_TIMER, first, last)) {
        const uint32_t now = s.now();
        detail::Timer* due = nullptr;
        for (detail::Timer& t : s.timers) {
            if ((!window || t.window == window) && static_cast<int32_t>(now - t.due) >= 0 &&
                (!due || static_cast<int32_t>(t.due - due->due) < 0)) {
                due = &t;
            }
        }
        if (due) {
            *message =
                MSG{due->window, WM_TIMER, due->id, reinterpret_cast<LPARAM>(due->procedure), now, s.cursor};
            if (remove & PM_REMOVE) {
                due->due = now + due->elapse;
            }
            return 1;
        }
    }
    return 0;
}

BOOL GetMessageW(MSG* message, HWND window, UINT first, UINT last)
{
    State& s = State::instance();
    while (true) {
        if (PeekMessageW(message, window, first, last, PM_REMOVE)) {
            return message->message == WM_QUIT ? 0 : 1;
        }
        const int timeout = lx62::window::Desktop::instance().msUntilNextTimer();
        if (s.display) {
            if (!s.display->processEvents(timeout)) {
                return -1;
            }
            continue;
        }
        if (timeout < 0) {
            return -1; // nothing could ever arrive
        }
        if (auto* scripted = dynamic_cast<lx62::window::ScriptedClock*>(s.clock)) {
            scripted->advance(static_cast<uint32_t>(timeout));
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(timeout));
        }
    }
}

BOOL TranslateMessage(const MSG* message)
{
    State& s = State::instance();
    if (!message || message->message != WM_KEYDOWN) {
        return 0;
    }
    const int key = static_cast<int>(message->wParam);
    const bool shift = s.messageKeys[VK_SHIFT];
    // Control with a letter is a command (Ctrl+A selects all), typed as its control character.
    const bool command = s.messageKeys[VK_CONTROL] && !s.messageKeys[VK_MENU];
    char16_t c = 0;
    if (command && key >= 'A' && key <= 'Z') {
        c = static_cast<char16_t>(key - 'A' + 1);
    } else if (key >= 'A' && key <= 'Z') {
        c = static_cast<char16_t>(shift ? key : key + 32);
    } else if (key >= '0' && key <= '9') {
        c = static_cast<char16_t>(key);
    } else if (key >= 0x60 && key <= 0x69) {
        c = static_cast<char16_t>('0' + key - 0x60);
    } else {
        switch (key) {
        case VK_BACK:
        case VK_TAB:
        case VK_RETURN:
        case VK_ESCAPE:
        case VK_SPACE:
            c = static_cast<char16_t>(key);
            break;
        case 0xBE: // full stop
        case 0x6E: // numeric pad decimal point
            c = u'.';
            break;
        case 0xBC:
            c = u',';
            break;
        case 0xBD:
        case 0x6D:
            c = u'-';
            break;
        case 0xBB:
        case 0x6B:
            c = u'+';
            break;
        default:
            break;
        }
    }
    if (!c) {
        return 0;
    }
    s.queue.push_front(
        detail::Queued{MSG{message->hwnd, WM_CHAR, c, message->lParam, message->time, message->pt}, nullptr});
    return 1;
}

LRESULT DispatchMessageW(const MSG* message)
{
    if (!message || !detail::isLive(message->hwnd)) {
        if (message && message->message == WM_TIMER && message->lParam) {
            reinterpret_cast<TIMERPROC>(message->lParam)(nullptr, WM_TIMER, message->wParam, message->time);
        }
        return 0;
    }
    if (message->message == WM_TIMER && message->lParam) {
        reinterpret_cast<TIMERPROC>(message->lParam)(message->hwnd, WM_TIMER, message->wParam, message->time);
        return 0;
    }
    const LRESULT result = SendMessageW(message->hwnd, message->message, message->wParam, message->lParam);
    // A window that does not validate its paint would be asked again at once, for ever.
    if (message->message == WM_PAINT && detail::isLive(message->hwnd)) {
        message->hwnd->invalid = false;
    }
    return result;
}

// --- Painting --------------------------------------------------------------------------------------

BOOL InvalidateRect(HWND window, const RECT* rect, BOOL erase)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    if (!detail::shown(window)) {
        return 1;
    }
    detail::invalidate(window, rect ? *rect : RECT{0, 0, widthOf(window), heightOf(window)}, erase != 0);
    return 1;
}

BOOL ValidateRect(HWND window, const RECT*)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    window->invalid = false;
    window->erase = false;
    return 1;
}

BOOL GetUpdateRect(HWND window, RECT* rect, BOOL)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    if (rect) {
        *rect = window->invalid ? window->update : RECT{0, 0, 0, 0};
    }
    return window->invalid ? 1 : 0;
}

BOOL UpdateWindow(HWND window)
{
    if (!detail::isLive(window)) {
        return 0;
    }
    if (window->invalid && detail::shown(window)) {
        SendMessageW(window, WM_PAINT, 0, 0);
        if (detail::isLive(window)) {
            window->invalid = false;
        }
    }
    return 1;
}

HDC BeginPaint(HWND window, PAINTSTRUCT* paint)
{
    if (!detail::isLive(window) || !paint) {
        return nullptr;
    }
    *paint = PAINTSTRUCT{};
    const RECT update = window->invalid ? window->update : RECT{0, 0, 0, 0};
    const bool erase = window->erase;
    window->invalid = false;
    window->erase = false;
    paint->rcPaint = update;
    paint->hdc = dcFor(window, &update);
    if (paint->hdc && erase) {
        paint->fErase = SendMessageW(window, WM_ERASEBKGND, reinterpret_cast<WPARAM>(paint->hdc), 0) ? 0 : 1;
    }
    return paint->hdc;
}

BOOL EndPaint(HWND window, const PAINTSTRUCT* paint)
{
    if (!paint || !paint->hdc) {
        return 0;
    }
    lx62::gdi::deleteSurfaceDC(paint->hdc);
    if (detail::isLive(window)) {
        const POINT offset = detail::topLevelOffset(window);
        const RECT& r = paint->rcPaint;
        const RECT area{r.left + offset.x, r.top + offset.y, r.right + offset.x, r.bottom + offset.y};
        // The update rectangle bounds every area invalidated since the last paint: it may cover a
        // child none of them reached.
        repaintChildrenUnder(window, area);
        detail::presentArea(window, area);
    }
    return 1;
}

HDC GetDC(HWND window)
{
    if (!detail::isLive(window)) {
        return nullptr;
    }
    return dcFor(window, nullptr);
}

HDC GetWindowDC(HWND window)
{
    // These windows have no frame: the window area is the client area.
    return GetDC(window);
}

int ReleaseDC(HWND window, HDC dc)
{
    // Only what was drawn through the context is shown again, when it can tell.
    RECT drawn{};
    const bool knowsDrawn = lx62::gdi::drawnArea(dc, drawn);
    if (!lx62::gdi::deleteSurfaceDC(dc)) {
        return 0;
    }
    if (detail::isLive(window)) {
        RECT area = detail::visibleArea(window);
        if (knowsDrawn) {
            area = RECT{std::max(area.left, drawn.left), std::max(area.top, drawn.top),
                        std::min(area.right, drawn.right), std::min(area.bottom, drawn.bottom)};
        }
        if (area.right > area.left && area.bottom > area.top) {
            repaintChildrenUnder(window, area);
            detail::presentArea(window, area);
        }
    }
    return 1;
}

// --- Timers --------------------------------------------------------------------------------------

UINT_PTR SetTimer(HWND window, UINT_PTR id, UINT elapse, TIMERPROC procedure)
{
    State& s = State::instance();
    if (window && !detail::isLive(window)) {
        return 0;
    }
    elapse = std::max(elapse, USER_TIMER_MINIMUM);
    const auto existing =
        window ? std::find_if(s.timers.begin(), s.timers.end(),
                              [&](const detail::Timer& t) { return t.window == window && t.id == id; })
               : s.timers.end();
    UINT_PTR answer = id;
    if (existing != s.timers.end()) {
        existing->elapse = elapse;
        existing->procedure = procedure;
        existing->due = s.now() + elapse;
    } else {
        if (!window) {
            id = s.nextTimerId++;
        }
        s.timers.push_back(detail::Timer{window, id, elapse, procedure, s.now() + elapse});
        answer = window ? (id ? id : 1) : id;
    }
    if (s.timerSet) {
        s.timerSet();
    }
    return answer;
}

BOOL KillTimer(HWND window, UINT_PTR id)
{
    State& s = State::instance();
    const auto before = s.timers.size();
    s.timers.erase(std::remove_if(s.timers.begin(), s.timers.end(),
                                  [&](const detail::Timer& t) { return t.window == window && t.id == id; }),
                   s.timers.end());
    // A WM_TIMER already taken from the queue is not called back.
    return s.timers.size() != before ? 1 : 0;
}

// --- Mouse, keys, focus, cursors -------------------------------------------------------------------

HWND SetCapture(HWND window)
{
    State& s = State::instance();
    if (!detail::isLive(window)) {
        return nullptr;
    }
    HWND previous = s.capture;
    s.capture = window;
    if (previous && previous != window) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(window));
    }
    return previous;
}

BOOL ReleaseCapture()
{
    State& s = State::instance();
    HWND previous = s.capture;
    s.capture = nullptr;
    if (previous) {
        SendMessageW(previous, WM_CAPTURECHANGED, 0, 0);
    }
    return 1;
}

HWND GetCapture()
{
    return State::instance().capture;
}

BOOL TrackMouseEvent(TRACKMOUSEEVENT* track)
{
    State& s = State::instance();
    if (!track || track->cbSize != sizeof(TRACKMOUSEEVENT) || !detail::isLive(track->hwndTrack)) {
        return 0;
    }
    if (!(track->dwFlags & TME_LEAVE)) {
        return 1;
    }
    if (track->dwFlags & TME_CANCEL) {
        if (s.tracked == track->hwndTrack) {
            s.tracked = nullptr;
        }
        return 1;
    }
    s.tracked = track->hwndTrack;
    // Already outside: the leave comes at once.
    RECT r{};
    GetWindowRect(s.tracked, &r);
    if (s.cursor.x < r.left || s.cursor.x >= r.right || s.cursor.y < r.top || s.cursor.y >= r.bottom) {
        detail::post(s.tracked, WM_MOUSELEAVE, 0, 0);
        s.tracked = nullptr;
    }
    return 1;
}

HWND SetFocus(HWND window)
{
    State& s = State::instance();
    if (window && !detail::isLive(window)) {
        return nullptr;
    }
    HWND previous = s.focus;
    if (previous == window) {
        return previous;
    }
    detail::moveFocus(window);
    if (detail::isLive(previous)) {
        SendMessageW(previous, WM_KILLFOCUS, reinterpret_cast<WPARAM>(window), 0);
    }
    if (detail::isLive(window) && s.focus == window) {
        SendMessageW(window, WM_SETFOCUS, reinterpret_cast<WPARAM>(previous), 0);
    }
    return previous;
}

HWND GetFocus()
{
    return State::instance().focus;
}

BOOL GetCursorPos(POINT* point)
{
    if (!point) {
        return 0;
    }
    *point = State::instance().cursor;
    return 1;
}

BOOL SetCursorPos(int x, int y)
{
    State& s = State::instance();
    x = std::clamp(x, 0, s.screenWidth - 1);
    y = std::clamp(y, 0, s.screenHeight - 1);
    if (x == s.cursor.x && y == s.cursor.y) {
        return 1;
    }
    if (s.display) {
        s.display->warpPointer(x, y);
    }
    // Moving the cursor makes a mouse move like the user's own.
    lx62::window::Desktop::instance().moveMouse(x, y);
    return 1;
}

SHORT GetAsyncKeyState(int key)
{
    State& s = State::instance();
    if (key <= 0 || key > 255) {
        return 0;
    }
    return s.keys[key] ? static_cast<SHORT>(0x8000) : 0;
}

SHORT GetKeyState(int key)
{
    State& s = State::instance();
    if (key <= 0 || key > 255) {
        return 0;
    }
    return s.messageKeys[static_cast<size_t>(key)] ? static_cast<SHORT>(0x8000) : 0;
}

DWORD GetTickCount()
{
    return State::instance().now();
}

UINT GetDoubleClickTime()
{
    return State::instance().doubleClickTime;
}

int GetSystemMetrics(int index)
{
    State& s = State::instance();
    switch (index) {
    case SM_CXSCREEN:
        return s.screenWidth;
    case SM_CYSCREEN:
        return s.screenHeight;
    case SM_SWAPBUTTON:
        return s.swapButtons ? 1 : 0;
    case SM_CXDOUBLECLK:
    case SM_CYDOUBLECLK:
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return 3;
    default:
        return 0;
    }
}

HCURSOR LoadCursorW(HINSTANCE instance, LPCWSTR name)
{
    // No module carries cursor resources; the system's cursors come by number.
    if (instance) {
        return nullptr;
    }
    return lx62::window::Desktop::systemCursor(name);
}

HCURSOR SetCursor(HCURSOR cursor)
{
    State& s = State::instance();
    HCURSOR previous = s.cursorShape;
    s.cursorShape = cursor;
    if (previous != cursor) {
        applyCursor(s);
    }
    return previous;
}

HCURSOR GetCursor()
{
    return State::instance().cursorShape;
}

int ShowCursor(BOOL show)
{
    State& s = State::instance();
    s.showCount += show ? 1 : -1;
    applyCursor(s);
    return s.showCount;
}
