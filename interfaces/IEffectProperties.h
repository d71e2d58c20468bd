// The framework controller's effect properties (the effect hub, its storage, meters and what the
// plug-in adds), as its editor reads them, for a program that loads the plug-in and cannot know
// the controller's class: that class lives in the module.
#pragma once

#include "sdk/base/FUnknown.h"

#include <cstdint>

// Host user-interface thread.
class IEffectProperties : public Korvat::FUnknown
{
public:
    // Writes the property of that number to out (its type is the property's); false when the
    // plug-in has no such property or no effect yet.
    virtual bool getEffectProperty(int32_t type, void* out) = 0;

    // Identifier of this project.
    static constexpr Korvat::FUID iid{0xCB005680, 0x4FA14509, 0xB42FDC2E, 0xE3C83ECB};

protected:
    ~IEffectProperties() = default;
};
