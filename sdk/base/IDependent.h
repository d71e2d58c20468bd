// Change notification interface of objects that depend on other objects.
#pragma once

#include "sdk/base/FUnknown.h"

namespace Korvat {

class IDependent : public FUnknown
{
public:
    // Messages of update(); other values are defined by the objects that send them.
    enum ChangeMessage : int32
    {
        kChanged = 1,
        // The object is going away: the update handler sends no follow-up changeDone.
        kDestroyed = 2,
    };

    virtual void update(FUnknown* changedUnknown, int32 message) = 0;

    static constexpr FUID iid{0xF52B7AAE, 0xDE72416D, 0x8AF18ACE, 0x9DD7BD5E};

protected:
    ~IDependent() = default;
};

} // namespace Korvat
