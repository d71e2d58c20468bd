#include "framework/core/tests/testplugin/TestGainCore.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZParameterChangeQueue.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "sdk/kvp/ZVuBuffer.h"

#include <algorithm>
#include <cmath>

namespace testgain {

namespace {

constexpr int32_t kMaxChannels = 2;

} // namespace

TestGainCore::TestGainCore(ZEffect* effect) : ZOldPluginCore(effect) {}

bool TestGainCore::bringsChanges(const ZProcessData* data)
{
    return data != nullptr && data->sampleSize == kZSample32 && data->processMode != kZProcessOffline &&
           data->parameterChanges != nullptr;
}

int32_t TestGainCore::processBypassed(ZProcessData* data)
{
    if (bringsChanges(data)) {
        applyParameterChanges(data->parameterChanges);
    }
    return ZOldPluginCore::processBypassed(data);
}

int32_t TestGainCore::process(ZProcessData* data)
{
    if (!bringsChanges(data)) {
        return ZOldPluginCore::process(data);
    }
    if (data->silenceFlags != 0 && getSilenceState() == 1) {
        applyParameterChanges(data->parameterChanges);
        return ZOldPluginCore::process(data);
    }
    channels = std::min({data->inputChannelCount, data->outputChannelCount, kMaxChannels});
    uint32_t count = 0;
    data->parameterChanges->getCount(&count);
    int32_t position = 0;
    float* inputs[kMaxChannels]{};
    float* outputs[kMaxChannels]{};
    auto runTo = [&](int32_t end) {
        end = std::clamp(end, position, data->frameCount);
        if (end > position) {
            for (int32_t c = 0; c < channels; ++c) {
                inputs[c] = data->inputs[c] + position;
                outputs[c] = data->outputs[c] + position;
            }
            processReplacing(inputs, outputs, end - position);
            position = end;
        }
    };
    for (uint32_t i = 0; i < count; ++i) {
        int32_t offset = 0;
        int32_t index = 0;
        float value = 0.0f;
        if (data->parameterChanges->getChange(i, &offset, &index, &value) == kOk) {
            runTo(offset);
            getEffect()->setParameter(index, value);
        }
    }
    runTo(data->frameCount);
    return kOk;
}

void TestGainCore::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    for (int32_t c = 0; c < channels; ++c) {
        float peak = 0.0f;
        for (int32_t i = 0; i < frames; ++i) {
            outputs[c][i] = inputs[c][i] * factor;
            peak = std::max(peak, std::fabs(outputs[c][i]));
        }
        if (Korvat::ZVuBuffer* meters = getMeterBuffer()) {
            meters->write(c, peak, 0);
        }
    }
}

void TestGainCore::setParameterOld(int32_t index, float plain)
{
    if (index == kGain) {
        gain = gainFactor(plain);
    } else if (index == kPolarity) {
        inverted = plain >= 0.5f;
    }
    factor = inverted ? -gain : gain;
}

void TestGainCore::setChannelCount(int32_t inputs, int32_t outputs)
{
    channels = std::clamp(std::min(inputs, outputs), 0, kMaxChannels);
}

} // namespace testgain
