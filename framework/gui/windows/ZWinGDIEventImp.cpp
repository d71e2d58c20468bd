#include "framework/gui/windows/ZWinGDIEventImp.h"

#include <algorithm>

ZWinGDIEventImp::ZWinGDIEventImp(HWND frame)
    : frame_(frame), buttonsSwapped_(GetSystemMetrics(SM_SWAPBUTTON) != 0)
{
}

void ZWinGDIEventImp::getMousePosition(ZPoint& out)
{
    POINT cursor{};
    GetCursorPos(&cursor);
    mouseInside_ = WindowFromPoint(cursor) == frame_;
    RECT frame{};
    GetWindowRect(frame_, &frame);
    out = ZPoint{cursor.x - frame.left, cursor.y - frame.top};
}

int ZWinGDIEventImp::getButtons()
{
    int buttons = 0;
    if (GetAsyncKeyState(VK_LBUTTON) & 0x8000) {
        buttons |= buttonsSwapped_ ? 4 : 1;
    }
    if (GetAsyncKeyState(VK_MBUTTON) & 0x8000) {
        buttons |= 2;
    }
    if (GetAsyncKeyState(VK_RBUTTON) & 0x8000) {
        buttons |= buttonsSwapped_ ? 1 : 4;
    }
    return buttons;
}

int ZWinGDIEventImp::getModifiers()
{
    int modifiers = 0;
    if (GetAsyncKeyState(VK_SHIFT) & 0x8000) {
        modifiers |= 1;
    }
    if (GetAsyncKeyState(VK_CONTROL) & 0x8000) {
        modifiers |= 2;
    }
    if (GetAsyncKeyState(VK_MENU) & 0x8000) {
        modifiers |= 4;
    }
    return modifiers;
}

uint32_t ZWinGDIEventImp::getTime()
{
    return GetTickCount();
}

uint32_t ZWinGDIEventImp::getDoubleClickTime()
{
    return GetDoubleClickTime();
}

ZPoint ZWinGDIEventImp::getDoubleClickArea()
{
    return ZPoint{GetSystemMetrics(SM_CXDOUBLECLK), GetSystemMetrics(SM_CYDOUBLECLK)};
}

void ZWinGDIEventImp::useCursor(LPCWSTR name)
{
    HCURSOR cursor = LoadCursorW(nullptr, name);
    SetClassLongPtrW(frame_, GCLP_HCURSOR, reinterpret_cast<LONG_PTR>(cursor));
    POINT at{};
    GetCursorPos(&at);
    if (WindowFromPoint(at) == frame_) {
        SetCursor(cursor);
    }
}

void ZWinGDIEventImp::setArrowCursor()
{
    useCursor(IDC_ARROW);
}

void ZWinGDIEventImp::setCursor(int kind)
{
    useCursor(kind == 1 ? IDC_HAND : IDC_ARROW);
}

void ZWinGDIEventImp::showCursor()
{
    ShowCursor(1);
}

void ZWinGDIEventImp::hideCursor()
{
    ShowCursor(0);
}

void ZWinGDIEventImp::setMousePosition(const ZPoint& point)
{
    ZPoint current;
    getCurrentMousePosition(current);
    if (point == current) {
        return;
    }
    RECT frame{};
    GetWindowRect(frame_, &frame);
    const int x = std::clamp(point.x, -65536, 65535);
    const int y = std::clamp(point.y, -65536, 65535);
    SetCursorPos(x + frame.left, y + frame.top);
}

void ZWinGDIEventImp::getCurrentMousePosition(ZPoint& out)
{
    getMousePosition(out);
}

void ZWinGDIEventImp::setMouseInside(bool inside)
{
    mouseInside_ = inside;
}

bool ZWinGDIEventImp::isMouseInside()
{
    return mouseInside_;
}
