// A list of named values of the host (a new, empty one from HostServices).
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

namespace Korvat {
struct FTaggedValue;
}

// Host main thread.
class HostAttributeList : public Korvat::FUnknown
{
public:
    // Slot 3. The value is copied.
    virtual Korvat::tresult set(const Korvat::char8* name, const Korvat::FTaggedValue& value) = 0;
    // Slot 4: the host's, unused here.
    LX62_HOST_SLOT(4)
    // Slot 5.
    virtual Korvat::tresult setBinary(const Korvat::char8* name, const void* data, Korvat::uint32 size,
                                      bool copy) = 0;
    // Slot 6. kResultOk with a copy in `value`, which the caller empties.
    virtual Korvat::tresult get(const Korvat::char8* name, Korvat::FTaggedValue& value) = 0;
    // Slots 7 to 10: the host's, unused here.
    LX62_HOST_SLOT(7)
    LX62_HOST_SLOT(8)
    LX62_HOST_SLOT(9)
    LX62_HOST_SLOT(10)
    // Slot 11. Copies the value when it fits `size`: kResultOk.
    virtual Korvat::tresult getBinary(const Korvat::char8* name, void* buffer, Korvat::uint32 size) = 0;
    // Slot 12. 0 when there is no binary value of that name.
    virtual Korvat::uint32 getBinarySize(const Korvat::char8* name) = 0;

    static constexpr Korvat::FUID iid{0xFA1E32F9, 0xCA6D46F5, 0xA982F956, 0xB1191B58};

protected:
    ~HostAttributeList() = default;
};
