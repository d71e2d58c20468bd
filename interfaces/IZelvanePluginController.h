// The device-linked controller's face towards its processor: the processor passes the host's
// component handler on to the host extension through it.
#pragma once

#include "sdk/base/FUnknown.h"
#include "sdk/vst/IEditController.h"

// Host main thread.
class IZelvanePluginController : public Korvat::FUnknown
{
public:
    // The host's component handler the controller holds, without an added reference; null before
    // the host set one.
    virtual Korvat::Vst::IComponentHandler* getComponentHandler() = 0;

    // Identifier of this project (the published ones do not name it).
    static constexpr Korvat::FUID iid{0x13ECE35E, 0x520B4224, 0x8F9477DA, 0xDF68841B};

protected:
    ~IZelvanePluginController() = default;
};
