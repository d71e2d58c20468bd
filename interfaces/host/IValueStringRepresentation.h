// Shows and reads the value of a host control as text (HostValueRepresentationHolder).
#pragma once

#include "sdk/base/FUnknown.h"

class HostParameter;

// Host main thread.
class IValueStringRepresentation : public Korvat::FUnknown
{
public:
    // Slot 3. kResultFalse: the host shows its own text.
    virtual Korvat::tresult valueToText(HostParameter* control, Korvat::char16* text, Korvat::int32 size) = 0;
    // Slot 4.
    virtual Korvat::tresult textToValue(HostParameter* control, const Korvat::char16* text) = 0;

protected:
    ~IValueStringRepresentation() = default;
};
