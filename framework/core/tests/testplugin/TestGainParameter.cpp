#include "framework/core/tests/testplugin/TestGainParameter.h"

#include "framework/core/parameters/ZParameterStorageBase.h"
#include "sdk/strings/CodePage.h"

#include <algorithm>
#include <string>

namespace testgain {

using namespace Korvat;
using namespace Korvat::Vst;

namespace {

constexpr int32 kTextLength = 255;

// At most 127 units and a terminator.
void copyWide(const char* text, String128 out)
{
    const std::u16string wide = CodePage::toWide(text).value_or(u"");
    const size_t length = std::min<size_t>(wide.size(), 127);
    std::copy_n(wide.data(), length, out);
    out[length] = 0;
}

} // namespace

TestGainParameter::TestGainParameter(ZParameterStorageBase* const* storageSlot, int32 index)
    : storageSlot(storageSlot), index(index)
{
    ZParameterStorageBase* storage = *storageSlot;
    char text[kTextLength + 1] = {};
    info.id = static_cast<ParamID>(index);
    storage->getName(index, text, kTextLength);
    copyWide(text, info.title);
    storage->getUnits(index, text, kTextLength);
    copyWide(text, info.units);
    const int32 type = storage->getType(index);
    info.stepCount = type == kParameterList ? std::max(storage->getItemCount(index) - 1, 0)
                                            : (type == kParameterSwitch ? 1 : 0);
    info.defaultNormalizedValue = storage->getLoadedNormalized(index);
    info.unitId = kRootUnitId;
    const int32 flags = storage->getFlags(index);
    info.flags = (flags & kParameterNotAutomatable) != 0 ? 0 : ParameterInfo::kCanAutomate;
    if ((flags & kParameterIsBypass) != 0) {
        info.flags |= ParameterInfo::kIsBypass;
    }
    normalizedValue = storage->getNormalized(index);
}

void TestGainParameter::valueToString(ParamValue valueNormalized, String128 string) const
{
    ZParameterStorageBase* storage = *storageSlot;
    if (storage == nullptr) {
        Parameter::valueToString(valueNormalized, string);
        return;
    }
    char text[kTextLength + 1] = {};
    storage->normalizedToText(index, static_cast<float>(valueNormalized), text, kTextLength);
    copyWide(text, string);
}

bool TestGainParameter::stringToValue(const TChar* string, ParamValue& valueNormalized) const
{
    ZParameterStorageBase* storage = *storageSlot;
    if (storage == nullptr || string == nullptr) {
        return Parameter::stringToValue(string, valueNormalized);
    }
    const std::string text = CodePage::toMultiByte(std::u16string_view(string)).value_or("");
    float value = 0.0f;
    const bool parsed = storage->textToNormalized(index, text.c_str(), &value);
    if (parsed) {
        valueNormalized = value;
    }
    return parsed;
}

ParamValue TestGainParameter::toPlainValue(ParamValue valueNormalized) const
{
    ZParameterStorageBase* storage = *storageSlot;
    return storage != nullptr ? storage->fromNormalized(index, static_cast<float>(valueNormalized))
                              : valueNormalized;
}

} // namespace testgain
