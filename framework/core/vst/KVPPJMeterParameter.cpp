#include "framework/core/vst/KVPPJMeterParameter.h"

#include "framework/core/parameters/ZK2XParameterStorage.h"
#include "framework/core/vst/WideText.h"

namespace Korvat::Vst {

KVPPJMeterParameter::KVPPJMeterParameter(int32 meter, ZK2XParameterStorage* storage)
    : meter(meter), storage(storage)
{
    info.id = kMeterParameterBase + static_cast<ParamID>(meter);
    info.flags = ParameterInfo::kIsReadOnly;
    info.stepCount = 0;
    info.defaultNormalizedValue = 0.0;
    info.unitId = -1;
    const std::vector<ZParameterDescriptor>& meters = storage->getMeterDescriptors();
    if (meter >= 0 && static_cast<size_t>(meter) < meters.size()) {
        widenText(meters[static_cast<size_t>(meter)].name.c_str(), info.title, 128);
        widenText(meters[static_cast<size_t>(meter)].units.c_str(), info.units, 128);
    }
}

void KVPPJMeterParameter::valueToString(ParamValue valueNormalized, String128 string) const
{
    char text[256] = {};
    storage->meterNormalizedToText(meter, static_cast<float>(valueNormalized), text, 255);
    widenText(text, string, 128);
}

bool KVPPJMeterParameter::stringToValue(const TChar*, ParamValue& valueNormalized) const
{
    valueNormalized = 0.0;
    return false;
}

} // namespace Korvat::Vst
