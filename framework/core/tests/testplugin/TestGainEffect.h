// Effect hub of the test gain plug-in, with a four-byte chunk of its own.
#pragma once

#include "framework/core/effect/ZOldEffect.h"

namespace testgain {

// Threads as ZEffect.
class TestGainEffect : public ZOldEffect
{
public:
    explicit TestGainEffect(ZEffectWrapper* host) : ZOldEffect(host) {}

    int32_t getStateSize() override;
    int32_t getState(Korvat::ZStream* stream) override;
    // 0 when the stream holds the chunk and nothing else, 999 otherwise.
    int32_t setState(Korvat::ZStream* stream) override;
    int32_t checkState(Korvat::ZStream* stream) override;
};

} // namespace testgain
