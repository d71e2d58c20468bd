// The attribute list of a new media item.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

namespace Korvat {
struct FTaggedValue;
}

// Host main thread.
class HostMediaAttributes : public Korvat::FUnknown
{
public:
    // Slots 3 to 4: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    // Slot 5. The value is copied.
    virtual Korvat::tresult setValue(const Korvat::char8* key, const Korvat::FTaggedValue& value,
                                     Korvat::int32 flags) = 0;

protected:
    ~HostMediaAttributes() = default;
};
