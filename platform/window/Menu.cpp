// Pop-up menus: the item lists and TrackPopupMenu, which shows a menu in a top-level window of
// the system class "#32768" and runs it modally (mouse, Escape, arrows, Return) on the GUI
// thread. When its loop is idle it runs the desktop's scripted idle steps, waits for the
// display, or, headless with nothing scripted, dismisses the menu.
#include "platform/window/DesktopState.h"
#include "platform/window/MenuColours.h"
#include "platform/window/SystemDrawing.h"

#include <algorithm>
#include <cmath>

struct HMENU__
{
    struct Item
    {
        UINT id = 0;
        UINT type = MFT_STRING;
        UINT state = MFS_ENABLED;
        ULONG_PTR data = 0;
        std::u16string text;
    };
    std::vector<Item> items;
    MENUCOLOURS colours{RGB(242, 242, 242), RGB(151, 151, 151), RGB(0, 0, 0),
                        RGB(109, 109, 109), RGB(145, 201, 247), RGB(0, 0, 0)};
};

namespace lx62::window::detail {

namespace {

constexpr int kBorder = 3;
constexpr int kItemHeight = 20;
constexpr int kSeparatorHeight = 8;
constexpr int kCheckWidth = 24;
constexpr int kTextRight = 24;
constexpr int kBarGap = 5;

std::unordered_set<HMENU>& menus()
{
    static std::unordered_set<HMENU> live;
    return live;
}

bool liveMenu(HMENU menu)
{
    return menu && menus().count(menu) != 0;
}

// One shown menu, kept on TrackPopupMenu's stack.
struct Tracking
{
    HMENU menu = nullptr;
    std::vector<RECT> items; // client coordinates
    std::vector<int> bars;   // x of the column lines
    int width = 0;
    int height = 0;
    int hot = -1;
    bool done = false;
    UINT chosen = 0;
    TextFont font;
    // Where the pointer was when the menu opened, and whether it has left that point since. A menu
    // kept on the screen can open over the pointer: the release of the press that opened it, or
    // the second click of a double-click, is no choice of the item that happens to lie there.
    POINT openedAt{};
    bool pointerMoved = false;
};

Tracking* trackingOf(HWND window)
{
    return isLive(window) ? static_cast<Tracking*>(window->classData.get()) : nullptr;
}

bool choosable(const HMENU__::Item& item)
{
    return !(item.type & MFT_SEPARATOR) && !(item.state & MFS_GRAYED);
}

void layout(Tracking& t)
{
    const auto& items = t.menu->items;
    t.items.assign(items.size(), RECT{});
    int x = kBorder;
    int y = kBorder;
    int columnStart = 0;
    int tallest = 0;
    auto closeColumn = [&](size_t end) {
        int textWidth = 0;
        for (size_t i = static_cast<size_t>(columnStart); i < end; ++i) {
            const std::u16string label = Desktop::menuLabel(items[i].text);
            textWidth = std::max(textWidth, static_cast<int>(std::ceil(detail::textWidth(t.font, label))));
        }
        const int width = kCheckWidth + textWidth + kTextRight;
        for (size_t i = static_cast<size_t>(columnStart); i < end; ++i) {
            t.items[i].left = x;
            t.items[i].right = x + width;
        }
        tallest = std::max(tallest, y);
        x += width;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        if (i > 0 && (items[i].type & (MFT_MENUBARBREAK | MFT_MENUBREAK))) {
            closeColumn(i);
            if (items[i].type & MFT_MENUBARBREAK) {
                t.bars.push_back(x + kBarGap / 2);
            }
            x += kBarGap;
            y = kBorder;
            columnStart = static_cast<int>(i);
        }
        const int h = (items[i].type & MFT_SEPARATOR) ? kSeparatorHeight : kItemHeight;
        t.items[i].top = y;
        t.items[i].bottom = y + h;
        y += h;
    }
    closeColumn(items.size());
    t.width = x + kBorder;
    t.height = tallest + kBorder;
}

int itemAt(const Tracking& t, HWND window, POINT screen)
{
    RECT r{};
    GetWindowRect(window, &r);
    const int x = screen.x - r.left;
    const int y = screen.y - r.top;
    for (size_t i = 0; i < t.items.size(); ++i) {
        const RECT& item = t.items[i];
        if (x >= item.left && x < item.right && y >= item.top && y < item.bottom) {
            return static_cast<int>(i);
        }
    }
    return -1;
}

bool inside(HWND window, POINT screen)
{
    RECT r{};
    GetWindowRect(window, &r);
    return screen.x >= r.left && screen.x < r.right && screen.y >= r.top && screen.y < r.bottom;
}

void setHot(Tracking& t, HWND window, int hot)
{
    if (hot != t.hot) {
        t.hot = hot;
        InvalidateRect(window, nullptr, 0);
    }
}

void choose(Tracking& t, int index)
{
    t.chosen = t.menu->items[static_cast<size_t>(index)].id;
    t.done = true;
}

void dismiss(Tracking& t)
{
    t.chosen = 0;
    t.done = true;
}

void mouse(Tracking& t, HWND window, const MSG& m)
{
    t.pointerMoved = t.pointerMoved || m.pt.x != t.openedAt.x || m.pt.y != t.openedAt.y;
    const int at = itemAt(t, window, m.pt);
    const bool canChoose = t.pointerMoved && at >= 0 && choosable(t.menu->items[static_cast<size_t>(at)]);
    switch (m.message) {
    case WM_MOUSEMOVE:
        if (t.pointerMoved) {
            setHot(t, window, canChoose ? at : -1);
        }
        break;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONDBLCLK:
    case WM_MBUTTONDOWN:
    case WM_MBUTTONDBLCLK:
        // A press outside ends the menu; the press itself goes nowhere else.
        if (!inside(window, m.pt)) {
            dismiss(t);
        }
        break;
    case WM_LBUTTONUP:
    case WM_RBUTTONUP:
        if (canChoose) {
            choose(t, at);
        }
        break;
    default:
        break;
    }
}

void step(Tracking& t, HWND window, int direction)
{
    const int count = static_cast<int>(t.items.size());
    int i = t.hot;
    for (int tries = 0; tries < count; ++tries) {
        i = i < 0 ? (direction > 0 ? 0 : count - 1) : (i + direction + count) % count;
        if (choosable(t.menu->items[static_cast<size_t>(i)])) {
            setHot(t, window, i);
            return;
        }
    }
}

void key(Tracking& t, HWND window, int virtualKey)
{
    switch (virtualKey) {
    case VK_ESCAPE:
        dismiss(t);
        break;
    case VK_DOWN:
        step(t, window, 1);
        break;
    case VK_UP:
        step(t, window, -1);
        break;
    case VK_RETURN:
    case VK_SPACE:
        if (t.hot >= 0) {
            choose(t, t.hot);
        }
        break;
    default:
        break;
    }
}

bool isMouse(UINT message)
{
    return message >= WM_MOUSEMOVE && message <= WM_MBUTTONDBLCLK;
}

bool isKey(UINT message)
{
    return message == WM_KEYDOWN || message == WM_KEYUP || message == WM_CHAR || message == WM_SYSKEYDOWN ||
           message == WM_SYSKEYUP;
}

void drawCheck(HDC dc, int x, int y, COLORREF colour)
{
    for (int i = 0; i < 3; ++i) {
        fillRect(dc, RECT{x + i, y + 3 + i, x + i + 1, y + 5 + i}, colour);
    }
    for (int i = 0; i < 6; ++i) {
        fillRect(dc, RECT{x + 3 + i, y + 4 - i, x + 4 + i, y + 6 - i}, colour);
    }
}

void paint(HWND window, Tracking& t)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (!dc) {
        return;
    }
    const MENUCOLOURS& c = t.menu->colours;
    fillRect(dc, RECT{0, 0, t.width, t.height}, c.face);
    drawLine(dc, 0, 0, t.width - 1, 0, c.frame);
    drawLine(dc, 0, t.height - 1, t.width - 1, t.height - 1, c.frame);
    drawLine(dc, 0, 0, 0, t.height - 1, c.frame);
    drawLine(dc, t.width - 1, 0, t.width - 1, t.height - 1, c.frame);
    for (int bar : t.bars) {
        drawLine(dc, bar, kBorder, bar, t.height - kBorder - 1, c.frame);
    }
    const double lineHeight = detail::lineHeight(t.font);
    for (size_t i = 0; i < t.items.size(); ++i) {
        const auto& item = t.menu->items[i];
        const RECT& r = t.items[i];
        if (item.type & MFT_SEPARATOR) {
            const int y = (r.top + r.bottom) / 2;
            drawLine(dc, r.left + kCheckWidth, y, r.right - 4, y, c.frame);
            continue;
        }
        const bool hot = static_cast<int>(i) == t.hot;
        if (hot) {
            fillRect(dc, r, c.hot);
        }
        const COLORREF colour = (item.state & MFS_GRAYED) ? c.grayText : hot ? c.hotText : c.text;
        if (item.state & MFS_CHECKED) {
            drawCheck(dc, r.left + 8, r.top + (r.bottom - r.top) / 2 - 5, colour);
        }
        int mnemonic = -1;
        const std::u16string label = Desktop::menuLabel(item.text, &mnemonic);
        const double top = std::floor(r.top + ((r.bottom - r.top) - lineHeight) / 2.0);
        const double x = r.left + kCheckWidth;
        drawText(dc, t.font, label, x, top, colour, r);
        if (mnemonic >= 0) {
            const std::u16string_view view(label);
            const int from =
                static_cast<int>(x + textWidth(t.font, view.substr(0, static_cast<size_t>(mnemonic))));
            const int to =
                static_cast<int>(x + textWidth(t.font, view.substr(0, static_cast<size_t>(mnemonic) + 1)));
            const int y = static_cast<int>(top + lineHeight) - 2;
            drawLine(dc, from, y, std::max(from, to - 1), y, colour);
        }
    }
    EndPaint(window, &ps);
}

LRESULT menuWindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    if (message == WM_NCCREATE) {
        auto* create = reinterpret_cast<CREATESTRUCTW*>(lParam);
        // Not owned: the tracking lives on TrackPopupMenu's stack.
        window->classData = std::shared_ptr<void>(std::shared_ptr<void>(), create->lpCreateParams);
        return 1;
    }
    Tracking* t = trackingOf(window);
    switch (message) {
    case WM_PAINT:
        if (t) {
            paint(window, *t);
            return 0;
        }
        break;
    case WM_ERASEBKGND:
        return 1;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_ARROW));
        return 1;
    case WM_CANCELMODE:
        // The owner window moved, went or lost the keyboard: the menu ends without a choice.
        if (t) {
            dismiss(*t);
        }
        return 0;
    case WM_CAPTURECHANGED:
        // Another window took the mouse: the menu ends, as on the system.
        if (t && lParam && reinterpret_cast<HWND>(lParam) != window) {
            dismiss(*t);
        }
        return 0;
    default:
        break;
    }
    return DefWindowProcW(window, message, wParam, lParam);
}

