// The idle entry of a plug-in controller for hosts without a user-interface timer of their own
// to lend (the stand-in host): the host calls it on its user-interface thread, about every 20 ms.
#pragma once

#include "sdk/base/FUnknown.h"

// Host user-interface thread.
class IControllerTimer : public Korvat::FUnknown
{
public:
    // Runs the controller's periodic work (device changes, idle gestures).
    virtual void onTimer() = 0;

    // Identifier of this project.
    static constexpr Korvat::FUID iid{0x4C583632, 0x54494D52, 0x9C1E5A77, 0x0B3D2F19};

protected:
    ~IControllerTimer() = default;
};
