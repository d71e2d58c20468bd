// Reading and writing the test plug-in's state.
#pragma once

#include "sdk/base/IBStream.h"

namespace GainTest {

struct GainState
{
    float gain = 0.5f;
    float bypass = 0.0f;
};

// False (and `state` unchanged) for a short stream, another header or values outside 0..1.
bool readGainState(Korvat::IBStream* stream, GainState& state);
bool writeGainState(Korvat::IBStream* stream, const GainState& state);

} // namespace GainTest
