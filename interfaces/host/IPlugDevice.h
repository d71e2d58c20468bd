// A device entry in the host's device list (made from a module's class).
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IPlugDevice : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual const Korvat::char8* getDeviceName() = 0;
    // Slot 4. The host's operations; their meaning is the host's.
    virtual Korvat::tresult deviceOperation4() = 0;
    // Slot 5.
    virtual Korvat::tresult deviceOperation5() = 0;
    // Slot 6.
    virtual Korvat::tresult deviceOperation6() = 0;
    // Slot 7.
    virtual Korvat::tresult deviceOperation7() = 0;
    // Slot 8.
    virtual Korvat::tresult deviceOperation8() = 0;
    // Slot 9.
    virtual Korvat::tresult deviceOperation9() = 0;
    // Slot 10.
    virtual Korvat::tresult deviceOperation10() = 0;
    // Slot 11.
    virtual Korvat::tresult deviceOperation11() = 0;
    // Slot 12.
    virtual Korvat::tresult deviceOperation12() = 0;

    static constexpr Korvat::FUID iid{0x6548D671, 0x997A4EA5, 0x9B336A6F, 0xB3E93B50};

protected:
    ~IPlugDevice() = default;
};
