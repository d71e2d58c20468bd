#include "plugins/channelstrip/dsp/MeterScales.h"

#include <cstddef>

namespace ChannelStripMeters {
namespace {

// 10^(dB/20) to ten decimals for -63 ... -3 dB, then just below 1.
constexpr double kLevelThresholds[33] = {
    0.0007079458, 0.0010000000, 0.0015848932, 0.0022387211, 0.0031622777, 0.0050118723, 0.0070794578,
    0.0100000000, 0.0158489319, 0.0223872114, 0.0316227766, 0.0398107171, 0.0501187234, 0.0630957344,
    0.0794328235, 0.1000000000, 0.1258925412, 0.1412537545, 0.1584893192, 0.1778279410, 0.1995262315,
    0.2238721139, 0.2511886432, 0.2818382931, 0.3162277660, 0.3548133892, 0.3981071706, 0.4466835922,
    0.5011872336, 0.5623413252, 0.6309573445, 0.7079457844, 0.9999999999};

// 10^(dB/20) to ten decimals for -24, -22, -20, -18, -17 ... -9, -8.5 ... -6, -17/3 ... -1/3, 0 dB.
constexpr double kGainThresholds[37] = {
    0.0630957344, 0.0794328235, 0.1000000000, 0.1258925412, 0.1412537545, 0.1584893192, 0.1778279410,
    0.1995262315, 0.2238721139, 0.2511886432, 0.2818382931, 0.3162277660, 0.3548133892, 0.3758374043,
    0.3981071706, 0.4216965034, 0.4466835922, 0.4731512590, 0.5011872336, 0.5207948329, 0.5411695265,
    0.5623413252, 0.5843414134, 0.6072021957, 0.6309573445, 0.6556418494, 0.6812920691, 0.7079457844,
    0.7356422545, 0.7644222743, 0.7943282347, 0.8254041853, 0.8576958986, 0.8912509381, 0.9261187281,
    0.9623506264, 1.0000000000};

} // namespace

double levelToMeterPosition34(double level)
{
    const double v = level + 0.0001;
    if (v < 0.0007079458) {
        return 0.0;
    }
    if (v > 0.9999999999) {
        return 1.0;
    }
    int count = 0;
    for (double threshold : kLevelThresholds) {
        if (threshold <= v) {
            ++count;
        }
    }
    return count / 34.0;
}

double gainToMeterPosition36(double gain)
{
    const double v = gain < 1.0 ? gain + 0.001 : gain;
    if (v <= 0.0630957344) {
        return 0.0;
    }
    if (v >= 1.0) {
        return 1.0;
    }
    int last = 0;
    for (size_t i = 0; i < 37; ++i) {
        if (kGainThresholds[i] <= v) {
            last = static_cast<int>(i);
        }
    }
    return last / 36.0;
}

} // namespace ChannelStripMeters
