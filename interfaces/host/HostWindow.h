// A window the host made from a skin template.
#pragma once

#include "interfaces/host/HostSlots.h"
#include "interfaces/host/ICloseWindowNotification.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class HostWindow : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual Korvat::tresult show() = 0;
    // Slots 4 to 6: the host's, unused here.
    LX62_HOST_SLOT(4)
    LX62_HOST_SLOT(5)
    LX62_HOST_SLOT(6)
    // Slot 7.
    virtual Korvat::tresult bringToFront(const Korvat::char8* category, const Korvat::char8* name,
                                         bool queryOnly) = 0;
    // Slot 8: the host's, unused here.
    LX62_HOST_SLOT(8)
    // Slot 9.
    virtual Korvat::tresult setTitle(const Korvat::char8* title) = 0;
    // Slot 10.
    virtual Korvat::tresult close() = 0;
    // Slot 11: the host's, unused here.
    LX62_HOST_SLOT(11)
    // Slot 12.
    virtual Korvat::tresult addCloseNotification(ICloseWindowNotification* notification) = 0;
    // Slot 13.
    virtual Korvat::tresult removeCloseNotification(ICloseWindowNotification* notification) = 0;

protected:
    ~HostWindow() = default;
};
