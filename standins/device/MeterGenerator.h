// The meter values the device reports while meters run: a level and a peak for each of its
// eighteen meter points (inputs, DAW return, master, FX-unit gain reduction and outputs).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace lx62::device {

// Used by one thread.
class MeterGenerator
{
public:
    static constexpr size_t kValueCount = 36;
    // Meter readings are 13-bit.
    static constexpr int32_t kMaxValue = 8191;

    // The values of the next report: slow waves, each point at its own phase, peaks above levels.
    std::array<int32_t, kValueCount> next();

private:
    uint32_t tick_ = 0;
};

} // namespace lx62::device
