// One audio port of the host.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostPort : public Korvat::FUnknown
{
public:
    // Slot 3: the host's, unused here.
    LX62_HOST_SLOT(3)
    // Slot 4. True for its kind, for example "audio".
    virtual bool isKind(const Korvat::char8* kind) = 0;
    // Slot 5. True for its owner, for example "system".
    virtual bool isOwner(const Korvat::char8* owner) = 0;
    // Slot 6.
    virtual bool isUsable() = 0;
    // Slot 7.
    virtual const Korvat::char16* getName() = 0;
    // Slot 8. Non-null while the port is connected (no reference added).
    virtual Korvat::FUnknown* getConnection() = 0;
    // Slots 9 to 10: the host's, unused here.
    LX62_HOST_SLOT(9)
    LX62_HOST_SLOT(10)
    // Slot 11.
    virtual bool isPublished() = 0;

protected:
    ~HostPort() = default;
};
