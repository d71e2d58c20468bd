// What the demo windows share in turning window messages into editor input.
#pragma once

#include "framework/gui/windows/ZWinGDIEventImp.h"
#include "platform/window/Window.h"

namespace lx62::gui::demo {

// The mouse buttons a mouse message carries: 1 left, 2 middle, 4 right.
inline int mouseButtons(WPARAM keys)
{
    return ((keys & MK_LBUTTON) ? 1 : 0) | ((keys & MK_MBUTTON) ? 2 : 0) | ((keys & MK_RBUTTON) ? 4 : 0);
}

// The modifiers of a mouse message: 1 shift, 2 control, 4 alt. Alt is not in the message: it comes
// from the polled state of `input` (which may be null).
inline int mouseModifiers(WPARAM keys, ZWinGDIEventImp* input)
{
    const int alt = input && (input->getModifiers() & 4) ? 4 : 0;
    return ((keys & MK_SHIFT) ? 1 : 0) | ((keys & MK_CONTROL) ? 2 : 0) | alt;
}

// The window procedure of a class whose windows carry their `Owner` in GWLP_USERDATA: the owner's
// handle(), or the default before it is set and after it is cleared.
template <class Owner> LRESULT routeToOwner(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    auto* owner = reinterpret_cast<Owner*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    if (!owner) {
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return owner->handle(message, wParam, lParam);
}

} // namespace lx62::gui::demo
