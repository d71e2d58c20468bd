// Hands the host the controllers of parts of a template.
#pragma once

#include "interfaces/host/IPlugController.h"
#include "sdk/base/FUnknown.h"

// Host main thread.
class IPlugController3 : public Korvat::FUnknown
{
public:
    // Slot 3. kResultOk with one reference in *controller.
    virtual Korvat::tresult getSubController(const Korvat::char8* name, IPlugController** controller) = 0;

    static constexpr Korvat::FUID iid{0xE9E38A1D, 0xBFA84FBF, 0xA35B5F00, 0x907B66E1};

protected:
    ~IPlugController3() = default;
};
