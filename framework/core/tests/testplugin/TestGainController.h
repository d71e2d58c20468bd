// The test gain plug-in's edit controller: publishes the processor's storage parameters and meters.
#pragma once

#include "sdk/vst/EditController.h"

class ZEffect;
class ZParameterStorageBase;

namespace testgain {

// Host user-interface thread only. The effect and its storage belong to the processor; the
// controller uses them between "ConnectEffectPointer" and "DisconnectEffectPointer".
class TestGainController : public Korvat::Vst::EditController
{
public:
    Korvat::tresult terminate() override;
    Korvat::tresult notify(Korvat::Vst::IMessage* message) override;
    // The processor has already taken the state: the parameters take the storage's values.
    Korvat::tresult setComponentState(Korvat::IBStream* state) override;

    Korvat::int32 getChannelCount() const { return channelCount; }
    bool isProcessingActive() const { return processingActive; }

private:
    void attach(ZEffect* connected);
    void refreshValues();

    ZEffect* effect = nullptr;
    ZParameterStorageBase* storage = nullptr;
    Korvat::int32 channelCount = 1;
    bool processingActive = false;
};

} // namespace testgain
