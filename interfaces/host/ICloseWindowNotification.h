// Hears that a host window closed (HostWindow).
#pragma once

#include "sdk/base/FUnknown.h"

class HostWindow;

// Host main thread.
class ICloseWindowNotification : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual Korvat::tresult windowClosed(HostWindow* window) = 0;

protected:
    ~ICloseWindowNotification() = default;
};
