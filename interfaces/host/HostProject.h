// A project of the host, as the project notifications pass it.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "interfaces/host/IProjectStorageNotification.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostProject : public Korvat::FUnknown
{
public:
    // Slots 3 to 18: the host's, unused here.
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
    LX62_HOST_SLOT(15)
    LX62_HOST_SLOT(16)
    LX62_HOST_SLOT(17)
    LX62_HOST_SLOT(18)
    // Slot 19.
    virtual Korvat::tresult addStorageNotification(IProjectStorageNotification* notification) = 0;
    // Slot 20.
    virtual Korvat::tresult removeStorageNotification(IProjectStorageNotification* notification) = 0;

protected:
    ~HostProject() = default;
};
