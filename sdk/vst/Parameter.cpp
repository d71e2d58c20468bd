#include "sdk/vst/Parameter.h"

#include "sdk/strings/ConstStringTable.h"
#include "sdk/strings/String.h"
#include "sdk/vst/Utf16Buffer.h"

#include <cstring>

namespace Korvat::Vst {

Parameter::Parameter()
{
    std::memset(&info, 0, sizeof(info));
}

Parameter::Parameter(const TChar* title, ParamID id, const TChar* units, ParamValue defaultNormalized,
                     int32 stepCount, int32 flags, UnitID unitId)
    : Parameter()
{
    info.id = id;
    Utf16Buffer(info.title, 128).assign(title);
    Utf16Buffer(info.units, 128).assign(units);
    info.stepCount = stepCount;
    info.defaultNormalizedValue = defaultNormalized;
    info.unitId = unitId;
    info.flags = flags;
    normalizedValue = defaultNormalized;
}

bool Parameter::setNormalizedValue(ParamValue value)
{
    if (value > 1.0) {
        value = 1.0;
    } else if (value < 0.0) {
        value = 0.0;
    }
    if (value == normalizedValue) {
        return false;
    }
    normalizedValue = value;
    changed();
    return true;
}

void Parameter::valueToString(ParamValue valueNormalized, String128 string) const
{
    Utf16Buffer target(string, 128);
    if (info.stepCount == 1) {
        target.assign(ConstStringTable::instance()->getString(valueNormalized > 0.5 ? "On" : "Off"));
        return;
    }
    target.printFloat(valueNormalized, decimals);
}

bool Parameter::stringToValue(const TChar* string, ParamValue& valueNormalized) const
{
    String text(string);
    double value = 0.0;
    if (!text.scanFloat(value, 0, true)) {
        return false;
    }
    valueNormalized = value;
    return true;
}

ParamValue Parameter::toPlainValue(ParamValue valueNormalized) const
{
    return valueNormalized;
}

ParamValue Parameter::toNormalizedValue(ParamValue plainValue) const
{
    return plainValue;
}

} // namespace Korvat::Vst
