// Answered by the host's event sources; a change notification from one is ignored.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostEventSource : public Korvat::FUnknown
{
public:
    static constexpr Korvat::FUID iid{0x2E61B9C2, 0xAB2F47C9, 0x9CFB458B, 0xDB6E4E1F};

protected:
    ~HostEventSource() = default;
};
