#include "standins/vst3host/tests/gainplugin/GainProcessor.h"

#include "standins/vst3host/tests/gainplugin/GainIds.h"
#include "sdk/strings/String.h"

#include <algorithm>
#include <cmath>

namespace GainTest {

using namespace Korvat;
using namespace Korvat::Vst;

GainProcessor::GainProcessor()
{
    setControllerClass(kControllerClass);
}

FUnknown* GainProcessor::create(void*)
{
    return static_cast<IAudioProcessor*>(new GainProcessor);
}

tresult GainProcessor::initialize(FUnknown* context)
{
    tresult result = AudioEffect::initialize(context);
    if (result != kResultOk) {
        return result;
    }
    addAudioInput(u"Stereo In", SpeakerArr::kStereo);
    addAudioOutput(u"Stereo Out", SpeakerArr::kStereo);
    addEventInput(u"Midi In", 1);
    return kResultOk;
}

tresult GainProcessor::connect(IConnectionPoint* other)
{
    tresult result = AudioEffect::connect(other);
    if (result != kResultOk) {
        return result;
    }
    IPtr<IMessage> message = owned(allocateMessage());
    if (!message) {
        return kResultFalse;
    }
    message->setMessageID("TextMessage");
    String greeting(kGreeting);
    greeting.toWideString();
    message->getAttributes()->setString("Text", greeting.text16());
    return sendMessage(message);
}

tresult GainProcessor::setBusArrangements(SpeakerArrangement* inputs, int32 numIns,
                                          SpeakerArrangement* outputs, int32 numOuts)
{
    if (numIns != 1 || numOuts != 1 || !inputs || !outputs || inputs[0] != outputs[0] ||
        (inputs[0] != SpeakerArr::kMono && inputs[0] != SpeakerArr::kStereo)) {
        return kResultFalse;
    }
    bool mono = inputs[0] == SpeakerArr::kMono;
    removeAudioBusses();
    addAudioInput(mono ? u"Mono In" : u"Stereo In", inputs[0]);
    addAudioOutput(mono ? u"Mono Out" : u"Stereo Out", outputs[0]);
    return kResultOk;
}

tresult GainProcessor::setProcessing(TBool)
{
    return kResultOk;
}

void GainProcessor::applyGain(ProcessData& data, int32 from, int32 to, float& peak)
{
    const float factor = state.bypass > 0.5f ? 1.0f : 2.0f * state.gain;
    AudioBusBuffers& in = data.inputs[0];
    AudioBusBuffers& out = data.outputs[0];
    for (int32 c = 0; c < out.numChannels; ++c) {
        const float* source = c < in.numChannels ? in.channelBuffers32[c] : nullptr;
        float* target = out.channelBuffers32[c];
        for (int32 i = from; i < to; ++i) {
            target[i] = source ? source[i] * factor : 0.0f;
            peak = std::max(peak, std::fabs(target[i]));
        }
    }
}

tresult GainProcessor::process(ProcessData& data)
{
    // Changes apply from their sample offset on; the points of both parameters are merged in order.
    IParamValueQueue* gainQueue = nullptr;
    IParamValueQueue* bypassQueue = nullptr;
    if (IParameterChanges* changes = data.inputParameterChanges) {
        for (int32 i = 0; i < changes->getParameterCount(); ++i) {
            IParamValueQueue* queue = changes->getParameterData(i);
            if (queue && queue->getParameterId() == kGainId) {
                gainQueue = queue;
            } else if (queue && queue->getParameterId() == kBypassId) {
                bypassQueue = queue;
            }
        }
    }
    const bool hasAudio = data.numInputs > 0 && data.numOutputs > 0 && data.inputs && data.outputs;
    float peak = 0.0f;
    int32 position = 0;
    int32 gainPoint = 0;
    int32 bypassPoint = 0;
    for (;;) {
        int32 gainOffset = 0;
        int32 bypassOffset = 0;
        ParamValue gainValue = 0.0;
        ParamValue bypassValue = 0.0;
        bool nextGain = gainQueue && gainQueue->getPoint(gainPoint, gainOffset, gainValue) == kResultOk;
        bool nextBypass =
            bypassQueue && bypassQueue->getPoint(bypassPoint, bypassOffset, bypassValue) == kResultOk;
        // Points outside the block take effect at its nearer end.
        gainOffset = std::clamp(gainOffset, position, data.numSamples);
        bypassOffset = std::clamp(bypassOffset, position, data.numSamples);
        int32 until = data.numSamples;
        if (nextGain) {
            until = std::min(until, gainOffset);
        }
        if (nextBypass) {
            until = std::min(until, bypassOffset);
        }
        if (hasAudio) {
            applyGain(data, position, until, peak);
        }
        position = until;
        if (!nextGain && !nextBypass) {
            break;
        }
        if (nextGain && gainOffset == position) {
            state.gain = static_cast<float>(std::clamp(gainValue, 0.0, 1.0));
            ++gainPoint;
        }
        if (nextBypass && bypassOffset == position) {
            state.bypass = bypassValue > 0.5 ? 1.0f : 0.0f;
            ++bypassPoint;
        }
    }

    if (data.inputEvents && data.outputEvents) {
        for (int32 i = 0; i < data.inputEvents->getEventCount(); ++i) {
            Event event{};
            if (data.inputEvents->getEvent(i, event) == kResultOk && event.type == Event::kNoteOnEvent) {
                data.outputEvents->addEvent(event);
            }
        }
    }
    if (IParameterChanges* outputs = data.outputParameterChanges) {
        int32 index = 0;
        if (IParamValueQueue* queue = outputs->addParameterData(kPeakId, index)) {
            queue->addPoint(0, std::min(peak, 1.0f), index);
        }
        if (data.processContext && (data.processContext->state & ProcessContext::kTempoValid)) {
            if (IParamValueQueue* queue = outputs->addParameterData(kTempoId, index)) {
                queue->addPoint(0, std::clamp(data.processContext->tempo / 300.0, 0.0, 1.0), index);
            }
        }
    }
    return kResultOk;
}

tresult GainProcessor::setState(IBStream* stream)
{
    return readGainState(stream, state) ? kResultOk : kResultFalse;
}

tresult GainProcessor::getState(IBStream* stream)
{
    return writeGainState(stream, state) ? kResultOk : kResultFalse;
}

} // namespace GainTest
