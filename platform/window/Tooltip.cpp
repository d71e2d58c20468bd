// The system "tooltips_class32" class. Tools are rectangles of owner windows with a text. A tool
// added with TTF_SUBCLASS makes the control hook the owner's window procedure, so that it sees
// the owner's mouse: a rest of the initial delay inside a tool's rectangle shows the text in
// this (top-level, owned) window just below the cursor; leaving the rectangle, a button or the
// wheel, TTM_POP or the auto-pop delay hide it again.
#include "platform/window/DesktopState.h"
#include "platform/window/SystemDrawing.h"

#include <algorithm>
#include <cmath>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace lx62::window::detail {

namespace {

constexpr UINT_PTR kShowTimer = 1;
constexpr UINT_PTR kPopTimer = 2;
constexpr COLORREF kBackground = RGB(255, 255, 225);
constexpr COLORREF kBorder = RGB(118, 118, 118);
constexpr COLORREF kTextColour = RGB(0, 0, 0);
constexpr int kPadX = 4;
constexpr int kPadY = 2;
constexpr int kBelowCursor = 20;

struct Tool
{
    UINT flags = 0;
    HWND owner = nullptr;
    UINT_PTR id = 0;
    RECT rect{};
    std::u16string text;
};

struct Tip
{
    std::vector<Tool> tools;
    bool active = true;
    int current = -1;        // the tool the mouse is in
    bool suppressed = false; // a click popped the tip: no new one until the mouse leaves the tool
    UINT initial = 0;        // 0: the double-click time
    UINT autopop = 0;        // 0: ten times the initial delay
};

// Owner window -> (procedure before the hook, tooltip windows watching it).
struct Hook
{
    WNDPROC previous = nullptr;
    std::vector<HWND> tips;
};

std::unordered_map<HWND, Hook>& hooks()
{
    static std::unordered_map<HWND, Hook> map;
    return map;
}

Tip* tipOf(HWND window)
{
    return isLive(window) ? static_cast<Tip*>(window->classData.get()) : nullptr;
}

UINT initialDelay(const Tip& t)
{
    return t.initial ? t.initial : GetDoubleClickTime();
}

UINT autopopDelay(const Tip& t)
{
    return t.autopop ? t.autopop : 10 * initialDelay(t);
}

bool contains(const RECT& r, POINT p)
{
    return p.x >= r.left && p.x < r.right && p.y >= r.top && p.y < r.bottom;
}

int findTool(const Tip& t, HWND owner, UINT_PTR id)
{
    for (size_t i = 0; i < t.tools.size(); ++i) {
        if (t.tools[i].owner == owner && t.tools[i].id == id) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

void pop(HWND tip, Tip&)
{
    KillTimer(tip, kShowTimer);
    KillTimer(tip, kPopTimer);
    if (IsWindowVisible(tip)) {
        ShowWindow(tip, SW_HIDE);
    }
}

// The text's lines: a tip breaks at "\n" and "\r\n", one line drawn below the other.
std::vector<std::u16string_view> linesOf(std::u16string_view text)
{
    std::vector<std::u16string_view> lines;
    for (size_t start = 0;;) {
        const size_t end = text.find(u'\n', start);
        std::u16string_view line = text.substr(start, end == std::u16string_view::npos ? end : end - start);
        if (!line.empty() && line.back() == u'\r') {
            line.remove_suffix(1);
        }
        lines.push_back(line);
        if (end == std::u16string_view::npos) {
            return lines;
        }
        start = end + 1;
    }
}

void fitToText(HWND tip, const Tip& t, POINT at)
{
    const TextFont font{};
    double widest = 0;
    const auto lines = linesOf(t.tools[static_cast<size_t>(t.current)].text);
    for (std::u16string_view line : lines) {
        widest = std::max(widest, textWidth(font, line));
    }
    const int width = static_cast<int>(std::ceil(widest)) + 2 * kPadX + 2;
    const int height =
        static_cast<int>(std::ceil(lineHeight(font) * static_cast<double>(lines.size()))) + 2 * kPadY + 2;
    SetWindowPos(tip, nullptr, at.x, at.y, width, height, SWP_NOZORDER | SWP_NOACTIVATE);
    InvalidateRect(tip, nullptr, 1);
}

void showNow(HWND tip, Tip& t)
{
    if (t.current < 0 || t.tools[static_cast<size_t>(t.current)].text.empty()) {
        return;
    }
    POINT cursor{};
    GetCursorPos(&cursor);
    fitToText(tip, t, POINT{cursor.x, cursor.y + kBelowCursor});
    ShowWindow(tip, SW_SHOW);
    SetTimer(tip, kPopTimer, autopopDelay(t), nullptr);
}

// The mouse moved to `point` (client coordinates of `owner`).
void track(HWND tip, Tip& t, HWND owner, POINT point)
{
    int hit = -1;
    for (size_t i = 0; i < t.tools.size() && t.active; ++i) {
        if (t.tools[i].owner == owner && contains(t.tools[i].rect, point)) {
            hit = static_cast<int>(i);
        }
    }
    if (hit == t.current) {
        return;
    }
    pop(tip, t);
    t.current = hit;
    t.suppressed = false;
    if (hit >= 0) {
        SetTimer(tip, kShowTimer, initialDelay(t), nullptr);
    }
}

LRESULT hookedOwnerProcedure(HWND owner, UINT message, WPARAM wParam, LPARAM lParam);

void unhook(HWND owner, HWND tip)
{
    auto it = hooks().find(owner);
    if (it == hooks().end()) {
        return;
    }
    auto& tips = it->second.tips;
    tips.erase(std::remove(tips.begin(), tips.end(), tip), tips.end());
    if (tips.empty()) {
        // Only undo the hook when nobody hooked the owner after us.
        if (isLive(owner) && owner->procedure == hookedOwnerProcedure) {
            owner->procedure = it->second.previous;
        }
        hooks().erase(it);
    }
}

LRESULT hookedOwnerProcedure(HWND owner, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto it = hooks().find(owner);
    if (it == hooks().end()) {
        return DefWindowProcW(owner, message, wParam, lParam);
    }
    const WNDPROC previous = it->second.previous;
    const std::vector<HWND> tips = it->second.tips;
    for (HWND tip : tips) {
        Tip* t = tipOf(tip);
        if (!t) {
            continue;
        }
        switch (message) {
        case WM_MOUSEMOVE:
            track(tip, *t, owner, POINT{GET_X_LPARAM(lParam), GET_Y_LPARAM(lParam)});
            break;
        case WM_LBUTTONDOWN:
        case WM_RBUTTONDOWN:
        case WM_MBUTTONDOWN:
        case WM_LBUTTONDBLCLK:
        case WM_RBUTTONDBLCLK:
        case WM_MBUTTONDBLCLK:
        case WM_MOUSEWHEEL:
            pop(tip, *t);
            t->suppressed = true;
            break;
        case WM_MOUSELEAVE:
            pop(tip, *t);
            t->current = -1;
            t->suppressed = false;
            break;
        default:
            break;
        }
    }
    if (message == WM_NCDESTROY) {
        // The owner goes: its tools go with it.
        for (HWND tip : tips) {
            if (Tip* t = tipOf(tip)) {
                pop(tip, *t);
                t->current = -1;
                std::erase_if(t->tools, [owner](const Tool& tool) { return tool.owner == owner; });
            }
        }
        hooks().erase(owner);
        owner->procedure = previous;
    }
    return CallWindowProcW(previous, owner, message, wParam, lParam);
}

const TOOLINFOW* toolInfo(LPARAM lParam)
{
    const auto* info = reinterpret_cast<const TOOLINFOW*>(lParam);
    return info && info->cbSize >= sizeof(UINT) * 2 + sizeof(HWND) + sizeof(UINT_PTR) ? info : nullptr;
}

LRESULT addTool(HWND tip, Tip& t, const TOOLINFOW* info)
{
    if (!info || !isLive(info->hwnd) || findTool(t, info->hwnd, info->uId) >= 0) {
        return 0;
    }
    Tool tool;
    tool.flags = info->uFlags;
    tool.owner = info->hwnd;
    tool.id = info->uId;
    tool.rect = info->rect;
    if (info->lpszText) {
        tool.text = info->lpszText;
    }
    if (tool.flags & TTF_SUBCLASS) {
        Hook& hook = hooks()[tool.owner];
        if (hook.tips.empty()) {
            hook.previous = tool.owner->procedure;
            tool.owner->procedure = hookedOwnerProcedure;
        }
        if (std::find(hook.tips.begin(), hook.tips.end(), tip) == hook.tips.end()) {
            hook.tips.push_back(tip);
        }
    }
    t.tools.push_back(std::move(tool));
    return 1;
}

void paint(HWND tip, const Tip& t)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(tip, &ps);
    RECT client{};
    GetClientRect(tip, &client);
    fillRect(dc, client, kBackground);
    const int r = client.right - 1;
    const int b = client.bottom - 1;
    drawLine(dc, 0, 0, r, 0, kBorder);
    drawLine(dc, r, 0, r, b, kBorder);
    drawLine(dc, r, b, 0, b, kBorder);
    drawLine(dc, 0, b, 0, 0, kBorder);
    if (t.current >= 0) {
        const TextFont font{};
        double y = kPadY + 1;
        for (std::u16string_view line : linesOf(t.tools[static_cast<size_t>(t.current)].text)) {
            drawText(dc, font, line, kPadX + 1, y, kTextColour, client);
            y += lineHeight(font);
        }
    }
    EndPaint(tip, &ps);
}

LRESULT tipWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        window->classData = std::make_shared<Tip>();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    Tip* t = tipOf(window);
    if (!t) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case TTM_ACTIVATE:
        t->active = wParam != 0;
        if (!t->active) {
            pop(window, *t);
            t->current = -1;
        }
        return 0;
    case TTM_SETDELAYTIME: {
        const UINT value = LOWORD(static_cast<uintptr_t>(lParam));
        const bool reset = static_cast<SHORT>(LOWORD(static_cast<uintptr_t>(lParam))) < 0;
        if (wParam == TTDT_INITIAL || wParam == TTDT_AUTOMATIC) {
            t->initial = reset ? 0 : value;
        }
        if (wParam == TTDT_AUTOPOP || wParam == TTDT_AUTOMATIC) {
            t->autopop = reset || wParam == TTDT_AUTOMATIC ? 0 : value;
        }
        return 0;
    }
    case TTM_GETTOOLCOUNT:
        return static_cast<LRESULT>(t->tools.size());
    case TTM_POP:
        pop(window, *t);
        t->suppressed = true;
        return 0;
    case TTM_ADDTOOLW:
        return addTool(window, *t, toolInfo(lParam));
    case TTM_DELTOOLW: {
        const TOOLINFOW* info = toolInfo(lParam);
        const int at = info ? findTool(*t, info->hwnd, info->uId) : -1;
        if (at < 0) {
            return 0;
        }
        const HWND owner = t->tools[static_cast<size_t>(at)].owner;
        if (t->current == at) {
            pop(window, *t);
            t->current = -1;
        } else if (t->current > at) {
            --t->current;
        }
        t->tools.erase(t->tools.begin() + at);
        if (std::none_of(t->tools.begin(), t->tools.end(),
                         [owner](const Tool& x) { return x.owner == owner; })) {
            unhook(owner, window);
        }
        return 0;
    }
    case TTM_NEWTOOLRECTW: {
        const TOOLINFOW* info = toolInfo(lParam);
        const int at = info ? findTool(*t, info->hwnd, info->uId) : -1;
        if (at >= 0) {
            Tool& tool = t->tools[static_cast<size_t>(at)];
            tool.rect = info->rect;
            // Re-test where the mouse is now against the moved rectangle.
            POINT cursor{};
            GetCursorPos(&cursor);
            ScreenToClient(tool.owner, &cursor);
            track(window, *t, tool.owner, cursor);
        }
        return 0;
    }
    case TTM_UPDATETIPTEXTW: {
        const TOOLINFOW* info = toolInfo(lParam);
        const int at = info ? findTool(*t, info->hwnd, info->uId) : -1;
        if (at >= 0) {
            t->tools[static_cast<size_t>(at)].text = info->lpszText ? info->lpszText : u"";
            if (t->current == at && IsWindowVisible(window)) {
                if (t->tools[static_cast<size_t>(at)].text.empty()) {
                    pop(window, *t);
                } else {
                    RECT r{};
                    GetWindowRect(window, &r);
                    fitToText(window, *t, POINT{r.left, r.top});
                }
            }
        }
        return 0;
    }
    case TTM_GETTOOLINFOW: {
        // Flags and rectangle of the tool named by owner and id (the text through TTM_GETTEXTW).
        auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
        const int at = info && info->cbSize >= sizeof(TOOLINFOW) ? findTool(*t, info->hwnd, info->uId) : -1;
        if (at < 0) {
            return 0;
        }
        info->uFlags = t->tools[static_cast<size_t>(at)].flags;
        info->rect = t->tools[static_cast<size_t>(at)].rect;
        return 1;
    }
    case TTM_GETTEXTW: {
        // wParam: buffer size in characters; the text is cut to fit with its terminator.
        auto* info = reinterpret_cast<TOOLINFOW*>(lParam);
        const int at = info ? findTool(*t, info->hwnd, info->uId) : -1;
        if (at < 0 || !info->lpszText || wParam == 0) {
            return 0;
        }
        const std::u16string& text = t->tools[static_cast<size_t>(at)].text;
        const size_t count = std::min(text.size(), static_cast<size_t>(wParam) - 1);
        std::copy_n(text.begin(), count, info->lpszText);
        info->lpszText[count] = 0;
        return static_cast<LRESULT>(count);
    }
    case WM_TIMER:
        if (wParam == kShowTimer) {
            KillTimer(window, kShowTimer);
            if (t->current >= 0 && !t->suppressed && t->active) {
                const Tool& tool = t->tools[static_cast<size_t>(t->current)];
                POINT cursor{};
                GetCursorPos(&cursor);
                ScreenToClient(tool.owner, &cursor);
                if (contains(tool.rect, cursor)) {
                    showNow(window, *t);
                }
            }
        } else if (wParam == kPopTimer) {
            pop(window, *t);
            t->suppressed = true;
        }
        return 0;
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_RBUTTONDOWN:
        // The mouse reached the tip itself: it gets out of the way.
        pop(window, *t);
        return 0;
    case WM_CANCELMODE:
        // Its owner window moved, went or lost the keyboard: no new tip until the mouse leaves the tool.
        pop(window, *t);
        t->suppressed = true;
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_PAINT:
        paint(window, *t);
        return 0;
    case WM_DESTROY: {
        KillTimer(window, kShowTimer);
        KillTimer(window, kPopTimer);
        std::vector<HWND> owners;
        for (const Tool& tool : t->tools) {
            owners.push_back(tool.owner);
        }
        for (HWND owner : owners) {
            unhook(owner, window);
        }
        t->tools.clear();
        t->current = -1;
        return 0;
    }
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

WNDPROC tooltipProcedure()
{
    return tipWindowProcedure;
}

} // namespace lx62::window::detail
