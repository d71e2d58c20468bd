#include "plugins/guitaramp/plugin/VintoraCore.h"

#include <algorithm>
#include <iterator>

namespace {

// 10^(d/20) to ten decimals for d = -63, -60, -56, -53, -50, -46, -43, -40, -36, -33, -30, -28,
// -26, -24, -22, -20 and -18 to -3 dB, then just under 1.
constexpr double kMeterThresholds[33] = {
    0.0007079458, 0.0010000000, 0.0015848932, 0.0022387211, 0.0031622777, 0.0050118723, 0.0070794578,
    0.0100000000, 0.0158489319, 0.0223872114, 0.0316227766, 0.0398107171, 0.0501187234, 0.0630957344,
    0.0794328235, 0.1000000000, 0.1258925412, 0.1412537545, 0.1584893192, 0.1778279410, 0.1995262315,
    0.2238721139, 0.2511886432, 0.2818382931, 0.3162277660, 0.3548133892, 0.3981071706, 0.4466835922,
    0.5011872336, 0.5623413252, 0.6309573445, 0.7079457844, 0.9999999999};

} // namespace

float vintoraMeterStep(double level)
{
    const double c = level + 0.0001;
    if (!(c >= kMeterThresholds[0])) {
        return 0.0f;
    }
    if (c > kMeterThresholds[32]) {
        return 1.0f;
    }
    const auto k = std::upper_bound(std::begin(kMeterThresholds), std::end(kMeterThresholds), c) -
                   std::begin(kMeterThresholds);
    return static_cast<float>(static_cast<double>(k) / 34.0);
}

VintoraLead::VintoraLead(ZEffect* effect) : VintoraCore(effect, 8, 0.337596387f) {}

VintoraCrunch::VintoraCrunch(ZEffect* effect) : VintoraCore(effect, 7, 0.712743759f) {}

VintoraClean::VintoraClean(ZEffect* effect) : VintoraCore(effect, 11, 0.332516998f) {}

VintoraDrive::VintoraDrive(ZEffect* effect) : VintoraCore(effect, 8, 0.540000021f) {}