int nextTimeout(const State& s)
{
    if (s.timers.empty()) {
        return -1;
    }
    const uint32_t now = s.now();
    int32_t soonest = INT32_MAX;
    for (const Timer& timer : s.timers) {
        soonest = std::min(soonest, static_cast<int32_t>(timer.due - now));
    }
    return std::max(0, soonest);
}

void runModal(Tracking& t, HWND window)
{
    State& s = State::instance();
    while (!t.done && isLive(window)) {
        MSG m{};
        if (PeekMessageW(&m, nullptr, 0, 0, PM_REMOVE)) {
            if (m.message == WM_QUIT) {
                PostQuitMessage(static_cast<int>(m.wParam)); // for the caller's loop
                dismiss(t);
            } else if (isMouse(m.message)) {
                mouse(t, window, m);
            } else if (isKey(m.message)) {
                if (m.message == WM_KEYDOWN || m.message == WM_SYSKEYDOWN) {
                    key(t, window, static_cast<int>(m.wParam));
                }
            } else {
                DispatchMessageW(&m);
            }
            continue;
        }
        if (runIdleStep()) {
            continue;
        }
        if (s.display) {
            if (!s.display->processEvents(nextTimeout(s))) {
                dismiss(t);
            }
            continue;
        }
        dismiss(t); // nothing could ever arrive
    }
}

} // namespace

