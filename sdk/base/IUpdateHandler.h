// Interfaces of the module's change-notification service.
#pragma once

#include "sdk/base/IDependent.h"

namespace Korvat {

class IUpdateHandler : public FUnknown
{
public:
    virtual tresult addDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual tresult removeDependent(FUnknown* object, IDependent* dependent) = 0;
    virtual tresult triggerUpdates(FUnknown* object, int32 message) = 0;
    virtual tresult deferUpdates(FUnknown* object, int32 message) = 0;

    static constexpr FUID iid{0xF5246D56, 0x86544D60, 0xB026AFB5, 0x7B697B37};

protected:
    ~IUpdateHandler() = default;
};

class IUpdateManager : public FUnknown
{
public:
    virtual tresult cancelUpdates(FUnknown* object) = 0;
    // A null object runs every deferred change.
    virtual tresult triggerDeferedUpdates(FUnknown* object = nullptr) = 0;

    static constexpr FUID iid{0x030B780C, 0xD6E6418D, 0x8CE00BC2, 0x09C834D4};

protected:
    ~IUpdateManager() = default;
};

} // namespace Korvat
