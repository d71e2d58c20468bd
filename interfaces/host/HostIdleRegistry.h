// The host's idle call: registered handlers are called from the host's main loop.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "interfaces/host/IIdleHandler.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostIdleRegistry : public Korvat::FUnknown
{
public:
    // Slot 3: the host's, unused here.
    LX62_HOST_SLOT(3)
    // Slot 4. The host holds a reference while the handler is registered.
    virtual Korvat::tresult addIdleHandler(IIdleHandler* handler) = 0;
    // Slot 5.
    virtual Korvat::tresult removeIdleHandler(IIdleHandler* handler) = 0;

    static constexpr Korvat::FUID iid{0x9E871847, 0xF1AB4776, 0xA06C6F94, 0x5D7FDD4D};

protected:
    ~HostIdleRegistry() = default;
};
