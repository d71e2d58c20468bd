// Asked of the host context: hands out the host's class manager.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IHostClassManagerAccess : public Korvat::FUnknown
{
public:
    // The class manager through interface `iid` (IHostClassManager::iid) with one reference:
    // kResultOk, else kNoInterface and null.
    virtual Korvat::tresult getClassManager(const Korvat::TUID iid, void** obj) = 0;

    static constexpr Korvat::FUID iid{0xEEC89683, 0x80DB4336, 0x9177273E, 0x138A763B};

protected:
    ~IHostClassManagerAccess() = default;
};
