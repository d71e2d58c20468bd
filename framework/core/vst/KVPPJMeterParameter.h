// A meter of the device-linked plug-in as a read-only host parameter.
#pragma once

#include "framework/core/vst/ZVst3EffectWrapper.h"
#include "sdk/vst/Parameter.h"

class ZK2XParameterStorage;

namespace Korvat::Vst {

// Host user-interface thread only; the storage outlives the parameter.
class KVPPJMeterParameter : public Parameter
{
public:
    KVPPJMeterParameter(int32 meter, ZK2XParameterStorage* storage);

    void valueToString(ParamValue valueNormalized, String128 string) const override;
    // Meters are not set from text: false with 0.
    bool stringToValue(const TChar* string, ParamValue& valueNormalized) const override;
    ParamValue toPlainValue(ParamValue valueNormalized) const override { return valueNormalized; }
    ParamValue toNormalizedValue(ParamValue plainValue) const override { return plainValue; }

private:
    int32 meter;
    ZK2XParameterStorage* storage;
};

} // namespace Korvat::Vst
