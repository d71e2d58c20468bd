// A list of host audio ports (a new, empty one from HostServices).
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

class HostPort;

// Host main thread.
class HostPortList : public Korvat::FUnknown
{
public:
    // Slot 3: the host's, unused here.
    LX62_HOST_SLOT(3)
    // Slot 4.
    virtual Korvat::int32 countPorts() = 0;
    // Slots 5 to 6: the host's, unused here.
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    // Slot 7. No reference added; null outside the list.
    virtual HostPort* getPort(Korvat::int32 index) = 0;

    static constexpr Korvat::FUID iid{0xE934BAB8, 0xBE4E457C, 0x9C0F1910, 0xBF641ADC};

protected:
    ~HostPortList() = default;
};
