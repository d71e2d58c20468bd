// Hears what happens to the host's projects (HostProjectRegistry).
#pragma once

#include "sdk/base/FUnknown.h"

class HostProject;

// Host main thread.
class IProjectNotification2 : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual void projectActivated(HostProject* project) = 0;
    // Slot 4. `reason` is the host's.
    virtual void projectDeactivated(HostProject* project, Korvat::int32 reason) = 0;
    // Slot 5.
    virtual void projectLoading(HostProject* project) = 0;
    // Slot 6. `reason` is the host's.
    virtual void projectClosed(HostProject* project, Korvat::int32 reason) = 0;
    // Slot 7. Notifications the extension does not handle.
    virtual Korvat::tresult projectNotification7(HostProject* project) = 0;
    // Slot 8.
    virtual void projectNotification8(HostProject* project) = 0;

    static constexpr Korvat::FUID iid{0x7A43C28E, 0xBAC248D1, 0xB72D1AA2, 0x20FEBF10};

protected:
    ~IProjectNotification2() = default;
};
