// The meter values the device reports while meters run: a level and a peak for each of its
// twenty-two meter points: the six inputs, the DAW return and the master (left, right), the four
// FX units' gain reduction, their outputs, and the guitar unit's input and output (left, right).
#pragma once

#include "standins/device/AmpLevels.h"
#include "standins/device/StripLevels.h"

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>

namespace lx62::device {

class DeviceMemory;

// Used by one thread.
class MeterGenerator
{
public:
    static constexpr size_t kPointCount = 22;
    static constexpr size_t kValueCount = 2 * kPointCount;
    // The FX units' gain reduction, unit 1 to 4.
    static constexpr size_t kReductionFirstPoint = 10;
    // The guitar unit's points: input left, input right, output left, output right.
    static constexpr size_t kAmpFirstPoint = 18;
    static constexpr int32_t kMaxValue = meterscale::kOver;

    // A steady signal of `reading` at an input (0-5) in place of its moving test signal; nullopt
    // lets it move again. Other inputs are ignored.
    void holdInput(size_t input, std::optional<int32_t> reading);

    // The time between two reports, for the compressors' attack and release (default 50 ms).
    void setReportInterval(std::chrono::milliseconds interval) { interval_ = interval; }

    // The values of the next report: slow waves, each point at its own phase, peaks above levels;
    // a held input at its level; the FX units' gain reduction from their inputs and compressors
    // (StripLevels, level and peak alike); the guitar unit from its input and settings (AmpLevels).
    std::array<int32_t, kValueCount> next(const DeviceMemory& memory);
    // The values of the last report; nullopt before the first.
    const std::optional<std::array<int32_t, kValueCount>>& last() const { return last_; }

private:
    uint32_t tick_ = 0;
    std::chrono::milliseconds interval_{50};
    StripCompressors strips_;
    std::optional<std::array<int32_t, kValueCount>> last_;
    std::array<std::optional<int32_t>, protocol::kChannelCount> held_{};
};

} // namespace lx62::device
