// The document side of a project, asked of the project.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostProjectDocument : public Korvat::FUnknown
{
public:
    // Slots 3 to 21: the host's, unused here.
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
    // Slot 22. The project counts as changed (the host asks to save it).
    virtual Korvat::tresult markChanged() = 0;

    static constexpr Korvat::FUID iid{0x61BEC62C, 0x5BAB4C38, 0xB841F904, 0x90872FD7};

protected:
    ~HostProjectDocument() = default;
};
