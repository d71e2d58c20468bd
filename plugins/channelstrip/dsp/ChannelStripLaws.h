// Value laws of the channel strip: integer parameter steps to the values the DSP and the
// display texts use. A table law answers 0 for an index outside its table. Stateless; any thread.
#pragma once

#include <cstdint>

namespace ChannelStripLaws {

inline constexpr int32_t kFrequencyCount = 125;
inline constexpr int32_t kQCount = 61;
inline constexpr int32_t kAttackCount = 284;
inline constexpr int32_t kReleaseCount = 301;
inline constexpr int32_t kRatioCount = 121;

// Hz: the R40 preferred numbers (ISO 3) from 16 Hz (index 0) to 20 kHz (index 124).
double frequencyFromIndex(int32_t index);
// dB: 0.1 * step - 18.
double gainFromStep(int32_t step);
// 0.5 * 2^(index / 12) rounded to two decimals.
double qFromIndex(int32_t index);
// ms.
double attackFromIndex(int32_t index);
// ms: from step 24 up the times the device shows for its steps (0.1 ms resolution); below, a
// geometric run from 6.2 ms at step 0 (0.01 ms resolution).
double releaseFromIndex(int32_t index);
// 1 to 3000; 3000 stands for an infinite ratio.
double ratioFromIndex(int32_t index);
// dB: -0.2 * step.
double thresholdFromDrive(int32_t step);
// dB: 0.2 * step - 20.
double thresholdOffsetFromStep(int32_t step);
// Make-up amount 0 to 1: 0.005 * step.
double makeupFromStep(int32_t step);

} // namespace ChannelStripLaws
