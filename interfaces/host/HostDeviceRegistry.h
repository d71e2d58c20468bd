// The host's device list: devices by name, and device entries made from a module's class.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostDeviceRegistry : public Korvat::FUnknown
{
public:
    // Slots 3 to 5: the host's, unused here.
    LX62_HOST_SLOT(3)
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    // Slot 6. The device of that name (no reference added), or null.
    virtual Korvat::FUnknown* findDevice(const Korvat::char8* name, Korvat::int32 flags) = 0;
    // Slot 7. Creates the device entry from the class `classId` of a loaded module.
    virtual Korvat::tresult addDevice(const Korvat::TUID classId, Korvat::int32 flags,
                                      Korvat::int32 options) = 0;
    // Slot 8: the host's, unused here.
    LX62_HOST_SLOT(8)
    // Slot 9.
    virtual Korvat::tresult removeDevice(Korvat::FUnknown* device) = 0;

    static constexpr Korvat::FUID iid{0xA2370BD2, 0xDF0D4030, 0x90A65AA5, 0x7A3F3172};

protected:
    ~HostDeviceRegistry() = default;
};
