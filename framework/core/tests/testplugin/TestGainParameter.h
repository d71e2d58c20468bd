// A controller parameter that shows a parameter of the processor's storage.
#pragma once

#include "sdk/vst/Parameter.h"

class ZParameterStorageBase;

namespace testgain {

// Host user-interface thread. Reads the storage through the controller's storage slot, so a
// storage the processor rebuilt is seen as soon as the controller takes it.
class TestGainParameter : public Korvat::Vst::Parameter
{
public:
    // Title, units, steps, flags and default come from the storage's descriptor of `index`.
    TestGainParameter(ZParameterStorageBase* const* storageSlot, Korvat::int32 index);

    // The storage's display text of the value.
    void valueToString(Korvat::Vst::ParamValue valueNormalized, Korvat::Vst::String128 string) const override;
    bool stringToValue(const Korvat::TChar* string, Korvat::Vst::ParamValue& valueNormalized) const override;
    Korvat::Vst::ParamValue toPlainValue(Korvat::Vst::ParamValue valueNormalized) const override;

private:
    ZParameterStorageBase* const* storageSlot;
    Korvat::int32 index;
};

} // namespace testgain