WNDPROC menuProcedure()
{
    return menuWindowProcedure;
}

void registerSystemClasses()
{
    if (!findClass(u"EDIT")) {
        WNDCLASSW edit{};
        edit.style = CS_GLOBALCLASS;
        edit.lpfnWndProc = editProcedure();
        edit.hCursor = LoadCursorW(nullptr, IDC_IBEAM);
        edit.lpszClassName = u"EDIT";
        RegisterClassW(&edit);
    }
    if (!findClass(u"#32768")) {
        WNDCLASSW menu{};
        menu.style = CS_GLOBALCLASS;
        menu.lpfnWndProc = menuWindowProcedure;
        menu.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        menu.lpszClassName = u"#32768";
        RegisterClassW(&menu);
    }
    if (!findClass(TOOLTIPS_CLASSW)) {
        WNDCLASSW tip{};
        tip.style = CS_GLOBALCLASS;
        tip.lpfnWndProc = tooltipProcedure();
        tip.hCursor = LoadCursorW(nullptr, IDC_ARROW);
        tip.lpszClassName = TOOLTIPS_CLASSW;
        RegisterClassW(&tip);
    }
}

bool runIdleStep()
{
    State& s = State::instance();
    if (s.idleSteps.empty()) {
        return false;
    }
    auto next = std::move(s.idleSteps.front());
    s.idleSteps.pop_front();
    if (next) {
        next();
    }
    return true;
}

} // namespace lx62::window::detail

