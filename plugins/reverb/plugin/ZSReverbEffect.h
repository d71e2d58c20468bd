// The reverb's effect hub: once the host has set every parameter in order, the DSP hears them all
// again, so that each one is applied knowing all the others.
#pragma once

#include "framework/core/effect/ZOldEffect.h"

// Threads as ZEffect.
class ZSReverbEffect : public ZOldEffect
{
public:
    explicit ZSReverbEffect(ZEffectWrapper* host) : ZOldEffect(host) {}
    ~ZSReverbEffect() override = default;

    void onParameterRunComplete() override;
};
