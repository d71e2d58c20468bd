// The host's table of translated texts: modules add tables from their resources.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostLocalisationRegistry : public Korvat::FUnknown
{
public:
    // Slots 3 to 7: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    LX62_HOST_SLOT(7)
    // Slot 8. Reads the table from the resource `fileName` of `module` (its HMODULE) and files it under
    // `tableName`.
    virtual Korvat::tresult registerTable(void* module, const Korvat::char16* fileName,
                                          const Korvat::char8* tableName) = 0;

    static constexpr Korvat::FUID iid{0x43634416, 0x41C14C3B, 0x85593DE8, 0xAA53E652};

protected:
    ~HostLocalisationRegistry() = default;
};
