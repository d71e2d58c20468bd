#include "framework/core/tests/testplugin/TestGainParameters.h"

#include "framework/core/dsp/StandardConverters.h"
#include "framework/core/effect/ZEffect.h"
#include "framework/core/parameters/ZParameterStorageBase.h"

#include <array>

#include <cmath>

namespace testgain {

namespace {

const char* const kPolarityItems[] = {"Normal", "Inverted", nullptr};
const char* const kSwitchItems[] = {"Off", "On", nullptr};
// "%5.1f" linear and "%d" stepped.
const ZValueConverter* const kDecibels = &kStandardConverters[5];
const ZValueConverter* const kStepped = &kStandardConverters[6];

const float kInitValues[kParameterCount] = {0.0f, 0.0f, 0.0f};

} // namespace

const ZParameterDef kParameterDefs[kParameterCount] = {
    {kParameterContinuous, kGainMinimum, kGainMaximum, 0.01f, "Gain", "dB", kDecibels, nullptr, 0},
    {kParameterList, 0.0f, 1.0f, 0.5f, "Polarity", "", kStepped, kPolarityItems, 0},
    {kParameterSwitch, 0.0f, 1.0f, 0.0f, "Bypass", "", kStepped, kSwitchItems, kParameterIsBypass},
};

const ZProgramInfo kPrograms[kProgramCount] = {{"Init", kInitValues}};

void installParameters(ZEffect* effect, ZParameterStorageBase* storage)
{
    std::array<ZParameterInfo, kParameterCount> infos{};
    for (int32_t i = 0; i < kParameterCount; ++i) {
        infos[static_cast<size_t>(i)] = makeParameterInfo(kParameterDefs[i]);
    }
    if (effect != nullptr) {
        effect->installParameterStorage(storage, infos.data(), kPrograms, kProgramCount, kParameterCount);
    } else {
        storage->initialize(infos.data(), kPrograms, kProgramCount, kParameterCount);
    }
}

float gainFactor(float decibels)
{
    return std::pow(10.0f, decibels / 20.0f);
}

} // namespace testgain
