#include "sdk/vst/AudioEffect.h"

namespace Korvat::Vst {

namespace {

// Gives the i-th AudioBus of the list the i-th arrangement while i is below `count`.
void applyArrangements(BusList& list, const SpeakerArrangement* arrangements, int32 count)
{
    if (!arrangements) {
        return;
    }
    int32 audioIndex = 0;
    for (int32 i = 0; i < list.total() && audioIndex < count; ++i) {
        Bus* bus = list.busAt(i);
        if (bus && bus->isKindOf("Vst::AudioBus")) {
            static_cast<AudioBus*>(bus)->setArrangement(arrangements[audioIndex++]);
        }
    }
}

} // namespace

AudioEffect::AudioEffect() : processSetup{kRealtime, kSample32, 1024, 44100.0} {}

tresult AudioEffect::queryInterface(const TUID iid, void** obj)
{
    if (obj && answerInterface<IAudioProcessor>(this, iid, obj)) {
        return kResultOk;
    }
    return Component::queryInterface(iid, obj);
}

tresult AudioEffect::setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                        int32 numOuts)
{
    applyArrangements(audioInputs, inputs, numIns);
    applyArrangements(audioOutputs, outputs, numOuts);
    return kResultOk;
}

AudioBus* AudioEffect::getAudioBus(BusDirection dir, int32 index)
{
    BusList* list = getBusList(kAudio, dir);
    Bus* bus = list ? list->busAt(index) : nullptr;
    if (!bus || !bus->isKindOf("Vst::AudioBus")) {
        return nullptr;
    }
    return static_cast<AudioBus*>(bus);
}

tresult AudioEffect::getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr)
{
    AudioBus* bus = getAudioBus(dir, index);
    if (!bus) {
        return kResultFalse;
    }
    arr = bus->getArrangement();
    return kResultOk;
}

tresult AudioEffect::canProcessSampleSize(int32 symbolicSampleSize)
{
    return symbolicSampleSize == kSample32 ? kResultTrue : kResultFalse;
}

uint32 AudioEffect::getLatencySamples()
{
    return 0;
}

tresult AudioEffect::setupProcessing(ProcessSetup& setup)
{
    if (canProcessSampleSize(setup.symbolicSampleSize) != kResultTrue) {
        return kResultFalse;
    }
    processSetup = setup;
    return kResultOk;
}

tresult AudioEffect::setProcessing(TBool)
{
    return kNotImplemented;
}

tresult AudioEffect::process(ProcessData&)
{
    return kNotImplemented;
}

uint32 AudioEffect::getTailSamples()
{
    return 0;
}

} // namespace Korvat::Vst
