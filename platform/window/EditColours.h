// The colours an edit field is drawn in, so that it can take its owner's look: this layer's own
// call (the system's fields have only the system's look). GUI thread.
#pragma once

#include "platform/window/Window.h"

struct EDITCOLOURS
{
    COLORREF face;
    COLORREF text;
    COLORREF highlight; // the selection
    COLORREF highlightText;
};
// Null gives the field the system's look again. False for a window that is not an edit field.
BOOL SetEditColours(HWND edit, const EDITCOLOURS* colours);
