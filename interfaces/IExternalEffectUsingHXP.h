// Called by a host that knows the host extension on the device-linked controller.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IExternalEffectUsingHXP : public Korvat::FUnknown
{
public:
    // Registers the processor's device link with the extension's service: the service's answer,
    // or kResultFalse without a service or a link.
    virtual Korvat::tresult registerWithService() = 0;
    // Writes 1.0: kResultOk.
    virtual Korvat::tresult getInterfaceVersion(float* version) = 0;

    // Identifier of this project (the published ones do not name it).
    static constexpr Korvat::FUID iid{0x8DD03B18, 0xE6A54DE8, 0x97091A11, 0xD63B1BA8};

protected:
    ~IExternalEffectUsingHXP() = default;
};
