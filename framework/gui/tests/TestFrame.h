// A top-level frame window of the scripted desktop for the controls under test, the way the
// editor's frame window holds them; focused.
#pragma once

#include "platform/window/Window.h"

namespace lx62::gui::test {

inline LRESULT testFrameProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return DefWindowProcW(window, message, wParam, lParam);
}

// Registers `className` and opens a visible frame at (x, y); null when either fails.
inline HWND openTestFrame(const char16_t* className, int x, int y, int width, int height)
{
    WNDCLASSW frameClass{};
    frameClass.style = CS_DBLCLKS;
    frameClass.lpfnWndProc = testFrameProcedure;
    frameClass.lpszClassName = className;
    if (RegisterClassW(&frameClass) == 0) {
        return nullptr;
    }
    HWND frame = CreateWindowExW(0, className, u"frame", WS_POPUP | WS_VISIBLE, x, y, width, height, nullptr,
                                 nullptr, nullptr, nullptr);
    if (frame != nullptr) {
        SetFocus(frame);
    }
    return frame;
}

} // namespace lx62::gui::test