using lx62::window::detail::State;
namespace detail = lx62::window::detail;

HMENU CreatePopupMenu()
{
    auto* menu = new HMENU__;
    detail::menus().insert(menu);
    return menu;
}

BOOL SetMenuColours(HMENU menu, const MENUCOLOURS* colours)
{
    if (!detail::liveMenu(menu)) {
        return 0;
    }
    menu->colours = colours ? *colours : HMENU__{}.colours;
    return 1;
}

BOOL DestroyMenu(HMENU menu)
{
    if (!detail::liveMenu(menu) || State::instance().shownMenu == menu) {
        return 0;
    }
    detail::menus().erase(menu);
    delete menu;
    return 1;
}

BOOL InsertMenuItemW(HMENU menu, UINT item, BOOL byPosition, const MENUITEMINFOW* info)
{
    if (!detail::liveMenu(menu) || !info || info->cbSize != sizeof(MENUITEMINFOW) ||
        State::instance().shownMenu == menu) {
        return 0;
    }
    HMENU__::Item entry;
    if (info->fMask & MIIM_ID) {
        entry.id = info->wID;
    }
    if (info->fMask & MIIM_STATE) {
        entry.state = info->fState;
    }
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) {
        entry.type = info->fType;
    }
    if (info->fMask & MIIM_DATA) {
        entry.data = info->dwItemData;
    }
    if ((info->fMask & MIIM_STRING) || ((info->fMask & MIIM_TYPE) && !(info->fType & MFT_SEPARATOR))) {
        if (info->dwTypeData) {
            entry.text = info->dwTypeData;
        }
    }
    auto& items = menu->items;
    auto at = items.end();
    if (byPosition) {
        at = items.begin() + static_cast<std::ptrdiff_t>(std::min<size_t>(item, items.size()));
    } else {
        at =
            std::find_if(items.begin(), items.end(), [item](const HMENU__::Item& i) { return i.id == item; });
    }
    items.insert(at, std::move(entry));
    return 1;
}

BOOL AppendMenuW(HMENU menu, UINT flags, UINT_PTR id, LPCWSTR text)
{
    MENUITEMINFOW info{};
    info.cbSize = sizeof info;
    info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE | MIIM_STRING;
    info.wID = static_cast<UINT>(id);
    info.fType = flags & (MF_SEPARATOR | MF_MENUBARBREAK | MF_MENUBREAK);
    info.fState =
        ((flags & (MF_GRAYED | MF_DISABLED)) ? MFS_GRAYED : 0) | ((flags & MF_CHECKED) ? MFS_CHECKED : 0);
    info.dwTypeData = const_cast<LPWSTR>(text);
    return InsertMenuItemW(menu, static_cast<UINT>(-1), 1, &info);
}

