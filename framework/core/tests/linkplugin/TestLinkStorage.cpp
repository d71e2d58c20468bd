#include "framework/core/tests/linkplugin/TestLinkStorage.h"

#include "framework/core/dsp/StandardConverters.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"

namespace testlink {

namespace {

const ZDeviceIdMapEntry kDeviceIdMap[] = {
    {testgain::kGain, kGainDeviceId},
    {testgain::kPolarity, kPolarityDeviceId},
    {testgain::kBypass, kBypassDeviceId},
    {kDeviceIdMapEnd, 0},
};

// Linear "%5.1f".
const ZValueConverter* const kLinear = &kStandardConverters[5];

const ZParameterInfo kMeterInfos[testgain::kMeterCount] = {
    {kParameterContinuous, 0.0f, kMeterMaximum, 0.0f, "Meter L", "", kLinear, nullptr, 0, 0},
    {kParameterContinuous, 0.0f, kMeterMaximum, 0.0f, "Meter R", "", kLinear, nullptr, 0, 0},
};

} // namespace

TestLinkStorage::TestLinkStorage() : ZK2XParameterStorage(kDeviceLinkRules)
{
    setDeviceIdMap(kDeviceIdMap);
    refreshAllFromDevice();
    setMeterInfo(kMeterInfos, testgain::kMeterCount);
}

int16_t TestLinkStorage::meterDeviceIndex(int32_t meter) const
{
    return meter >= 0 && meter < testgain::kMeterCount ? static_cast<int16_t>(meter) : -1;
}

} // namespace testlink
