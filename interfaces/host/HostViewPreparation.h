// Answered by the skin registry for the preparation of views; asked only for HostPanePreparation.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostViewPreparation : public Korvat::FUnknown
{
public:
    static constexpr Korvat::FUID iid{0x8C0DB48D, 0x2E974D18, 0x98529AE4, 0xF712ACE7};

protected:
    ~HostViewPreparation() = default;
};
