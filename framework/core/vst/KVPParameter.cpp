#include "framework/core/vst/KVPParameter.h"

#include "framework/core/parameters/ZParameterInfo.h"
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/vst/WideText.h"

namespace Korvat::Vst {

namespace {

constexpr int32 kTextBytes = 256;
constexpr int32 kStorageFlagNotAutomatable = 0x08;
constexpr int32 kStorageFlagBypass = 0x10;

} // namespace

KVPParameter::KVPParameter(int32 index, ZParameterStorageBase* storage) : index(index), storage(storage)
{
    fillFromStorage();
    setNormalizedValue(info.defaultNormalizedValue);
}

void KVPParameter::fillFromStorage()
{
    char text[kTextBytes] = {};
    storage->getName(index, text, kTextBytes - 1);
    widenText(text, info.title, 128);
    text[0] = 0;
    storage->getUnits(index, text, kTextBytes - 1);
    widenText(text, info.units, 128);
    info.shortTitle[0] = 0;
    info.id = static_cast<ParamID>(index);
    info.flags = ParameterInfo::kCanAutomate;
    info.stepCount = 0;
    info.defaultNormalizedValue = storage->getLoadedNormalized(index);
    info.unitId = storage->getUnitId(index);
    const int32 storageFlags = storage->getFlags(index);
    if ((storageFlags & kStorageFlagNotAutomatable) != 0) {
        info.flags &= ~ParameterInfo::kCanAutomate;
    }
    if ((storageFlags & kStorageFlagBypass) != 0) {
        info.flags |= ParameterInfo::kIsBypass;
    }
    const int32 type = storage->getType(index);
    if (type == kParameterList) {
        // A list without items is continuous to the host rather than -1 steps.
        const int32 items = storage->getItemCount(index);
        info.stepCount = items > 1 ? items - 1 : 0;
    } else if (type == kParameterSwitch) {
        info.stepCount = 1;
    }
}

void KVPParameter::valueToString(ParamValue valueNormalized, String128 string) const
{
    char text[kTextBytes] = {};
    storage->normalizedToText(index, static_cast<float>(valueNormalized), text, kTextBytes - 1);
    widenText(text, string, 128);
}

bool KVPParameter::stringToValue(const TChar* string, ParamValue& valueNormalized) const
{
    char text[kTextBytes] = {};
    narrowText(string, text, kTextBytes);
    float value = 0.0f;
    const bool ok = storage->textToNormalized(index, text, &value);
    valueNormalized = value;
    return ok;
}

ParamValue KVPParameter::toPlainValue(ParamValue valueNormalized) const
{
    return storage->fromNormalized(index, static_cast<float>(valueNormalized));
}

ParamValue KVPParameter::toNormalizedValue(ParamValue plainValue) const
{
    return storage->toNormalized(index, static_cast<float>(plainValue));
}

} // namespace Korvat::Vst
