// One parameter of the edit controller.
#pragma once

#include "sdk/base/FObject.h"
#include "sdk/vst/IEditController.h"

namespace Korvat::Vst {

// Host user-interface thread. A value change is announced to the parameter's dependents.
class Parameter : public FObject
{
public:
    // Everything zero, four decimals.
    Parameter();
    // Title and units are copied (at most 127 characters); the value starts at the default.
    Parameter(const TChar* title, ParamID id, const TChar* units = nullptr,
              ParamValue defaultNormalized = 0.0, int32 stepCount = 0,
              int32 flags = ParameterInfo::kCanAutomate, UnitID unitId = kRootUnitId);

    KORVAT_CLASS_NAME("Parameter", FObject)

    // Clamps to 0..1; false (and no notification) when the value is unchanged.
    virtual bool setNormalizedValue(ParamValue value);
    // "On"/"Off" for a two-state switch, else the value with getDecimals() decimals.
    virtual void valueToString(ParamValue valueNormalized, String128 string) const;
    // Reads the first number of the text (a decimal comma counts as the point).
    virtual bool stringToValue(const TChar* string, ParamValue& valueNormalized) const;
    virtual ParamValue toPlainValue(ParamValue valueNormalized) const;
    virtual ParamValue toNormalizedValue(ParamValue plainValue) const;

    ParameterInfo& getInfo() { return info; }
    const ParameterInfo& getInfo() const { return info; }
    ParamValue getNormalizedValue() const { return normalizedValue; }
    int32 getDecimals() const { return decimals; }
    void setDecimals(int32 value) { decimals = value; }

protected:
    ParameterInfo info;
    ParamValue normalizedValue = 0.0;
    int32 decimals = 4;
};

} // namespace Korvat::Vst
