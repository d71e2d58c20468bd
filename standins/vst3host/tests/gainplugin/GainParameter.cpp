#include "standins/vst3host/tests/gainplugin/GainParameter.h"

#include "standins/vst3host/tests/gainplugin/GainIds.h"
#include "sdk/strings/String.h"
#include "sdk/vst/Utf16Buffer.h"

#include <algorithm>
#include <cmath>

namespace GainTest {

using namespace Korvat;
using namespace Korvat::Vst;

GainParameter::GainParameter() : Parameter(u"Gain", kGainId, u"dB", 0.5) {}

void GainParameter::valueToString(ParamValue valueNormalized, String128 string) const
{
    Utf16Buffer target(string, 128);
    double factor = toPlainValue(valueNormalized);
    if (factor <= 0.0) {
        target.assign(u"-inf");
        return;
    }
    target.printFloat(20.0 * std::log10(factor), 2);
}

bool GainParameter::stringToValue(const TChar* string, ParamValue& valueNormalized) const
{
    double decibels = 0.0;
    if (!String(string).scanFloat(decibels, 0, true)) {
        return false;
    }
    valueNormalized = std::clamp(toNormalizedValue(std::pow(10.0, decibels / 20.0)), 0.0, 1.0);
    return true;
}

ParamValue GainParameter::toPlainValue(ParamValue valueNormalized) const
{
    return 2.0 * valueNormalized;
}

ParamValue GainParameter::toNormalizedValue(ParamValue plainValue) const
{
    return plainValue / 2.0;
}

} // namespace GainTest
