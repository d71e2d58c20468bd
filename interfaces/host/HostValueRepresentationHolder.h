// A host control that shows and reads its value through an extension's representation.
#pragma once

#include "interfaces/host/IValueStringRepresentation.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostValueRepresentationHolder : public Korvat::FUnknown
{
public:
    // Slot 3. Not held: it belongs to the control's owner, which outlives the control.
    virtual Korvat::tresult setRepresentation(IValueStringRepresentation* representation) = 0;

    static constexpr Korvat::FUID iid{0x12DEC1ED, 0x2E634D77, 0x976DD55B, 0x472A38FF};

protected:
    ~HostValueRepresentationHolder() = default;
};
