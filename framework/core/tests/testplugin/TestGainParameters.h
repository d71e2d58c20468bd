// The parameter table of the test gain plug-in, shared by the module and the tests that drive it.
#pragma once

#include "framework/core/parameters/ZParameterInfo.h"

#include <cstdint>

class ZEffect;
class ZParameterStorageBase;

namespace testgain {

enum ParameterIndex : int32_t
{
    kGain,     // -24 .. +12 dB; normalized 0.5 is -6 dB
    kPolarity, // "Normal", "Inverted"
    kBypass,
    kParameterCount
};

inline constexpr float kGainMinimum = -24.0f;
inline constexpr float kGainMaximum = 12.0f;
inline constexpr int32_t kMeterCount = 2;
inline constexpr int32_t kProgramCount = 1;
// The effect's own chunk, after the parameter values of a saved state.
inline constexpr char kEffectChunk[4] = {'T', 'G', 'C', '1'};

extern const ZParameterDef kParameterDefs[kParameterCount];
extern const ZProgramInfo kPrograms[kProgramCount];

// Fills `storage` from the table: installed in `effect`, or initialised alone without one.
void installParameters(ZEffect* effect, ZParameterStorageBase* storage);

// The linear factor of a gain in dB.
float gainFactor(float decibels);

} // namespace testgain
