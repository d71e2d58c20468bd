// What the guitar unit's meters read. The unit hears the input it is inserted on (before or after
// the fader) and plays it through the amp model the memory selects: the model's drive knob raises
// the level toward a soft ceiling at full scale, its master knob (lead, drive) and its OUTPUT bring
// it down again; BYPASS passes the input. A unit on no input hears silence.
#pragma once

#include "protocol/ParamTable.h"

#include <array>
#include <cstdint>
#include <span>

namespace lx62::device {

class DeviceMemory;

// A meter point's level and peak, as 13-bit readings.
struct MeterReading
{
    int32_t level = 0;
    int32_t peak = 0;
};

// The device's meter readings are logarithmic: full scale (0 dB) reads 8170, each dB 102.4 less,
// 8191 is over and 0 silence.
namespace meterscale {
inline constexpr int32_t kFullScale = 8170;
inline constexpr int32_t kOver = 8191;
inline constexpr double kPerDecibel = 102.4;
// The reading of a level in dB, 0 below the scale's end.
int32_t readingOf(double decibels);
// The level in dB of a reading above 0.
double decibelsOf(int32_t reading);
} // namespace meterscale

// Input left, input right, output left, output right: the amp is mono, so left and right agree.
std::array<MeterReading, 4> ampReadings(const DeviceMemory& memory,
                                        std::span<const MeterReading, protocol::kChannelCount> inputs);

} // namespace lx62::device