int GetMenuItemCount(HMENU menu)
{
    return detail::liveMenu(menu) ? static_cast<int>(menu->items.size()) : -1;
}

BOOL GetMenuItemInfoW(HMENU menu, UINT item, BOOL byPosition, MENUITEMINFOW* info)
{
    if (!detail::liveMenu(menu) || !info || info->cbSize != sizeof(MENUITEMINFOW)) {
        return 0;
    }
    const auto& items = menu->items;
    auto it = items.end();
    if (byPosition) {
        it = item < items.size() ? items.begin() + static_cast<std::ptrdiff_t>(item) : items.end();
    } else {
        it =
            std::find_if(items.begin(), items.end(), [item](const HMENU__::Item& i) { return i.id == item; });
    }
    if (it == items.end()) {
        return 0;
    }
    if (info->fMask & MIIM_ID) {
        info->wID = it->id;
    }
    if (info->fMask & MIIM_STATE) {
        info->fState = it->state;
    }
    if (info->fMask & (MIIM_FTYPE | MIIM_TYPE)) {
        info->fType = it->type;
    }
    if (info->fMask & MIIM_DATA) {
        info->dwItemData = it->data;
    }
    if (info->fMask & (MIIM_STRING | MIIM_TYPE)) {
        if (info->dwTypeData && info->cch > 0) {
            const size_t count = std::min<size_t>(it->text.size(), info->cch - 1);
            std::copy(it->text.begin(), it->text.begin() + static_cast<std::ptrdiff_t>(count),
                      info->dwTypeData);
            info->dwTypeData[count] = 0;
            info->cch = static_cast<UINT>(count);
        } else {
            info->cch = static_cast<UINT>(it->text.size());
        }
    }
    return 1;
}

BOOL GetMenuItemRect(HWND, HMENU menu, UINT position, RECT* rect)
{
    State& s = State::instance();
    detail::Tracking* t = detail::trackingOf(s.menuWindow);
    if (!t || menu != s.shownMenu || !rect || position >= t->items.size()) {
        return 0;
    }
    RECT window{};
    GetWindowRect(s.menuWindow, &window);
    const RECT& r = t->items[position];
    *rect = {window.left + r.left, window.top + r.top, window.left + r.right, window.top + r.bottom};
    return 1;
}

BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    State& s = State::instance();
    if (!detail::liveMenu(menu) || !detail::isLive(owner) || s.shownMenu || menu->items.empty()) {
        return 0;
    }
    detail::registerSystemClasses();
    detail::Tracking t;
    t.menu = menu;
    t.openedAt = s.cursor;
    detail::layout(t);
    if (flags & TPM_CENTERALIGN) {
        x -= t.width / 2;
    } else if (flags & TPM_RIGHTALIGN) {
        x -= t.width;
    }
    if (flags & TPM_VCENTERALIGN) {
        y -= t.height / 2;
    } else if (flags & TPM_BOTTOMALIGN) {
        y -= t.height;
    }
    // Kept on the screen.
    x = std::clamp(x, 0, std::max(0, s.screenWidth - t.width));
    y = std::clamp(y, 0, std::max(0, s.screenHeight - t.height));
    HWND window = CreateWindowExW(0, u"#32768", nullptr, WS_POPUP, x, y, t.width, t.height, owner, nullptr,
                                  nullptr, &t);
    if (!window) {
        return 0;
    }
    s.shownMenu = menu;
    s.menuWindow = window;
    ShowWindow(window, SW_SHOW);
    SetCapture(window);
    detail::runModal(t, window);
    s.shownMenu = nullptr;
    s.menuWindow = nullptr;
    if (GetCapture() == window) {
        ReleaseCapture();
    }
    DestroyWindow(window);
    if (flags & TPM_RETURNCMD) {
        return static_cast<BOOL>(t.chosen);
    }
    if (t.chosen && !(flags & TPM_NONOTIFY)) {
        PostMessageW(owner, WM_COMMAND, t.chosen, 0);
    }
    return t.chosen ? 1 : 0;
}

BOOL EndMenu()
{
    detail::Tracking* t = detail::trackingOf(State::instance().menuWindow);
    if (!t) {
        return 0;
    }
    detail::dismiss(*t);
    return 1;
}
