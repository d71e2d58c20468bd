// The list texts of a host control.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostListControl : public Korvat::FUnknown
{
public:
    // Slot 3: the host's, unused here.
    LX62_HOST_SLOT(3)
    // Slot 4. A null-ended list of texts, copied by the host.
    virtual Korvat::tresult setTexts(const Korvat::char16* const* texts) = 0;
    // Slots 5 to 6: the host's, unused here.
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    // Slot 7.
    virtual Korvat::tresult clearTexts() = 0;

    static constexpr Korvat::FUID iid{0xD96D547F, 0xA0C44C71, 0xB6293249, 0x0B911ACD};

protected:
    ~HostListControl() = default;
};
