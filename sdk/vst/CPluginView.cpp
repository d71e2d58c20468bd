#include "sdk/vst/CPluginView.h"

namespace Korvat::Vst {

CPluginView::CPluginView(const ViewRect* rect) : rect(rect ? *rect : ViewRect{}) {}

tresult CPluginView::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<IPlugView>(this, iid, obj)) {
        return kResultOk;
    }
    return FObject::queryInterface(iid, obj);
}

tresult CPluginView::isPlatformTypeSupported(FIDString)
{
    return kNotImplemented;
}

tresult CPluginView::attached(void* parent, FIDString)
{
    systemWindow = parent;
    onAttached();
    return kResultOk;
}

tresult CPluginView::removed()
{
    systemWindow = nullptr;
    onRemoved();
    return kResultOk;
}

tresult CPluginView::onWheel(float)
{
    return kResultFalse;
}

tresult CPluginView::onKeyDown(char16, int16, int16)
{
    return kResultFalse;
}

tresult CPluginView::onKeyUp(char16, int16, int16)
{
    return kResultFalse;
}

tresult CPluginView::getSize(ViewRect* size)
{
    if (!size) {
        return kInvalidArgument;
    }
    *size = rect;
    return kResultOk;
}

tresult CPluginView::onSize(ViewRect* newSize)
{
    if (newSize) {
        rect = *newSize;
    }
    return kResultOk;
}

tresult CPluginView::onFocus(TBool)
{
    return kResultFalse;
}

tresult CPluginView::setFrame(IPlugFrame* frame)
{
    plugFrame = frame;
    return kResultOk;
}

tresult CPluginView::canResize()
{
    return kResultFalse;
}

tresult CPluginView::checkSizeConstraint(ViewRect*)
{
    return kResultFalse;
}

} // namespace Korvat::Vst
