// A host service the extension calls once when it takes the device over; its meaning is the host's.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostTakeOverHook : public Korvat::FUnknown
{
public:
    // Slot 3. The extension ignores the answer.
    virtual Korvat::tresult run() = 0;

    static constexpr Korvat::FUID iid{0x80AF7385, 0x702A490F, 0xBB9D4361, 0x4AED0F44};

protected:
    ~HostTakeOverHook() = default;
};
