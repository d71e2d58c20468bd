// Slots of a host interface that the extension does not call: they keep the later slots in place.
#pragma once

#include "sdk/base/Types.h"

// Declares slot `n` of a host interface as an operation the extension never calls.
#define LX62_HOST_SLOT(n) virtual Korvat::tresult hostOperation##n() = 0;
// Implements such a slot in a host of the project's own.
#define LX62_HOST_SLOT_UNUSED(n)                                                                             \
    Korvat::tresult hostOperation##n() override                                                              \
    {                                                                                                        \
        return Korvat::kNotImplemented;                                                                      \
    }
