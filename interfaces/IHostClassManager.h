// The host's class manager: creates host-registered classes by an attribute (the host extension's
// service getter by its "UID").
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IHostClassManager : public Korvat::FUnknown
{
public:
    // Host operations the plug-ins do not use.
    virtual Korvat::tresult hostOperation3() = 0;
    virtual Korvat::tresult hostOperation4() = 0;
    // An object of the class whose attribute `name` has the 8-bit text `value`, with one reference
    // for the caller; null when there is none.
    virtual Korvat::FUnknown* createInstance(Korvat::FIDString name, Korvat::FIDString value) = 0;
    // Takes back an object createInstance made, with the caller's one reference.
    virtual Korvat::tresult releaseInstance(Korvat::FUnknown* object) = 0;

    static constexpr Korvat::FUID iid{0x7EA3DDA1, 0x07904977, 0x97A48588, 0xC1B71185};

protected:
    ~IHostClassManager() = default;
};
