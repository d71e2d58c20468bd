// The named values a project stores, asked of the project.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

namespace Korvat {
struct FTaggedValue;
}

// Host main thread.
class HostProjectAttributes : public Korvat::FUnknown
{
public:
    // Slots 3 to 5: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    // Slot 6. The value is copied (an object value gains a reference).
    virtual Korvat::tresult setAttribute(const Korvat::char8* name, const Korvat::FTaggedValue& value,
                                         Korvat::int32 flags) = 0;
    // Slot 7. kResultOk with a copy in `value`, which the caller empties.
    virtual Korvat::tresult getAttribute(const Korvat::char8* name, Korvat::FTaggedValue& value) = 0;

    static constexpr Korvat::FUID iid{0x7A6F999F, 0xBDBC4BCC, 0xAC403DAB, 0xACE8A171};

protected:
    ~HostProjectAttributes() = default;
};
