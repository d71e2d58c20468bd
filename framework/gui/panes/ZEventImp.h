// The platform's mouse, keyboard, clock and cursor state behind a ZEvent.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>

class ZEventImp
{
public:
    virtual ~ZEventImp() = default;
    // Relative to the window's top-left corner; also records whether the mouse is over the window.
    virtual void getMousePosition(ZPoint& out) = 0;
    // Bits 1 left, 2 middle, 4 right.
    virtual int getButtons() = 0;
    // Bits 1 shift, 2 control, 4 alt.
    virtual int getModifiers() = 0;
    virtual uint32_t getTime() = 0;
    virtual uint32_t getDoubleClickTime() = 0;
    // Width and height of the area around a press within which the next press pairs with it.
    virtual ZPoint getDoubleClickArea() = 0;
    virtual void setArrowCursor() = 0;
    // 1 hand, anything else the arrow.
    virtual void setCursor(int kind) = 0;
    virtual void showCursor() = 0;
    virtual void hideCursor() = 0;
    // A window-relative point.
    virtual void setMousePosition(const ZPoint& point) = 0;
    virtual void getCurrentMousePosition(ZPoint& out) = 0;
    virtual void setMouseInside(bool inside) = 0;
    virtual bool isMouseInside() = 0;
};
