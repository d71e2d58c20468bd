// The gain parameter: shown in decibels, plain value the gain factor 0..2.
#pragma once

#include "sdk/vst/Parameter.h"

namespace GainTest {

class GainParameter : public Korvat::Vst::Parameter
{
public:
    GainParameter();

    // "-6.02" for 0.25; "-inf" for 0.
    void valueToString(Korvat::Vst::ParamValue valueNormalized, Korvat::Vst::String128 string) const override;
    // Reads decibels.
    bool stringToValue(const Korvat::TChar* string, Korvat::Vst::ParamValue& valueNormalized) const override;
    Korvat::Vst::ParamValue toPlainValue(Korvat::Vst::ParamValue valueNormalized) const override;
    Korvat::Vst::ParamValue toNormalizedValue(Korvat::Vst::ParamValue plainValue) const override;
};

} // namespace GainTest
