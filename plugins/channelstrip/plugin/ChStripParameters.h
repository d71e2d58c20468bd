// The channel strip's parameter table, meters, factory program and map to device parameters.
#pragma once

#include "framework/core/parameters/ZDeviceLinkRules.h"
#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/parameters/ZParameterInfo.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"

#include <cstdint>

namespace lx62::chstrip {

// Device ids the strip uses beyond its parameter map.
inline constexpr uint16_t kFxStereoLinkOnf = 42;
inline constexpr uint16_t kFxCompBypass = 43;
inline constexpr uint16_t kFxMorphValue = 54;
inline constexpr uint16_t kFxEqBypass = 55;
inline constexpr uint16_t kMorphSystemId = 81;
inline constexpr uint16_t kMorphSystemName = 82;
inline constexpr uint16_t kMorphTableFirst = 83;
// The strip's own combined bypass; above the device parameters, so never written.
inline constexpr uint16_t kCombinedBypass = 102;
// What the Morph knob moves: the compressor and EQ settings. They join the Morph gesture (and
// end with it), and a restored state reaches the device with the Morph position first.
inline constexpr uint16_t kMorphFollowers[] = {45, 46, 47, 48, 49, 50, 51, 52, 53,
                                               56, 57, 58, 59, 60, 61, 62, 63};
inline constexpr ZDeviceLinkRules kChStripLinkRules{.bound = 100,
                                                    .combinedSwitch = kCombinedBypass,
                                                    .linkedSwitchA = kFxCompBypass,
                                                    .linkedSwitchB = kFxEqBypass,
                                                    .leadId = kFxMorphValue,
                                                    .leadFollowers = kMorphFollowers};

extern const ZParameterDef kChStripParameterDefs[kCsParameterCount];
extern const float kChStripInitValues[kCsParameterCount];
extern const ZProgramInfo kChStripPrograms[1];
extern const ZDeviceIdMapEntry kChStripDeviceIdMap[];
// Stereo: GR, VU L, VU R; mono: GR, VU.
extern const ZParameterInfo kChStripStereoMeters[3];
extern const ZParameterInfo kChStripMonoMeters[2];

// Meter texts: the step of a 13-bit device reading on the gain-reduction (36 thresholds) and level
// (34 thresholds) scales.
inline constexpr int kGainReductionStepCount = 36;
inline constexpr int kLevelStepCount = 34;
int gainReductionStep(float value);
int levelStep(float value);

// The strip's meter values rest at 0 whoever feeds them: the core's positions, and the device's
// readings as the meter rows convert them. The lit steps of a value: the gain reduction in 36 steps
// of reduction (all lit at 24 dB or more), a level in 34 (all lit when over).
int gainReductionSteps(float value);
int levelSteps(float value);

} // namespace lx62::chstrip
