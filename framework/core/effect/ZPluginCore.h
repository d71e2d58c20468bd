// The DSP core of a plug-in: signal processing on plain parameter values.
#pragma once

#include "framework/core/effect/ZProcessData.h"

#include <cstdint>

namespace Korvat {
class ZVuBuffer;
class ZMidiEvent;
} // namespace Korvat

class ZEffect;
class ZParameterChangeQueue;

// Audio thread: the process family, midiEvent, applyParameterChanges, detectSilence and
// passThrough. Host control thread: the set-up, parameter and activation operations, which the
// host never runs during a processing call of the same instance. No locks, no allocation.
//
// Operations that report an outcome answer 0 for success and 999 for failed or not supported.
class ZPluginCore
{
public:
    static constexpr int32_t kOk = 0;
    static constexpr int32_t kFailed = 999;
    static constexpr int32_t kAdjusted = 2;
    // A block flagged silent whose output never reaches this magnitude (2^-30) stays silent.
    static constexpr float kSilenceThreshold = 9.3132257462e-10f;

    explicit ZPluginCore(ZEffect* effect);
    ZPluginCore(const ZPluginCore&) = delete;
    ZPluginCore& operator=(const ZPluginCore&) = delete;

    virtual ~ZPluginCore();
    virtual void setMeterBuffer(Korvat::ZVuBuffer* buffer);
    virtual void setMidiEvent(Korvat::ZMidiEvent* midi);
    virtual void setBypass(bool bypass);
    // resume when true, suspend when false.
    virtual int32_t setActive(bool active);
    virtual void processReplacing(float** inputs, float** outputs, int32_t frames);
    // Copies the input channels to the output channels (see passThrough).
    virtual void processBypassedReplacing(float** inputs, float** outputs, int32_t frames);
    virtual int32_t process(ZProcessData* data);
    virtual int32_t processBypassed(ZProcessData* data);
    virtual void setParameter(int32_t index, float plain);
    virtual void setProgram(int32_t index);
    virtual void setChannelCount(int32_t inputs, int32_t outputs);
    virtual void setSampleRate(double sampleRate);
    virtual void setBlockSize(int32_t blockSize);
    // Lowers requests above the maxima and makes the output count follow the input count;
    // answers 0 when the pair was taken as asked, 2 when it was adjusted.
    virtual int32_t negotiateChannels(int32_t* inputs, int32_t* outputs);
    virtual int32_t getMaxInputChannels() { return 2; }
    virtual int32_t getMaxOutputChannels() { return 2; }
    virtual void startProcessing() {}
    virtual void stopProcessing() {}
    virtual void resume() {}
    virtual void suspend() {}
    virtual int32_t getLatencySamples() { return 0; }
    virtual int32_t getTailSamples() { return 0; }
    virtual void midiEvent(uint8_t status, uint8_t data1, uint8_t data2, int32_t sampleOffset);
    // Passed through unchanged by the hub; what the values mean is the plug-in's affair.
    virtual int32_t coreEvent(int32_t a, int32_t b, void* c);
    // Kept for their places; no caller in the framework.
    virtual bool reservedQuery1() { return false; }
    virtual bool reservedQuery2() { return false; }
    virtual void setCoreFlag(uint8_t flag) { coreFlag_ = flag; }
    virtual uint8_t getCoreFlag() { return coreFlag_; }
    virtual bool reservedQuery3() { return false; }
    // The effect's setParameter for every queued change, in order; offsets are not used.
    virtual int32_t applyParameterChanges(ZParameterChangeQueue* queue);
    // Writes 0: no side chain.
    virtual int32_t getSideChainChannels(int32_t mainChannels, int32_t* out);
    virtual int32_t detectSilence(ZProcessData* data);
    // Copies every input channel to its output channel and clears outputs without an input.
    virtual void passThrough(float** inputs, float** outputs, int32_t frames);

    ZEffect* getEffect() const { return effect_; }
    Korvat::ZVuBuffer* getMeterBuffer() const { return meterBuffer_; }
    Korvat::ZMidiEvent* getMidiState() const { return midiEvent_; }
    // 1 once a block the host flagged silent was found to leave silent output.
    uint8_t getSilenceState() const { return silenceState_; }

protected:
    // The copy behind passThrough and processBypassedReplacing: the channel counts of the block
    // record in hand, else the hub's channel pair.
    void copyChannels(float** inputs, float** outputs, int32_t frames) const;

private:
    // Runs one record-based call with the record's channel counts for the copy.
    int32_t runBlock(ZProcessData* data, bool bypassed);

    ZEffect* effect_;
    Korvat::ZVuBuffer* meterBuffer_ = nullptr;
    Korvat::ZMidiEvent* midiEvent_ = nullptr;
    uint8_t coreFlag_ = 0;
    uint8_t silenceState_ = 0;
    const ZProcessData* blockInHand_ = nullptr;
};
