#include "standins/device/MeterGenerator.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace lx62::device {

std::array<int32_t, MeterGenerator::kValueCount> MeterGenerator::next()
{
    constexpr double kTicksPerCycle = 80.0;
    constexpr size_t kPoints = kValueCount / 2;
    std::array<int32_t, kValueCount> values{};
    for (size_t point = 0; point < kPoints; ++point) {
        const double phase = 2.0 * std::numbers::pi * (tick_ / kTicksPerCycle + double(point) / kPoints);
        const auto level = static_cast<int32_t>(4600.0 + 2600.0 * std::sin(phase));
        values[2 * point] = level;
        values[2 * point + 1] = std::min(kMaxValue, level + 700);
    }
    ++tick_;
    return values;
}

} // namespace lx62::device
