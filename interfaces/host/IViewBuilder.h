// Builds the named views of a template that the host does not build itself.
#pragma once

#include "sdk/base/FUnknown.h"

// Host main thread.
class IViewBuilder : public Korvat::FUnknown
{
public:
    // Slot 3. kResultOk with one reference in *view.
    virtual Korvat::tresult createView(const Korvat::char8* name, Korvat::FUnknown* parent,
                                       Korvat::FUnknown** view) = 0;

    static constexpr Korvat::FUID iid{0x53D29FE8, 0xED00400B, 0x9E6D4DD8, 0x0444B116};

protected:
    ~IViewBuilder() = default;
};
