// The host's projects: registered notifications hear when projects load, activate, deactivate and close.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "interfaces/host/IProjectNotification2.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostProjectRegistry : public Korvat::FUnknown
{
public:
    // Slots 3 to 5: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    // Slot 6. The host holds a reference while the notification is registered.
    virtual Korvat::tresult addNotification(IProjectNotification2* notification) = 0;
    // Slot 7.
    virtual Korvat::tresult removeNotification(IProjectNotification2* notification) = 0;

    static constexpr Korvat::FUID iid{0x3D7C2813, 0x8ABF4AAE, 0xA23A11BF, 0x37214C36};

protected:
    ~HostProjectRegistry() = default;
};
