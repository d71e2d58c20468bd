// The system "EDIT" class: a single-line edit field. It keeps its text as the window text, a
// selection (anchor and caret), a limit, margins and a font, scrolls horizontally to keep the
// caret in sight, and takes characters, the editing keys and mouse placement of the caret.
#include "platform/window/DesktopState.h"
#include "platform/window/EditColours.h"
#include "platform/window/SystemDrawing.h"

#include <algorithm>
#include <cmath>

namespace lx62::window::detail {

namespace {

constexpr EDITCOLOURS kSystemColours{RGB(255, 255, 255), RGB(0, 0, 0), RGB(0, 120, 215), RGB(255, 255, 255)};
constexpr size_t kDefaultLimit = 30000;

struct Edit
{
    size_t anchor = 0;
    size_t caret = 0;
    size_t limit = kDefaultLimit;
    int leftMargin = 1;
    int rightMargin = 1;
    HFONT font = nullptr;
    EDITCOLOURS colours = kSystemColours;
    double scroll = 0.0; // pixels of text hidden on the left
    bool focused = false;
    bool dragging = false;
};

Edit* editOf(HWND window)
{
    return static_cast<Edit*>(window->classData.get());
}

size_t selectionStart(const Edit& e)
{
    return std::min(e.anchor, e.caret);
}

size_t selectionEnd(const Edit& e)
{
    return std::max(e.anchor, e.caret);
}

int widthOf(HWND window)
{
    return window->rect.right - window->rect.left;
}

int heightOf(HWND window)
{
    return window->rect.bottom - window->rect.top;
}

void refresh(HWND window)
{
    InvalidateRect(window, nullptr, 1);
}

// Keeps the caret inside the visible part of the field.
void scrollToCaret(HWND window, Edit& e)
{
    const TextFont font = fontOf(e.font);
    const double caretX = textWidth(font, std::u16string_view(window->text).substr(0, e.caret));
    const double visible = std::max(1, widthOf(window) - e.leftMargin - e.rightMargin - 1);
    if (caretX - e.scroll > visible) {
        e.scroll = caretX - visible;
    } else if (caretX < e.scroll) {
        e.scroll = caretX;
    }
    e.scroll = std::max(0.0, e.scroll);
}

void setSelection(HWND window, Edit& e, size_t anchor, size_t caret)
{
    const size_t length = window->text.size();
    e.anchor = std::min(anchor, length);
    e.caret = std::min(caret, length);
    scrollToCaret(window, e);
    refresh(window);
}

// Replaces the selection; refused when the result would pass the limit.
bool replaceSelection(HWND window, Edit& e, std::u16string_view with)
{
    const size_t from = selectionStart(e);
    const size_t to = selectionEnd(e);
    if (window->text.size() - (to - from) + with.size() > e.limit && !with.empty()) {
        return false;
    }
    window->text.replace(from, to - from, with);
    e.anchor = e.caret = from + with.size();
    scrollToCaret(window, e);
    refresh(window);
    return true;
}

// The character boundary nearest to a client x.
size_t positionAt(HWND window, const Edit& e, int x)
{
    const TextFont font = fontOf(e.font);
    const double wanted = x - e.leftMargin + e.scroll;
    size_t best = 0;
    double bestDistance = std::abs(wanted);
    for (size_t i = 1; i <= window->text.size(); ++i) {
        const double d = std::abs(textWidth(font, std::u16string_view(window->text).substr(0, i)) - wanted);
        if (d < bestDistance) {
            best = i;
            bestDistance = d;
        }
    }
    return best;
}

void paint(HWND window, Edit& e)
{
    PAINTSTRUCT ps{};
    HDC dc = BeginPaint(window, &ps);
    if (!dc) {
        return;
    }
    const RECT all{0, 0, widthOf(window), heightOf(window)};
    fillRect(dc, all, e.colours.face);
    const TextFont font = fontOf(e.font);
    const double top = std::floor((heightOf(window) - lineHeight(font)) / 2.0);
    const RECT textArea{e.leftMargin, 0, std::max(e.leftMargin, widthOf(window) - e.rightMargin),
                        heightOf(window)};
    const std::u16string_view text(window->text);
    const double x0 = e.leftMargin - e.scroll;
    auto xAt = [&](size_t i) { return x0 + textWidth(font, text.substr(0, i)); };
    const size_t from = selectionStart(e);
    const size_t to = selectionEnd(e);
    drawText(dc, font, text, x0, top, e.colours.text, textArea);
    if (e.focused && from != to) {
        const RECT band{static_cast<int>(std::floor(xAt(from))), 0, static_cast<int>(std::ceil(xAt(to))),
                        heightOf(window)};
        const RECT shown{std::max(band.left, textArea.left), 0, std::min(band.right, textArea.right),
                         heightOf(window)};
        fillRect(dc, shown, e.colours.highlight);
        drawText(dc, font, text.substr(from, to - from), xAt(from), top, e.colours.highlightText, shown);
    } else if (e.focused) {
        const int x = static_cast<int>(std::floor(xAt(e.caret)));
        if (x >= textArea.left && x < textArea.right) {
            drawLine(dc, x, 1, x, heightOf(window) - 2, e.colours.text);
        }
    }
    EndPaint(window, &ps);
}

bool shiftHeld()
{
    return GetKeyState(VK_SHIFT) < 0;
}

void moveCaret(HWND window, Edit& e, size_t to)
{
    setSelection(window, e, shiftHeld() ? e.anchor : to, to);
}

LRESULT keyDown(HWND window, Edit& e, int key)
{
    const size_t length = window->text.size();
    switch (key) {
    case VK_LEFT:
        if (!shiftHeld() && e.anchor != e.caret) {
            moveCaret(window, e, selectionStart(e));
        } else {
            moveCaret(window, e, e.caret > 0 ? e.caret - 1 : 0);
        }
        break;
    case VK_RIGHT:
        if (!shiftHeld() && e.anchor != e.caret) {
            moveCaret(window, e, selectionEnd(e));
        } else {
            moveCaret(window, e, std::min(length, e.caret + 1));
        }
        break;
    case VK_HOME:
        moveCaret(window, e, 0);
        break;
    case VK_END:
        moveCaret(window, e, length);
        break;
    case 'A':
        if (GetKeyState(VK_CONTROL) < 0) {
            setSelection(window, e, 0, length);
        }
        break;
    case VK_DELETE:
        if (e.anchor == e.caret && e.caret < length) {
            e.anchor = e.caret + 1;
        }
        replaceSelection(window, e, u"");
        break;
    default:
        break;
    }
    return 0;
}

LRESULT character(HWND window, Edit& e, char16_t c)
{
    if (c == VK_BACK) {
        if (e.anchor == e.caret && e.caret > 0) {
            e.anchor = e.caret - 1;
        }
        replaceSelection(window, e, u"");
        return 0;
    }
    // A single line: Return, Escape, Tab and other control characters are not text.
    if (c < 0x20 || c == 0x7F) {
        return 0;
    }
    replaceSelection(window, e, std::u16string_view(&c, 1));
    return 0;
}

LRESULT procedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    Edit* e = editOf(window);
    if (!e) {
        if (message == WM_NCCREATE) {
            window->classData = std::make_shared<Edit>();
            return 1;
        }
        return DefWindowProcW(window, message, wParam, lParam);
    }
    switch (message) {
    case WM_PAINT:
        paint(window, *e);
        return 0;
    case WM_ERASEBKGND:
        return 1;
    case WM_GETDLGCODE:
        return DLGC_WANTCHARS | DLGC_HASSETSEL | DLGC_WANTARROWS;
    case WM_SETTEXT:
        window->text = lParam ? std::u16string(reinterpret_cast<LPCWSTR>(lParam)) : std::u16string();
        e->anchor = e->caret = 0;
        e->scroll = 0;
        refresh(window);
        return 1;
    case WM_SETFONT:
        e->font = reinterpret_cast<HFONT>(wParam);
        scrollToCaret(window, *e);
        if (LOWORD(static_cast<uintptr_t>(lParam))) {
            refresh(window);
        }
        return 0;
    case WM_GETFONT:
        return reinterpret_cast<LRESULT>(e->font);
    case EM_SETSEL: {
        const auto start = static_cast<int32_t>(wParam);
        const auto end = static_cast<int32_t>(lParam);
        const size_t length = window->text.size();
        if (start < 0) {
            setSelection(window, *e, e->caret, e->caret); // only takes the selection away
        } else {
            setSelection(window, *e, static_cast<size_t>(start), end < 0 ? length : static_cast<size_t>(end));
        }
        return 0;
    }
    case EM_GETSEL: {
        const auto from = static_cast<DWORD>(selectionStart(*e));
        const auto to = static_cast<DWORD>(selectionEnd(*e));
        if (wParam) {
            *reinterpret_cast<DWORD*>(wParam) = from;
        }
        if (lParam) {
            *reinterpret_cast<DWORD*>(lParam) = to;
        }
        return static_cast<LRESULT>(MAKELPARAM(static_cast<int>(std::min<DWORD>(from, 0xFFFF)),
                                               static_cast<int>(std::min<DWORD>(to, 0xFFFF))));
    }
    case EM_LIMITTEXT:
        // The text already there is kept; the limit holds for what is typed.
        e->limit = wParam ? static_cast<size_t>(wParam) : 0x7FFFFFFE;
        return 0;
    case EM_GETLIMITTEXT:
        return static_cast<LRESULT>(e->limit);
    case EM_SETMARGINS:
        if (wParam & EC_LEFTMARGIN) {
            e->leftMargin = LOWORD(static_cast<uintptr_t>(lParam));
        }
        if (wParam & EC_RIGHTMARGIN) {
            e->rightMargin = HIWORD(static_cast<uintptr_t>(lParam));
        }
        refresh(window);
        return 0;
    case EM_GETMARGINS:
        return MAKELPARAM(e->leftMargin, e->rightMargin);
    case WM_SETFOCUS:
        e->focused = true;
        refresh(window);
        return 0;
    case WM_KILLFOCUS:
        e->focused = false;
        e->dragging = false;
        refresh(window);
        return 0;
    case WM_KEYDOWN:
        return keyDown(window, *e, static_cast<int>(wParam));
    case WM_CHAR:
        return character(window, *e, static_cast<char16_t>(wParam));
    case WM_LBUTTONDOWN: {
        if (GetFocus() != window) {
            SetFocus(window);
        }
        if (!IsWindow(window)) {
            return 0; // taking the focus closed it
        }
        const size_t at = positionAt(window, *e, GET_X_LPARAM(lParam));
        setSelection(window, *e, (wParam & MK_SHIFT) ? e->anchor : at, at);
        e->dragging = true;
        SetCapture(window);
        return 0;
    }
    case WM_MOUSEMOVE:
        if (e->dragging && (wParam & MK_LBUTTON)) {
            setSelection(window, *e, e->anchor, positionAt(window, *e, GET_X_LPARAM(lParam)));
        }
        return 0;
    case WM_LBUTTONUP:
        if (e->dragging) {
            e->dragging = false;
            if (GetCapture() == window) {
                ReleaseCapture();
            }
        }
        return 0;
    case WM_SETCURSOR:
        SetCursor(LoadCursorW(nullptr, IDC_IBEAM));
        return 1;
    default:
        return DefWindowProcW(window, message, wParam, lParam);
    }
}

} // namespace

WNDPROC editProcedure()
{
    return procedure;
}

} // namespace lx62::window::detail

BOOL SetEditColours(HWND edit, const EDITCOLOURS* colours)
{
    namespace detail = lx62::window::detail;
    if (!detail::isLive(edit) || !edit->windowClass ||
        edit->windowClass->procedure != detail::editProcedure()) {
        return 0;
    }
    detail::Edit* e = detail::editOf(edit);
    if (!e) {
        return 0;
    }
    e->colours = colours ? *colours : detail::kSystemColours;
    InvalidateRect(edit, nullptr, 1);
    return 1;
}
