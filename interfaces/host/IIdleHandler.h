// Called by the host's idle loop (HostIdleRegistry).
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IIdleHandler : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual void onIdle() = 0;

    static constexpr Korvat::FUID iid{0xD70BBB58, 0xC80545B8, 0xAB826418, 0x0B673A84};

protected:
    ~IIdleHandler() = default;
};
