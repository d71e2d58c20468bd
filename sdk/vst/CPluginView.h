// The generic plug-in view the host embeds in its window.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/base/IPlugView.h"

namespace Korvat::Vst {

// Host user-interface thread only.
class CPluginView : public FObject, public IPlugView
{
public:
    // The rectangle is copied when given, else all 0.
    explicit CPluginView(const ViewRect* rect = nullptr);

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(FObject)

    // IPlugView
    tresult isPlatformTypeSupported(FIDString type) override;
    tresult attached(void* parent, FIDString type) override;
    tresult removed() override;
    tresult onWheel(float distance) override;
    tresult onKeyDown(char16 key, int16 keyCode, int16 modifiers) override;
    tresult onKeyUp(char16 key, int16 keyCode, int16 modifiers) override;
    tresult getSize(ViewRect* size) override;
    tresult onSize(ViewRect* newSize) override;
    tresult onFocus(TBool state) override;
    // The frame is kept without a reference.
    tresult setFrame(IPlugFrame* frame) override;
    tresult canResize() override;
    tresult checkSizeConstraint(ViewRect* rect) override;

    KORVAT_CLASS_NAME("CPluginView", FObject)

    virtual void onAttached() {}
    virtual void onRemoved() {}

    const ViewRect& getRect() const { return rect; }
    void setRect(const ViewRect& value) { rect = value; }
    void* getSystemWindow() const { return systemWindow; }
    IPlugFrame* getPlugFrame() const { return plugFrame; }

protected:
    ViewRect rect;
    void* systemWindow = nullptr;
    IPlugFrame* plugFrame = nullptr;
};

} // namespace Korvat::Vst
