#include "standins/device/StripLevels.h"

#include "protocol/ParamIds.h"
#include "protocol/ReleaseTimes.h"
#include "standins/device/DeviceMemory.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lx62::device {

namespace param = protocol::param;

namespace meterscale {

int32_t reductionReadingOf(double decibels)
{
    const double reading = std::round(kNoReduction - kPerDecibel * std::max(decibels, 0.0));
    return reading > 0.0 ? static_cast<int32_t>(reading) : 0;
}

} // namespace meterscale

namespace {

int32_t valueOf(const DeviceMemory& memory, uint16_t id, uint16_t element)
{
    return memory.read(id, element).value_or(0);
}

// The compressor's laws over the device's values (the plug-in's parameter laws).
// Drive 0-200: a threshold of 0 to -40 dB.
double driveThreshold(int32_t drive)
{
    return -0.2 * drive;
}
// Threshold offset 0-200: -20 to +20 dB.
double thresholdOffset(int32_t step)
{
    return 0.2 * step - 20.0;
}
// The threshold the drive and the offset make: a negative offset counts less under a light drive.
double effectiveThreshold(int32_t drive, int32_t offsetStep)
{
    const double fromDrive = driveThreshold(drive);
    const double offset = thresholdOffset(offsetStep);
    double threshold = fromDrive + offset;
    if (offset < 0.0 && fromDrive >= -6.2)
        threshold = threshold * fromDrive / -6.2;
    return std::clamp(threshold, -54.0, 0.0);
}
// Ratio 0-120: 1.00 to 4.00 by 0.05, 4.1 to 5.0 by 0.1, 5.2 to 7.0 by 0.2, 7.5 to 10 by 0.5, 11 to
// 20 by 1, 22 to 40 by 2, 45 to 70 by 5, then 80, 90, 100, 150, 200, 300, 500 and 3000 (infinite).
double ratio(int32_t index)
{
    struct Run
    {
        int32_t last;
        double first;
        double step;
    };
    constexpr Run kRuns[] = {{60, 1.0, 0.05}, {70, 4.1, 0.1},   {80, 5.2, 0.2},  {86, 7.5, 0.5},
                             {96, 11.0, 1.0}, {106, 22.0, 2.0}, {112, 45.0, 5.0}};
    constexpr double kTop[] = {80.0, 90.0, 100.0, 150.0, 200.0, 300.0, 500.0, 3000.0};
    index = std::clamp(index, 0, 120);
    int32_t from = 0;
    for (const Run& run : kRuns) {
        if (index <= run.last)
            return run.first + run.step * (index - from);
        from = run.last + 1;
    }
    return kTop[index - from];
}
// Attack 57-283 in ms: 0.2 x 20^((index - 83) / 100).
double attackMs(int32_t index)
{
    return 0.2 * std::pow(20.0, (index - 83) / 100.0);
}
double releaseMs(int32_t value)
{
    return std::max(protocol::releaseTenths(value), 1) / 10.0;
}

// The static reduction in dB of a level `over` dB above the threshold: (1 - 1/ratio) of the
// overshoot, blended in quadratically over +-26 dB (soft knee), +-10 dB (middle) or not at all
// (hard; also at a 0 dB threshold). Worked in log10 amplitudes, as the compressor does.
double staticReduction(double over, int32_t knee, double threshold, double ratioValue)
{
    const double rho = 1.0 - 1.0 / ratioValue;
    const double g = over / 20.0;
    double reduction = 0.0;
    if (threshold == 0.0 || knee >= 2) {
        reduction = g > 0.0 ? rho * g : 0.0;
    } else {
        const double half = knee == 0 ? 1.3 : 0.5;
        const double bend = knee == 0 ? 0.19231 : 0.5;
        if (g > half)
            reduction = rho * g;
        else if (g > -half)
            reduction = rho * bend * (g + half) * (g + half);
    }
    return 20.0 * reduction;
}

// The loudest of the inputs the unit is inserted on, in dB; nullopt when it is on none.
std::optional<double> heardLevel(const DeviceMemory& memory, uint16_t unit,
                                 std::span<const MeterReading, protocol::kChannelCount> inputs)
{
    std::optional<double> loudest;
    for (uint16_t channel = 0; channel < protocol::kChannelCount; ++channel) {
        const int32_t patch = unit + 1;
        if (valueOf(memory, param::ChFxInsPrePatch, channel) != patch &&
            valueOf(memory, param::ChFxInsPostPatch, channel) != patch)
            continue;
        // The detector follows peaks; silence reads as far below any threshold.
        const int32_t peak = std::max(inputs[channel].level, inputs[channel].peak);
        const double level = peak > 0 ? meterscale::decibelsOf(peak) : -200.0;
        loudest = loudest ? std::max(*loudest, level) : level;
    }
    return loudest;
}

} // namespace

std::array<int32_t, protocol::kFxUnitCount>
StripCompressors::next(const DeviceMemory& memory,
                       std::span<const MeterReading, protocol::kChannelCount> inputs,
                       std::chrono::milliseconds elapsed)
{
    std::array<std::optional<double>, protocol::kFxUnitCount> heard;
    for (uint16_t unit = 0; unit < protocol::kFxUnitCount; ++unit)
        heard[unit] = heardLevel(memory, unit, inputs);
    std::array<int32_t, protocol::kFxUnitCount> readings{};
    for (uint16_t unit = 0; unit < protocol::kFxUnitCount; ++unit) {
        std::optional<double> level = heard[unit];
        const auto partner = static_cast<uint16_t>(unit ^ 1u);
        if (valueOf(memory, param::FxStereoLinkOnf, unit) != 0 && heard[partner])
            level = level ? std::max(*level, *heard[partner]) : heard[partner];
        double target = 0.0;
        if (level && valueOf(memory, param::FxCompBypass, unit) == 0) {
            const double threshold = effectiveThreshold(valueOf(memory, param::FxCompDrive, unit),
                                                        valueOf(memory, param::FxCompThreshOfst, unit));
            target = staticReduction(*level - threshold, valueOf(memory, param::FxCompKnee, unit), threshold,
                                     ratio(valueOf(memory, param::FxCompRatio, unit)));
        }
        double& reduction = reduction_[unit];
        const double ms = target > reduction ? attackMs(valueOf(memory, param::FxCompAttack, unit))
                                             : releaseMs(valueOf(memory, param::FxCompRelease, unit));
        reduction += (target - reduction) * (1.0 - std::exp(-double(elapsed.count()) / ms));
        readings[unit] = meterscale::reductionReadingOf(reduction);
    }
    return readings;
}

} // namespace lx62::device
