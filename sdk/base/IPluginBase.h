// Initialisation interface of plug-in objects and host-created objects.
#pragma once

#include "sdk/base/FUnknown.h"

namespace Korvat {

class IPluginBase : public FUnknown
{
public:
    // `context` is the host's context object (its application interface and services).
    virtual tresult initialize(FUnknown* context) = 0;
    virtual tresult terminate() = 0;

    static constexpr FUID iid{0x22888DDB, 0x156E45AE, 0x8358B348, 0x08190625};

protected:
    ~IPluginBase() = default;
};

} // namespace Korvat
