// Hears of every audio port the host registers (HostPortRegistry).
#pragma once

#include "sdk/base/FUnknown.h"

class HostPort;

// Host main thread.
class IPortRegistryNotification : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual Korvat::tresult portRegistered(HostPort* port) = 0;

protected:
    ~IPortRegistryNotification() = default;
};
