#include "framework/core/effect/ZPluginCore.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZParameterChangeQueue.h"

#include <cmath>
#include <cstring>

static_assert(ZPluginCore::kSilenceThreshold == 0x1p-30f, "the silence threshold is 2^-30");

ZPluginCore::ZPluginCore(ZEffect* effect) : effect_(effect) {}

ZPluginCore::~ZPluginCore() = default;

void ZPluginCore::setMeterBuffer(Korvat::ZVuBuffer* buffer)
{
    meterBuffer_ = buffer;
}

void ZPluginCore::setMidiEvent(Korvat::ZMidiEvent* midi)
{
    midiEvent_ = midi;
}

void ZPluginCore::setBypass(bool) {}

int32_t ZPluginCore::setActive(bool active)
{
    if (active) {
        resume();
    } else {
        suspend();
    }
    return kOk;
}

void ZPluginCore::processReplacing(float**, float**, int32_t) {}

void ZPluginCore::processBypassedReplacing(float** inputs, float** outputs, int32_t frames)
{
    copyChannels(inputs, outputs, frames);
}

int32_t ZPluginCore::process(ZProcessData* data)
{
    return runBlock(data, false);
}

int32_t ZPluginCore::processBypassed(ZProcessData* data)
{
    return runBlock(data, true);
}

int32_t ZPluginCore::runBlock(ZProcessData* data, bool bypassed)
{
    if (data == nullptr || data->sampleSize != kZSample32) {
        return kFailed;
    }
    if (data->processMode == kZProcessOffline) {
        applyParameterChanges(data->parameterChanges);
    }
    const ZProcessData* outer = blockInHand_;
    blockInHand_ = data;
    if (bypassed) {
        if (silenceState_ == 1) {
            passThrough(data->inputs, data->outputs, data->frameCount);
        } else {
            processBypassedReplacing(data->inputs, data->outputs, data->frameCount);
        }
    } else if (data->silenceFlags != 0 && silenceState_ == 1) {
        passThrough(data->inputs, data->outputs, data->frameCount);
    } else {
        processReplacing(data->inputs, data->outputs, data->frameCount);
    }
    blockInHand_ = outer;
    return kOk;
}

void ZPluginCore::setParameter(int32_t, float) {}

void ZPluginCore::setProgram(int32_t) {}

void ZPluginCore::setChannelCount(int32_t, int32_t) {}

void ZPluginCore::setSampleRate(double) {}

void ZPluginCore::setBlockSize(int32_t) {}

int32_t ZPluginCore::negotiateChannels(int32_t* inputs, int32_t* outputs)
{
    if (inputs == nullptr || outputs == nullptr) {
        return kOk;
    }
    int32_t in = *inputs;
    int32_t out = *outputs;
    int32_t result = kOk;
    if (in > getMaxInputChannels()) {
        in = getMaxInputChannels();
        result = kAdjusted;
    }
    if (out > getMaxOutputChannels()) {
        out = getMaxOutputChannels();
        result = kAdjusted;
    }
    if (in != out) {
        out = in;
        result = kAdjusted;
    }
    setChannelCount(in, out);
    *inputs = in;
    *outputs = out;
    return result;
}

void ZPluginCore::midiEvent(uint8_t, uint8_t, uint8_t, int32_t) {}

int32_t ZPluginCore::coreEvent(int32_t, int32_t, void*)
{
    return kOk;
}

int32_t ZPluginCore::applyParameterChanges(ZParameterChangeQueue* queue)
{
    if (queue == nullptr || effect_ == nullptr) {
        return kOk;
    }
    uint32_t count = 0;
    queue->getCount(&count);
    for (uint32_t i = 0; i < count; ++i) {
        int32_t offset = 0;
        int32_t index = 0;
        float value = 0.0f;
        if (queue->getChange(i, &offset, &index, &value) == kOk) {
            effect_->setParameter(index, value);
        }
    }
    return kOk;
}

int32_t ZPluginCore::getSideChainChannels(int32_t, int32_t* out)
{
    if (out != nullptr) {
        *out = 0;
    }
    return kOk;
}

int32_t ZPluginCore::detectSilence(ZProcessData* data)
{
    if (data == nullptr) {
        return kOk;
    }
    if (data->silenceFlags == 0) {
        silenceState_ = 0;
        return kOk;
    }
    if (silenceState_ == 1) {
        return kOk;
    }
    silenceState_ = 1;
    if (data->outputs == nullptr) {
        return kOk;
    }
    for (int32_t frame = 0; frame < data->frameCount; ++frame) {
        for (int32_t channel = 0; channel < data->outputChannelCount; ++channel) {
            const float* samples = data->outputs[channel];
            // A NaN is not silence either.
            if (samples != nullptr && !(std::fabs(samples[frame]) < kSilenceThreshold)) {
                data->silenceFlags = 0;
                silenceState_ = 0;
                return kOk;
            }
        }
    }
    return kOk;
}

void ZPluginCore::passThrough(float** inputs, float** outputs, int32_t frames)
{
    copyChannels(inputs, outputs, frames);
}

void ZPluginCore::copyChannels(float** inputs, float** outputs, int32_t frames) const
{
    if (outputs == nullptr || frames <= 0) {
        return;
    }
    int32_t inputCount = 1;
    int32_t outputCount = 1;
    if (blockInHand_ != nullptr) {
        inputCount = blockInHand_->inputChannelCount;
        outputCount = blockInHand_->outputChannelCount;
    } else if (effect_ != nullptr) {
        inputCount = effect_->getInputChannelCount();
        outputCount = effect_->getOutputChannelCount();
    }
    const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
    for (int32_t channel = 0; channel < outputCount; ++channel) {
        float* target = outputs[channel];
        if (target == nullptr) {
            continue;
        }
        const float* source = (inputs != nullptr && channel < inputCount) ? inputs[channel] : nullptr;
        if (source == nullptr) {
            std::memset(target, 0, bytes);
        } else if (source != target) {
            std::memmove(target, source, bytes);
        }
    }
}
