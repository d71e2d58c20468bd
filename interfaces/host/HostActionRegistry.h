// The host's menu actions: handlers are asked for the actions they offer and run them.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "interfaces/host/IActionHandler.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostActionRegistry : public Korvat::FUnknown
{
public:
    // Slots 3 to 4: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    // Slot 5. The host holds a reference while the handler is registered.
    virtual Korvat::tresult addActionHandler(IActionHandler* handler) = 0;
    // Slot 6.
    virtual Korvat::tresult removeActionHandler(IActionHandler* handler) = 0;

    static constexpr Korvat::FUID iid{0x762F3F61, 0x11D14115, 0x92F97AC6, 0xF239460F};

protected:
    ~HostActionRegistry() = default;
};
