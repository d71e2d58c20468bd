#include "framework/vstgui/ZKVPFrame.h"

#include <cstring>

namespace Korvat::Vst {

ZKVPFrame::ZKVPFrame(const CRect& size, HWND parent, VSTGUIEditorInterface* editor)
    : CFrame(size, parent, editor)
{
}

CMouseEventResult ZKVPFrame::onMouseMoved(CPoint& where, const CButtonState& buttons)
{
    if (!mouseInside_) {
        setCursor(0);
        mouseInside_ = true;
    }
    return CFrame::onMouseMoved(where, buttons);
}

CMouseEventResult ZKVPFrame::onMouseExited(CPoint& where, const CButtonState& buttons)
{
    mouseInside_ = false;
    return CFrame::onMouseExited(where, buttons);
}

int32_t ZKVPFrame::onKeyDown(VstKeyCode& key)
{
    return keyView_ ? keyView_->onKeyDown(key) : -1;
}

int32_t ZKVPFrame::onKeyUp(VstKeyCode& key)
{
    return keyView_ ? keyView_->onKeyUp(key) : -1;
}

bool ZKVPFrame::removeView(CView* view, bool withForget)
{
    if (view && view == keyView_) {
        keyView_ = nullptr;
    }
    return CFrame::removeView(view, withForget);
}

bool ZKVPFrame::isTypeOf(const char* name) const
{
    return name && (std::strcmp(name, "ZKVPFrame") == 0 || CFrame::isTypeOf(name));
}

} // namespace Korvat::Vst
