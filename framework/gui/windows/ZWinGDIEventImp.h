// The editor's mouse, keys, clock and cursor for ZEvent, read from the window layer's polled
// state as the frame window sees it: the cursor relative to the frame, the physical buttons
// mapped through the swap setting, the modifier keys and the tick count.
#pragma once

#include "framework/gui/panes/ZEventImp.h"
#include "platform/window/Window.h"

class ZWinGDIEventImp : public ZEventImp
{
public:
    explicit ZWinGDIEventImp(HWND frame);

    void getMousePosition(ZPoint& out) override;
    int getButtons() override;
    int getModifiers() override;
    uint32_t getTime() override;
    uint32_t getDoubleClickTime() override;
    ZPoint getDoubleClickArea() override;
    void setArrowCursor() override;
    void setCursor(int kind) override;
    void showCursor() override;
    void hideCursor() override;
    void setMousePosition(const ZPoint& point) override;
    void getCurrentMousePosition(ZPoint& out) override;
    void setMouseInside(bool inside) override;
    bool isMouseInside() override;

private:
    void useCursor(LPCWSTR name);

    HWND frame_;
    bool buttonsSwapped_;
    bool mouseInside_ = false;
};
