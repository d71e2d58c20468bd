// A node of the host mixer's object tree (the "VST Mixer" device and its children).
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostMixerFolder : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual const Korvat::char8* getName() = 0;
    // Slots 4 to 9: the host's, unused here.
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    LX62_HOST_SLOT(7)
    LX62_HOST_SLOT(8)
    LX62_HOST_SLOT(9)
    // Slot 10.
    virtual Korvat::int32 countChildren() = 0;
    // Slot 11. No reference added; null outside 0..countChildren() - 1.
    virtual HostMixerFolder* getChild(Korvat::int32 index) = 0;

protected:
    ~HostMixerFolder() = default;
};
