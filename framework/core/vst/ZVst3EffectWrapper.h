// The generic VST3 processor: runs a plug-in's effect hub on the host's audio.
#pragma once

#include "framework/core/effect/ZEffectWrapper.h"
#include "framework/core/effect/ZParameterChangeQueue.h"
#include "framework/core/effect/ZTimeInfo.h"
#include "framework/core/vst/ZEffectEditor.h"
#include "sdk/vst/AudioEffect.h"

#include <atomic>
#include <memory>

class ZEffect;
class ZKvpFactory;
class ZParameterStorageBase;

namespace Korvat::Vst {

class ZVst3ProtectedFuncImp;

// Parameter ids exchanged with the host.
inline constexpr ParamID kMaxParameterId = 0x0FFFFFFF;
inline constexpr ParamID kMeterParameterBase = 0x10000000;
inline constexpr ParamID kMidiControllerBase = 0x20000000;
inline constexpr ParamID kMidiControllerLast = 0x2000007F;
inline constexpr ParamID kMidiPitchBendId = 0x20000081;

// Host audio thread: process, and the ZEffectWrapper callbacks the hub makes from it. Host
// control thread: initialize, terminate, set-up, bus arrangements, activation and state, never
// during a process call. Connection messages on the host's GUI thread: the connected editor is
// kept in an atomic, since the hub notifies it from the other two threads. Nothing on the audio
// path locks or allocates.
class ZVst3EffectWrapper : public AudioEffect, public ZEffectWrapper
{
public:
    // Takes a reference on the module's ZKvpFactory and derives the controller class id.
    ZVst3EffectWrapper();
    ~ZVst3EffectWrapper() override;

    // IPluginBase
    // Buses by the plug-in's channel mode, then effect, storage, core, meters and queue.
    tresult initialize(FUnknown* context) override;
    tresult terminate() override;

    // IComponent
    tresult setActive(TBool state) override;
    // The "2620" chunk through the state strategy; kResultFalse without effect or storage.
    tresult setState(IBStream* state) override;
    tresult getState(IBStream* state) override;

    // IAudioProcessor
    tresult setBusArrangements(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                               int32 numOuts) override;
    // The effect takes sample rate and maximum block size; a refused set-up changes nothing.
    tresult setupProcessing(ProcessSetup& setup) override;
    uint32 getLatencySamples() override;
    uint32 getTailSamples() override;
    tresult process(ProcessData& data) override;

    // IConnectionPoint
    // Sends "ConnectEffectPointer" and then "MONO" or "STEREO".
    tresult connect(IConnectionPoint* other) override;
    tresult disconnect(IConnectionPoint* other) override;
    // "ConnectEditorPointer" (8-byte "Ptr4" naming a live editor) and "DisconnectEditorPointer".
    tresult notify(IMessage* message) override;

    // ZEffectWrapper
    int32_t notify(int32_t type, void* value) override;
    int32_t queryEditor(int32_t id, void** out) override;
    void announceParameter(int32_t index) override;
    void getTimeInfo(ZTimeInfo* out) override;
    // The host application's name, at most 255 characters and a terminator (256 bytes).
    int32_t getHostName(char* out) override;

    // A message with one binary attribute to the peer; kResultFalse when no message can be had.
    virtual tresult sendBinaryMessage(const char8* messageId, const char8* attributeId, const void* data,
                                      uint32 size);

    // When parameter `index` is the bypass parameter: bypass := its current plain value != 0.
    // Answers 999.
    int32 checkBypass(int32 index);
    void setStateLoaded(bool loaded) { stateLoaded = loaded ? 1 : 0; }
    bool isStateLoaded() const { return stateLoaded != 0; }

    ZEffect* getEffect() const { return effect; }
    ZParameterStorageBase* getParameterStorage() const;
    ZEffectEditor* getConnectedEditor() const { return editor.load(std::memory_order_acquire); }
    ZParameterChangeQueue* getParameterChangeQueue() const { return queue.get(); }
    bool isOfflineFlagSet() const { return offline != 0; }

protected:
    // The main channel count of the plug-in's channel mode: 1 for mono, else 2.
    static int32 mainChannelCount();
    // Adds "SideChain In" when the DSP core asks for a side chain at `mainChannels`; 0 or 1.
    tresult setupSideChain(int32 mainChannels);
    // Builds the storage for a new channel count through the factory (the hub deletes the old
    // one). The device-linked processor carries its link over to the new storage here.
    virtual void rebuildParameterStorage(int32 channelCount);
    // The bypass check with the value a host change brings, before it reaches the storage.
    void checkBypassValue(int32 index, float normalized);
    // Room for 64 changes and one kept for each parameter: no block grows the queue, and every
    // parameter's newest value of a block finds a place.
    void reserveQueue();

    ZKvpFactory* factory = nullptr;
    ZEffect* effect = nullptr;
    std::atomic<ZEffectEditor*> editor{nullptr};
    std::unique_ptr<ZParameterChangeQueue> queue;
    ZTimeInfo timeInfo{};
    int32 previousProcessMode = 0;
    uint8 offline = 0;
    uint8 bypass = 0;
    uint8 sideChainPresent = 0;
    uint8 stateLoaded = 0;
    std::unique_ptr<ZVst3ProtectedFuncImp> stateStrategy;

private:
    // Closes and deletes the effect (which deletes core, storage, meters and MIDI state).
    void destroyEffect();
    // Channel mode 2: negotiate the host's pair, rebuild storage and buses, replay the values.
    tresult followHostArrangement(SpeakerArrangement* inputs, int32 numIns, SpeakerArrangement* outputs,
                                  int32 numOuts);
    void collectParameterChanges(IParameterChanges* changes);
    void collectEvents(IEventList* events);
    void fillTimeInfo(const ProcessContext* context);
    void publishMeters(IParameterChanges* outputs);
    // Changes of a block that reaches no DSP core (a parameter flush) go to the hub directly.
    void applyQueueToEffect();
    // The controller class id: from the plug-in's class-id texts, else VST 2 compatible.
    static FUID makeControllerClassId();
};

} // namespace Korvat::Vst
