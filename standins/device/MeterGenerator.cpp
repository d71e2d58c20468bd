#include "standins/device/MeterGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx62::device {

void MeterGenerator::holdInput(size_t input, std::optional<int32_t> reading)
{
    if (input < held_.size())
        held_[input] = reading ? std::optional(std::clamp(*reading, 0, kMaxValue)) : std::nullopt;
}

std::array<int32_t, MeterGenerator::kValueCount> MeterGenerator::next(const DeviceMemory& memory)
{
    constexpr double kTicksPerCycle = 80.0;
    std::array<int32_t, kValueCount> values{};
    for (size_t point = 0; point < kAmpFirstPoint; ++point) {
        const double phase =
            2.0 * std::numbers::pi * (tick_ / kTicksPerCycle + double(point) / double(kAmpFirstPoint));
        const auto level = static_cast<int32_t>(4600.0 + 2600.0 * std::sin(phase));
        values[2 * point] = level;
        values[2 * point + 1] = std::min(kMaxValue, level + 700);
    }
    std::array<MeterReading, protocol::kChannelCount> inputs;
    for (size_t input = 0; input < inputs.size(); ++input) {
        if (held_[input])
            values[2 * input] = values[2 * input + 1] = *held_[input];
        inputs[input] = {values[2 * input], values[2 * input + 1]};
    }
    const std::array<int32_t, protocol::kFxUnitCount> reductions = strips_.next(memory, inputs, interval_);
    for (size_t unit = 0; unit < reductions.size(); ++unit)
        values[2 * (kReductionFirstPoint + unit)] = values[2 * (kReductionFirstPoint + unit) + 1] =
            reductions[unit];
    const std::array<MeterReading, 4> amp = ampReadings(memory, inputs);
    for (size_t i = 0; i < amp.size(); ++i) {
        values[2 * (kAmpFirstPoint + i)] = amp[i].level;
        values[2 * (kAmpFirstPoint + i) + 1] = amp[i].peak;
    }
    ++tick_;
    last_ = values;
    return values;
}

} // namespace lx62::device
