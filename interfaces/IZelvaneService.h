// The host extension's service to the plug-ins: device-memory objects of their own and the
// registration of their device links.
#pragma once

#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "sdk/base/FUnknown.h"

// Host main thread (the plug-ins' initialisation and termination).
class IZelvaneService : public Korvat::FUnknown
{
public:
    // The extension keeps nothing and answers E_FAIL; callers do not examine the answer.
    virtual Korvat::tresult registerPlugin(IZelvanePlugin* plugin) = 0;
    virtual Korvat::tresult unregisterPlugin(IZelvanePlugin* plugin) = 0;
    virtual Korvat::tresult registerController(IZelvanePlugin* plugin) = 0;
    // A new, initialised device-memory component in *out with one reference for the caller: 0;
    // 1 (out untouched) when it cannot be created.
    virtual Korvat::tresult createParmlink(ILXParmlink** out) = 0;
    // Gives back a device memory from createParmlink: 0, or 1 for null.
    virtual Korvat::tresult releaseParmlink(ILXParmlink* memory) = 0;

    static constexpr Korvat::FUID iid{0xEECDB542, 0x1E5D333A, 0x9B4B683B, 0x32B9FAB3};

protected:
    ~IZelvaneService() = default;
};
