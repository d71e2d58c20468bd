// The effect hub: owns a plug-in's DSP core, parameter storage, meter buffer and MIDI state,
// and passes every call of the host binding on to them.
#pragma once

#include "framework/core/effect/ZProcessData.h"
#include "framework/core/effect/ZTimeInfo.h"
#include "framework/core/parameters/ZParameterInfo.h"
#include "framework/core/parameters/ZParameterStorageBase.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Korvat {
class ZVuBuffer;
class ZMidiEvent;
class ZStream;
} // namespace Korvat

class ZEffectWrapper;
class ZPluginCore;

// Property numbers of getProperty and notifyProperty.
enum ZEffectProperty : int32_t
{
    kZPropertyEffect = 0,
    kZPropertyCore = 1,
    kZPropertyParameterStorage = 2,
    kZPropertyMeterBuffer = 3,
    kZPropertyMidiState = 4,
    kZPropertySampleRate = 5,          // double
    kZPropertyBlockSize = 6,           // int32
    kZPropertyProcessingStarted = 7,   // notification only, null value
    kZPropertyProcessingStopped = 8,   // notification only, null value
    kZPropertyBypass = 9,              // byte
    kZPropertyMeterTimeOffset = 10,    // int32
    kZPropertyTimeInfo = 11,           // ZTimeInfo
    kZPropertyParameterAnnounced = 12, // notification only, int32 index
    kZPropertyInputChannelCount = 13,  // int32
    kZPropertyHostName = 14,           // 256-byte text buffer
    kZPropertyCustom = 10000,          // plug-in defined from here on
};

// Host control thread: set-up, programs, state, properties, open and close. Audio thread:
// process, processBuffers, midiEvent, detectSilence, and setParameter while a core applies a
// block's queued changes. The host never overlaps the two for one instance; nothing here locks,
// and nothing reachable from the audio-thread operations allocates.
//
// Operations that report an outcome answer 0 for success and 999 for failed or not supported.
class ZEffect
{
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFailed = 999;

    explicit ZEffect(ZEffectWrapper* host);
    ZEffect(const ZEffect&) = delete;
    ZEffect& operator=(const ZEffect&) = delete;

