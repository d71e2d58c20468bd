// What the channel strips' gain-reduction meters read. Each FX unit's compressor hears the inputs
// it is inserted on (before or after the fader; a stereo-linked pair of units hears the inputs of
// both, as one detector) and reduces what rises above its threshold by its ratio, bent over its
// knee, as the channel-strip plug-in's compressor does. The reading follows the reduction at the
// compressor's attack while it grows and at its release while it falls. A bypassed compressor, or
// one on no input, reduces nothing.
#pragma once

#include "protocol/ParamTable.h"
#include "standins/device/AmpLevels.h"

#include <array>
#include <chrono>
#include <cstdint>
#include <span>

namespace lx62::device {

class DeviceMemory;

namespace meterscale {
// A gain-reduction reading: no reduction reads 8190 (the top of the strips' reduction scale),
// each dB of reduction 102.4 less, 0 at 80 dB or more.
inline constexpr int32_t kNoReduction = 8190;
int32_t reductionReadingOf(double decibels);
} // namespace meterscale

// Used by one thread.
class StripCompressors
{
public:
    // The compressors' reductions `elapsed` after the last report, as readings, FX unit by unit.
    std::array<int32_t, protocol::kFxUnitCount>
    next(const DeviceMemory& memory, std::span<const MeterReading, protocol::kChannelCount> inputs,
         std::chrono::milliseconds elapsed);

private:
    std::array<double, protocol::kFxUnitCount> reduction_{}; // dB
};

} // namespace lx62::device
