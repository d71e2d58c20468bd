// The colours a pop-up menu is drawn in, so that it can take its owner's look: this layer's own
// call (the system's menus have only the system's look). GUI thread.
#pragma once

#include "platform/window/Window.h"

struct MENUCOLOURS
{
    COLORREF face;
    COLORREF frame;
    COLORREF text;
    COLORREF grayText;
    COLORREF hot; // the item under the mouse
    COLORREF hotText;
};
// Null gives the menu the system's look again. False for a menu that is not there.
BOOL SetMenuColours(HMENU menu, const MENUCOLOURS* colours);
