// The frame the plug-in editors open in: every key goes to one key view, and the frame knows
// whether the mouse is inside its window.
#pragma once

#include "framework/vstgui/CFrame.h"

namespace Korvat::Vst {

class ZKVPFrame : public CFrame
{
public:
    ZKVPFrame(const CRect& size, HWND parent, VSTGUIEditorInterface* editor);

    CMouseEventResult onMouseMoved(CPoint& where, const CButtonState& buttons) override;
    CMouseEventResult onMouseExited(CPoint& where, const CButtonState& buttons) override;
    // The key view's answer; -1 without one.
    int32_t onKeyDown(VstKeyCode& key) override;
    int32_t onKeyUp(VstKeyCode& key) override;
    bool removeView(CView* view, bool withForget = true) override;
    bool isTypeOf(const char* name) const override;

    void setKeyView(CView* view) { keyView_ = view; }
    CView* getKeyView() const { return keyView_; }
    bool isMouseInside() const { return mouseInside_; }

protected:
    ~ZKVPFrame() override = default;

private:
    CView* keyView_ = nullptr;
    bool mouseInside_ = false;
};

} // namespace Korvat::Vst
