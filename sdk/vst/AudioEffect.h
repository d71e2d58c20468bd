// The processor component with the audio-processing interface and its set-up.
#pragma once

#include "sdk/vst/Component.h"
#include "sdk/vst/IAudioProcessor.h"

namespace Korvat::Vst {

// Set-up and arrangement calls on the host's control thread; process (in derived classes) on
// its audio thread, never at the same time as those.
class AudioEffect : public Component, public IAudioProcessor
{
public:
    AudioEffect();

    tresult queryInterface(const TUID iid, void** obj) override;
    KORVAT_REFCOUNT_FROM(Component)

    // IAudioProcessor
    // The i-th audio bus of each direction takes the i-th arrangement given.
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                               int32 numOuts) override;
    tresult getBusArrangement(BusDirection dir, int32 index, SpeakerArrangement& arr) override;
    // Only 32-bit float samples.
    tresult canProcessSampleSize(int32 symbolicSampleSize) override;
    uint32 getLatencySamples() override;
    // Refused (set-up unchanged) for a sample size that canProcessSampleSize refuses.
    tresult setupProcessing(ProcessSetup& setup) override;
    tresult setProcessing(TBool state) override;
    tresult process(ProcessData& data) override;
    uint32 getTailSamples() override;

    KORVAT_CLASS_NAME("AudioEffect", Component)

    const ProcessSetup& getProcessSetup() const { return processSetup; }

protected:
    // The audio bus at `index` of that direction, or null.
    AudioBus* getAudioBus(BusDirection dir, int32 index);

    ProcessSetup processSetup;
};

} // namespace Korvat::Vst
