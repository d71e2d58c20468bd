// The value settings of a host control.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostValueControl : public Korvat::FUnknown
{
public:
    // Slots 3 to 31: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    LX62_HOST_SLOT(7)
    LX62_HOST_SLOT(8)
    LX62_HOST_SLOT(9)
    LX62_HOST_SLOT(10)
    LX62_HOST_SLOT(11)
    LX62_HOST_SLOT(12)
    LX62_HOST_SLOT(13)
    LX62_HOST_SLOT(14)
    LX62_HOST_SLOT(15)
    LX62_HOST_SLOT(16)
    LX62_HOST_SLOT(17)
    LX62_HOST_SLOT(18)
    LX62_HOST_SLOT(19)
    LX62_HOST_SLOT(20)
    LX62_HOST_SLOT(21)
    LX62_HOST_SLOT(22)
    LX62_HOST_SLOT(23)
    LX62_HOST_SLOT(24)
    LX62_HOST_SLOT(25)
    LX62_HOST_SLOT(26)
    LX62_HOST_SLOT(27)
    LX62_HOST_SLOT(28)
    LX62_HOST_SLOT(29)
    LX62_HOST_SLOT(30)
    LX62_HOST_SLOT(31)
    // Slot 32.
    virtual Korvat::tresult setDefaultValue(float value) = 0;
    // Slots 33 to 34: the host's, unused here.
    LX62_HOST_SLOT(33)
    LX62_HOST_SLOT(34)
    // Slot 35. The meaning of the flags (1, 16) is the host's.
    virtual Korvat::tresult setFlag(Korvat::int32 flag, Korvat::int32 state) = 0;

    static constexpr Korvat::FUID iid{0xF9EAE1EF, 0x63734416, 0x856041B3, 0x8BF8BB15};

protected:
    ~HostValueControl() = default;
};
