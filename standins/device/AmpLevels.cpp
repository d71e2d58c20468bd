#include "standins/device/AmpLevels.h"

#include "protocol/ParamIds.h"
#include "standins/device/DeviceMemory.h"

#include <algorithm>
#include <cmath>
#include <optional>

namespace lx62::device {

namespace param = protocol::param;

namespace meterscale {

int32_t readingOf(double decibels)
{
    const double reading = std::round(kFullScale + kPerDecibel * decibels);
    if (!(reading > 0.0))
        return 0;
    return static_cast<int32_t>(std::min(reading, double{kOver}));
}

double decibelsOf(int32_t reading)
{
    return (reading - kFullScale) / kPerDecibel;
}

} // namespace meterscale

namespace {

// Per model (clean, crunch, lead, drive): the knob that drives the preamp, the master knob (none
// on clean and crunch) and OUTPUT.
struct ModelLevels
{
    uint16_t drive;
    std::optional<uint16_t> master;
    uint16_t output;
};
constexpr ModelLevels kModels[] = {
    {param::GtrFxCleanVolume, std::nullopt, param::GtrFxCleanOutput},
    {param::GtrFxCrunchVolume, std::nullopt, param::GtrFxCrunchOutput},
    {param::GtrFxLeadPreAmp, param::GtrFxLeadMaster, param::GtrFxLeadOutput},
    {param::GtrFxDriveGain, param::GtrFxDriveMaster, param::GtrFxDriveOutput},
};
// A knob at 100 adds this much before the ceiling.
constexpr double kMostDrive = 40.0;
constexpr double kKnobMaximum = 100.0;
constexpr double kOutputMaximum = 127.0;

int32_t valueOf(const DeviceMemory& memory, uint16_t id, uint16_t element = 0)
{
    return memory.read(id, element).value_or(0);
}

// The input the unit is inserted on, if any.
std::optional<uint16_t> ampInput(const DeviceMemory& memory)
{
    for (uint16_t channel = 0; channel < protocol::kChannelCount; ++channel) {
        if (valueOf(memory, param::ChGtrFxInsPrePatch, channel) != 0 ||
            valueOf(memory, param::ChGtrFxInsPostPatch, channel) != 0)
            return channel;
    }
    return std::nullopt;
}

// Close to x below full scale, bending toward 0 dB above it.
double softCeiling(double decibels)
{
    return -10.0 * std::log10(1.0 + std::pow(10.0, -decibels / 10.0));
}

// The reading the amp puts out for an input reading.
int32_t played(int32_t input, const DeviceMemory& memory)
{
    if (input <= 0)
        return 0;
    if (valueOf(memory, param::GtrFxBypass) != 0)
        return input;
    const auto model = static_cast<size_t>(std::clamp(valueOf(memory, param::GtrFxType), 0, 3));
    const ModelLevels& levels = kModels[model];
    const double master = levels.master ? valueOf(memory, *levels.master) / kKnobMaximum : 1.0;
    const double output = valueOf(memory, levels.output) / kOutputMaximum;
    if (master <= 0.0 || output <= 0.0)
        return 0;
    const double driven =
        meterscale::decibelsOf(input) + kMostDrive * valueOf(memory, levels.drive) / kKnobMaximum;
    // OUTPUT shows 40 log10(v / 127) dB.
    return meterscale::readingOf(softCeiling(driven) + 20.0 * std::log10(master) + 40.0 * std::log10(output));
}

} // namespace

std::array<MeterReading, 4> ampReadings(const DeviceMemory& memory,
                                        std::span<const MeterReading, protocol::kChannelCount> inputs)
{
    const std::optional<uint16_t> channel = ampInput(memory);
    if (!channel)
        return {};
    const MeterReading in = inputs[*channel];
    const MeterReading out{played(in.level, memory), played(in.peak, memory)};
    return {in, in, out, out};
}

} // namespace lx62::device
