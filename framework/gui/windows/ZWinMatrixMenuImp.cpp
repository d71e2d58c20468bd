#include "framework/gui/windows/ZWinMatrixMenuImp.h"

#include "framework/gui/panes/ZGuiEditor.h"
#include "platform/text/Text.h"
#include "platform/window/MenuColours.h"

#include <algorithm>
#include <string>

ZWinMatrixMenuImp::ZWinMatrixMenuImp(HWND frame) : frame_(frame) {}

void ZWinMatrixMenuImp::toMenuText(const char* text, char16_t* out, int32_t count) const
{
    if (!out || count < 0) {
        return;
    }
    const std::u16string wide = lx62::text::utf8ToUtf16(text ? text : "");
    int32_t n = 0;
    for (char16_t c : wide) {
        const int32_t needed = c == u'&' ? 2 : 1;
        if (n + needed > count) {
            break; // an ampersand is never cut in half
        }
        out[n++] = c;
        if (c == u'&') {
            out[n++] = u'&';
        }
    }
    out[n] = 0;
    out[count] = 0;
}

bool ZWinMatrixMenuImp::open(ZEvent&, const ZPoint& point, int, int, uint32_t)
{
    HMENU menu = CreatePopupMenu();
    if (!menu) {
        return false;
    }
    const int32_t count = getItemCount();
    const int32_t perColumn = getItemsPerColumn();
    for (int32_t i = 0; i < count; ++i) {
        char text[kTextMax + 1] = {};
        getItemText(i, text, static_cast<int32_t>(kTextMax));
        char16_t shown[256] = {};
        toMenuText(text, shown, 255);
        MENUITEMINFOW info{};
        info.cbSize = sizeof info;
        info.fMask = MIIM_ID | MIIM_STATE | MIIM_FTYPE;
        info.wID = kFirstId + static_cast<UINT>(i);
        info.fState = (isItemChecked(i) ? MFS_CHECKED : 0u) | (isItemEnabled(i) ? 0u : MFS_DISABLED);
        info.fType = perColumn != 0 && i != 0 && i % perColumn == 0 ? MFT_MENUBARBREAK : MFT_STRING;
        if (shown[0]) {
            info.fMask |= MIIM_STRING;
            info.dwTypeData = shown;
        }
        InsertMenuItemW(menu, static_cast<UINT>(i), 1, &info);
    }
    if (const auto& colours = getColours()) {
        auto ref = [](const ZColor& c) { return RGB(c.red, c.green, c.blue); };
        const MENUCOLOURS shown{ref(colours->face),     ref(colours->frame), ref(colours->text),
                                ref(colours->grayText), ref(colours->hot),   ref(colours->hotText)};
        SetMenuColours(menu, &shown);
    }
    const ZPoint at = getPopupPosition(point);
    POINT screen{std::clamp(at.x, -65536, 65535), std::clamp(at.y, -65536, 65535)};
    ClientToScreen(frame_, &screen);
    const int kind = getPositionKind();
    const UINT flags = TPM_RETURNCMD | (kind == 5 || kind == 6 ? TPM_CENTERALIGN : 0u);
    ZMatrixMenu* owner = getOwner();
    if (owner && owner->getEditor()) {
        owner->getEditor()->hostHook();
    }
    const UINT chosen =
        static_cast<UINT>(TrackPopupMenu(menu, flags, screen.x, screen.y, 0, frame_, nullptr));
    if (chosen >= kFirstId && chosen < kFirstId + static_cast<UINT>(count)) {
        setChosenIndex(static_cast<int32_t>(chosen - kFirstId));
        if (owner) {
            owner->closePopup(true);
        }
    } else if (owner) {
        owner->closePopup(false);
    }
    DestroyMenu(menu);
    return false;
}

bool ZWinMatrixMenuImp::close(bool)
{
    return false;
}
