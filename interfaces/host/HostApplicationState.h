// The host application's state as extensions may ask it.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostApplicationState : public Korvat::FUnknown
{
public:
    // Slots 3 to 14: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    LX62_HOST_SLOT(7)
    LX62_HOST_SLOT(8)
    LX62_HOST_SLOT(9)
    LX62_HOST_SLOT(10)
    LX62_HOST_SLOT(11)
    LX62_HOST_SLOT(12)
    LX62_HOST_SLOT(13)
    LX62_HOST_SLOT(14)
    // Slot 15. False while an extension must not terminate now (the host asks again later).
    virtual bool mayTerminate() = 0;

    static constexpr Korvat::FUID iid{0x1BC82887, 0x0EE84A33, 0x8981D81E, 0x7B58EC93};

protected:
    ~HostApplicationState() = default;
};
