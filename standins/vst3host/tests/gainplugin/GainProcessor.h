// The test plug-in's processor: gain and bypass on one stereo or mono bus pair.
#pragma once

#include "standins/vst3host/tests/gainplugin/GainState.h"
#include "sdk/vst/AudioEffect.h"

namespace GainTest {

// Control calls on the host's main thread, process on its processing thread.
class GainProcessor : public Korvat::Vst::AudioEffect
{
public:
    GainProcessor();

    Korvat::tresult initialize(Korvat::FUnknown* context) override;
    Korvat::tresult connect(Korvat::Vst::IConnectionPoint* other) override;
    // Takes mono or stereo, the same on both sides.
    Korvat::tresult setBusArrangements(Korvat::Vst::SpeakerArrangement* inputs, Korvat::int32 numIns,
                                       Korvat::Vst::SpeakerArrangement* outputs,
                                       Korvat::int32 numOuts) override;
    Korvat::tresult setProcessing(Korvat::TBool state) override;
    Korvat::tresult process(Korvat::Vst::ProcessData& data) override;
    Korvat::tresult setState(Korvat::IBStream* state) override;
    Korvat::tresult getState(Korvat::IBStream* state) override;

    static Korvat::FUnknown* create(void* context);

private:
    void applyGain(Korvat::Vst::ProcessData& data, Korvat::int32 from, Korvat::int32 to, float& peak);

    GainState state;
};

} // namespace GainTest
