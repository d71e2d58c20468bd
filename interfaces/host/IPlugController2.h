// Tells the host which optional parts of a template to show.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IPlugController2 : public Korvat::FUnknown
{
public:
    // Slot 3. kResultOk when shown.
    virtual Korvat::tresult isFeatureShown(const Korvat::char8* name) = 0;

    static constexpr Korvat::FUID iid{0x4C9BD1A4, 0x68FB4D77, 0x8DEDCCF9, 0x4F01415D};

protected:
    ~IPlugController2() = default;
};