    // Deletes whatever close left installed.
    virtual ~ZEffect();
    virtual ZEffectWrapper* getEffectWrapper();
    // True while `effect` is a constructed, not yet destroyed hub of this module (any thread).
    static bool isLive(const ZEffect* effect);
    virtual void open();
    // onClose, then removes (and deletes) core, storage, meter buffer and MIDI state.
    virtual void close();
    // Takes ownership; the storage must be installed first.
    virtual void installCore(ZPluginCore* core);
    // Takes ownership, initialises the storage from the tables and selects program 0.
    virtual void installParameterStorage(ZParameterStorageBase* storage, const ZParameterInfo* params,
                                         const ZProgramInfo* programs, int32_t programCount,
                                         int32_t paramCount);
    virtual void createMeterBuffer(int32_t channels);
    virtual void removeMeterBuffer();
    virtual void createMidiEvent();
    virtual void removeMidiEvent();
    virtual bool setProperty(int32_t type, void* value);
    // True when answered; false for an unknown number or a null destination.
    virtual bool getProperty(int32_t type, void* out);
    virtual int32_t notifyProperty(int32_t type, void* value);
    virtual int32_t queryHostInterface(int32_t id, void** out);
    virtual int32_t process(ZProcessData* data);
    virtual int32_t processBuffers(float** inputs, float** outputs, int32_t frames);
    virtual void setChannelCount(int32_t inputs, int32_t outputs);
    virtual int32_t negotiateChannelCount(int32_t* inputs, int32_t* outputs);
    virtual void midiEvent(int32_t status, int32_t data1, int32_t data2, int32_t sampleOffset);
    virtual int32_t coreEvent(int32_t a, int32_t b, void* c);
    virtual void setLoadingState(bool loading);
    virtual bool isLoadingState();
    virtual void setParameter(int32_t index, float value);
    virtual float getParameter(int32_t index);
    virtual void setProgram(int32_t index);
    virtual void setSampleRate(double sampleRate);
    virtual void setBlockSize(int32_t blockSize);
    virtual void setBypass(bool bypass);
    virtual void setMeterTimeOffset(int32_t offset);
    virtual int32_t setActive(bool active);
    virtual void startProcessing();
    virtual void stopProcessing();
    virtual void beforeProcess() {}
    virtual int32_t getLatencySamples();
    virtual int32_t getTailSamples();
    virtual void announceParameter(int32_t index);
    virtual void getTimeInfo(ZTimeInfo* out);
    // Fills a 256-byte buffer; 0, or 999 without a host name.
    virtual int32_t getHostName(char* out);
    // The size of the chunk of its own the effect writes (0: none).
    virtual int32_t getStateSize() { return 0; }
    // The plug-in writes and reads its own chunk here.
    virtual int32_t getState(Korvat::ZStream* stream);
    virtual int32_t setState(Korvat::ZStream* stream);
    // 0 when setState would take the chunk in `stream`, 999 otherwise; applies nothing. A state
    // is restored only when its chunk passes. Here, without a chunk of its own: any chunk, which
    // setState leaves unread.
    virtual int32_t checkState(Korvat::ZStream* stream);
    // Kept for their places; no caller in the framework.
    virtual int32_t reservedOperation1() { return kFailed; }
    virtual int32_t reservedOperation2() { return kFailed; }
    virtual int32_t getSideChainChannelCount(int32_t mainChannels, int32_t* out);
    virtual int32_t detectSilence(ZProcessData* data);
    virtual bool hasRepresentation() { return false; }
    virtual int32_t buildRepresentation(Korvat::ZStream*) { return kFailed; }
    virtual void onOpen() {}
    virtual void onClose() {}
    virtual void setCore(ZPluginCore* core);
    virtual void replaceParameterStorage(ZParameterStorageBase* storage);
    virtual void setMeterBuffer(Korvat::ZVuBuffer* buffer);
    virtual void setMidiEvent(Korvat::ZMidiEvent* midi);
    // Null when it cannot be allocated.
    virtual Korvat::ZVuBuffer* newMeterBuffer(int32_t channels);
    virtual Korvat::ZMidiEvent* newMidiEvent();
    // Plug-ins override it to couple parameters.
    virtual void updateParameter(int32_t index, float value);
    virtual float getParameterValue(int32_t index);
    virtual void onProgramChanged(int32_t) {}
    // Called once a replay has set every parameter from 0 to the last in order.
    virtual void onParameterRunComplete() {}
    virtual void setParameterNormalized(int32_t index, float value);
    virtual void setParameterPlain(int32_t index, float plain);
    virtual void setParameterSwitch(int32_t index, bool on);
    virtual void setParameterStep(int32_t index, int32_t step);

    ZPluginCore* getCore() const { return core_.get(); }
    ZParameterStorageBase* getParameterStorage() const { return storage_.get(); }
    Korvat::ZVuBuffer* getMeterBuffer() const { return meterBuffer_.get(); }
    Korvat::ZMidiEvent* getMidiState() const { return midiEvent_.get(); }
    int32_t getInputChannelCount() const { return inputChannels_; }
    int32_t getOutputChannelCount() const { return outputChannels_; }
    double getSampleRate() const { return sampleRate_; }
    int32_t getBlockSize() const { return blockSize_; }
    bool isBypass() const { return bypass_ != 0; }
    int32_t meterTimeOffset() const { return meterTimeOffset_; }
    // The values last given to setParameter, one per parameter.
    const std::vector<float>& currentValueCache() const { return currentValues_; }

private:
    // The block bracket around one core call: meter time offset and MIDI begin, then meter and
    // MIDI end of block.
    void beginBlock();
    void endBlock(int32_t frames);
    // Host ids reach the hub unchecked; a core only ever sees indices the storage has.
    bool coreTakesIndex(int32_t index) const;

    ZEffectWrapper* host_;
    std::unique_ptr<ZPluginCore> core_;
    ZParameterStorageHolder storage_;
    std::unique_ptr<Korvat::ZVuBuffer> meterBuffer_;
    std::unique_ptr<Korvat::ZMidiEvent> midiEvent_;
    std::vector<float> programValues_;
    std::vector<float> currentValues_;
    uint8_t runActive_ = 0;
    int32_t lastRunIndex_ = 0;
    int32_t inputChannels_ = 1;
    int32_t outputChannels_ = 1;
    double sampleRate_ = 44100.0;
    int32_t blockSize_ = 1024;
    uint8_t bypass_ = 0;
    int32_t meterTimeOffset_ = 0;
    int32_t loadingState_ = 0;
};
