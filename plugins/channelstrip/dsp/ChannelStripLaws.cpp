#include "plugins/channelstrip/dsp/ChannelStripLaws.h"

#include "protocol/ReleaseTimes.h"

#include <cmath>
#include <cstdint>

namespace ChannelStripLaws {
namespace {

// One decade of the R40 series, in hundredths.
constexpr int32_t kR40Mantissas[40] = {100, 106, 112, 118, 125, 132, 140, 150, 160, 170, 180, 190, 200, 212,
                                       224, 236, 250, 265, 280, 300, 315, 335, 355, 375, 400, 425, 450, 475,
                                       500, 530, 560, 600, 630, 670, 710, 750, 800, 850, 900, 950};

// The law's last step is the device's.
static_assert(kReleaseCount == lx62::protocol::kReleaseLastValue + 1);

constexpr double kRatioTail[8] = {80.0, 90.0, 100.0, 150.0, 200.0, 300.0, 500.0, 3000.0};

double roundTo(double value, double scale)
{
    return std::round(value * scale) / scale;
}

} // namespace

double frequencyFromIndex(int32_t index)
{
    if (index < 0 || index >= kFrequencyCount) {
        return 0.0;
    }
    // Index 0 is 1.60 in the decade of 10 Hz.
    const int32_t position = index + 8;
    const double mantissa = kR40Mantissas[position % 40];
    switch (position / 40) {
    case 0:
        return mantissa / 10.0;
    case 1:
        return mantissa;
    case 2:
        return mantissa * 10.0;
    default:
        return mantissa * 100.0;
    }
}

double gainFromStep(int32_t step)
{
    return 0.1 * step - 18.0;
}

double qFromIndex(int32_t index)
{
    if (index < 0 || index >= kQCount) {
        return 0.0;
    }
    return roundTo(0.5 * std::pow(2.0, index / 12.0), 100.0);
}

double attackFromIndex(int32_t index)
{
    if (index < 0 || index >= kAttackCount) {
        return 0.0;
    }
    if (index < 28) {
        return (10 + index) / 1000.0;
    }
    const double ms = 0.2 * std::pow(20.0, (index - 83) / 100.0);
    return ms < 10.0 ? roundTo(ms, 1000.0) : roundTo(ms, 100.0);
}

double releaseFromIndex(int32_t index)
{
    using lx62::protocol::kReleaseFirstValue;
    using lx62::protocol::releaseTenths;
    if (index < 0 || index >= kReleaseCount) {
        return 0.0;
    }
    // The device's steps take the times the device shows.
    if (index >= kReleaseFirstValue) {
        return releaseTenths(index) / 10.0;
    }
    // Below them the law goes on geometrically down to 6.2 ms at step 0, to the hundredth.
    constexpr double kAtZero = 6.2;
    const double first = releaseTenths(kReleaseFirstValue) / 10.0;
    return roundTo(kAtZero * std::pow(first / kAtZero, static_cast<double>(index) / kReleaseFirstValue),
                   100.0);
}

double ratioFromIndex(int32_t index)
{
    if (index < 0 || index >= kRatioCount) {
        return 0.0;
    }
    if (index <= 60) {
        return (100 + 5 * index) / 100.0;
    }
    if (index <= 70) {
        return (40 + (index - 60)) / 10.0;
    }
    if (index <= 80) {
        return (50 + 2 * (index - 70)) / 10.0;
    }
    if (index <= 86) {
        return (14 + (index - 80)) / 2.0;
    }
    if (index <= 96) {
        return 10.0 + (index - 86);
    }
    if (index <= 106) {
        return 20.0 + 2.0 * (index - 96);
    }
    if (index <= 112) {
        return 40.0 + 5.0 * (index - 106);
    }
    return kRatioTail[index - 113];
}

double thresholdFromDrive(int32_t step)
{
    return -0.2 * step;
}

double thresholdOffsetFromStep(int32_t step)
{
    return 0.2 * step - 20.0;
}

double makeupFromStep(int32_t step)
{
    return 0.005 * step;
}

} // namespace ChannelStripLaws
