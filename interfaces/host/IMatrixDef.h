// The rows of a host matrix control (HostMatrixControl): their texts and states.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IMatrixDef : public Korvat::FUnknown
{
public:
    // Slot 3. The text stays valid until the next call.
    virtual Korvat::tresult getText(Korvat::int32 row, const Korvat::char8* attribute,
                                    const Korvat::char16** text) = 0;
    // Slot 4.
    virtual Korvat::tresult setText(Korvat::int32 row, const Korvat::char8* attribute,
                                    const Korvat::char16* text) = 0;
    // Slot 5.
    virtual Korvat::tresult getState(Korvat::int32 row, const Korvat::char8* attribute,
                                     Korvat::uint8* state) = 0;
    // Slot 6.
    virtual Korvat::tresult setState(Korvat::int32 row, const Korvat::char8* attribute,
                                     Korvat::int32 value) = 0;

protected:
    ~IMatrixDef() = default;
};
