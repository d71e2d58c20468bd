// The audio driver the host uses.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostAudioDriverInfo : public Korvat::FUnknown
{
public:
    // Slot 3: the host's, unused here.
    LX62_HOST_SLOT(3)
    // Slot 4. The selected driver's name; null when none is selected.
    virtual const Korvat::char16* getDriverName() = 0;

    static constexpr Korvat::FUID iid{0x0AE75BF7, 0x768C45A0, 0x8635AF19, 0x8C4E4693};

protected:
    ~HostAudioDriverInfo() = default;
};
