// One item of the host's media (a preset file of the preset browser).
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostMediaItem : public Korvat::FUnknown
{
public:
    // Slots 3 to 13: the host's, unused here.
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
    // Slot 14. The item with one added reference for the caller.
    virtual HostMediaItem* newReference() = 0;

protected:
    ~HostMediaItem() = default;
};
