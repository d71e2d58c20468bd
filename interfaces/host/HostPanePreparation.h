// The host's preparation of pane views, run once per module before its first pane view.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class HostPanePreparation : public Korvat::FUnknown
{
public:
    // Slot 3.
    virtual Korvat::tresult prepare(Korvat::FUnknown* object) = 0;

    static constexpr Korvat::FUID iid{0x7D04B5FD, 0xE2C943FB, 0x9CE95C90, 0x38994D1C};

protected:
    ~HostPanePreparation() = default;
};
