// The controller of an extension's window or pane: the host looks its controls up by name and reports their
// changes.
#pragma once

#include "sdk/base/FUnknown.h"

class HostParameter;

// Host main thread.
class IPlugController : public Korvat::FUnknown
{
public:
    // Slot 3. kResultOk with the control (no reference added), else kResultFalse.
    virtual Korvat::tresult findControl(const Korvat::char8* name, Korvat::FUnknown** control) = 0;
    // Slot 4. The user changed `control`.
    virtual Korvat::tresult controlChanged(HostParameter* control, Korvat::int32 tag) = 0;

    static constexpr Korvat::FUID iid{0x0466B781, 0xA08611D5, 0xBECC00A0, 0xC9A636BC};

protected:
    ~IPlugController() = default;
};
