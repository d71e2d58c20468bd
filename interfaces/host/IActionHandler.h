// Offers and runs host menu actions (HostActionRegistry).
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IActionHandler : public Korvat::FUnknown
{
public:
    // Slot 3. kResultOk when the action is the handler's (and, unless `queryOnly`, was run); kResultFalse
    // otherwise.
    virtual Korvat::tresult handleAction(const Korvat::char8* category, const Korvat::char8* name,
                                         bool queryOnly) = 0;

protected:
    ~IActionHandler() = default;
};
