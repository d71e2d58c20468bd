// The host's context menu for a parameter under the mouse.
#pragma once

#include "sdk/base/IPlugView.h"
#include "sdk/vst/VstTypes.h"

namespace Korvat::Vst {

// Created by the host.
class IContextMenu : public FUnknown
{
public:
    virtual tresult popup(int32 x, int32 y) = 0;

    // Identifier of this project (it is not among the published ones).
    static constexpr FUID iid{0x44E66E5B, 0x82584185, 0xB51CA65F, 0xDDA22764};

protected:
    ~IContextMenu() = default;
};

// Asked of the host's component handler by an editor view.
class IComponentHandler3 : public FUnknown
{
public:
    // A new menu for the view, for the parameter when `paramId` is not null; one reference for the
    // caller; null when the host offers none.
    virtual IContextMenu* createContextMenu(IPlugView* plugView, const ParamID* paramId) = 0;

    static constexpr FUID iid{0x69F11617, 0xD26B400D, 0xA4B6B964, 0x7B6EBBAB};

protected:
    ~IComponentHandler3() = default;
};

} // namespace Korvat::Vst
