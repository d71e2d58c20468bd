// The host's audio ports: registered notifications hear of every port the host registers.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "interfaces/host/IPortRegistryNotification.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostPortRegistry : public Korvat::FUnknown
{
public:
    // Slots 3 to 7: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    LX62_HOST_SLOT(7)
    // Slot 8. The host holds a reference while the notification is registered.
    virtual Korvat::tresult addNotification(IPortRegistryNotification* notification) = 0;
    // Slot 9.
    virtual Korvat::tresult removeNotification(IPortRegistryNotification* notification) = 0;

    static constexpr Korvat::FUID iid{0x1F3053C4, 0xD6B54559, 0xA92DF18A, 0x4B3F2F92};

protected:
    ~HostPortRegistry() = default;
};
