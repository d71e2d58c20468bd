// Answered by the nodes of the host's channel tree; asked only to tell them from other objects.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostTreeNode : public Korvat::FUnknown
{
public:
    static constexpr Korvat::FUID iid{0xAA9BD1AE, 0x0EF94229, 0xB79F96F0, 0xA9BB031D};

protected:
    ~HostTreeNode() = default;
};
