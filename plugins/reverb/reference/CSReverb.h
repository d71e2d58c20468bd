// Reference copy of the reverb core as it stood before the speed work, kept unchanged in its own
// namespace: the agreement tests and the side-by-side benchmark run it beside the current code.
// The reverb plug-in's DSP core: runs host blocks through the emulated reverb program, cross-fades
// to the dry input while Bypass is on, and measures the two output levels for the meters.
#pragma once

#include "framework/core/effect/ZOldPluginCore.h"

#include <cstdint>
#include <memory>

class CFxSReverb;
class CLevelMeter;

namespace ReverbReference {

class CEmuSReverb;

// Threads as ZPluginCore: the process family on the audio thread (no allocation, no lock), the
// set-up and parameter operations on the host's control thread, or on the audio thread when a
// block's queued changes are applied in offline mode.
class CSReverb : public ZOldPluginCore
{
public:
    static constexpr int32_t kParameterCount = 12;
    static constexpr int32_t kBypass = 11;
    // Work buffers until the host announces its block size.
    static constexpr int32_t kInitialCapacity = 1024;

    // The type is the build's (0 Hall, 1 Room, 2 Plate). Allocation failures propagate.
    CSReverb(ZEffect* effect, int16_t type);
    ~CSReverb() override;

    // 999 unless the block holds 32-bit samples; offline blocks apply their queued changes first.
    int32_t process(ZProcessData* data) override;
    // The core cross-fades to the dry signal itself (the Bypass parameter), so this is process.
    int32_t processBypassed(ZProcessData* data) override;
    // A block without its record, with the effect's channel counts.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override;

    void setParameterOld(int32_t index, float value) override;
    void setProgramOld(int32_t program) override;
    void setSampleRateOld(double sampleRate) override;
    // Allocates the work buffers for blocks of this many frames.
    void setBlockSizeOld(int32_t frames) override;
    void resumeOld() override {}
    void suspendOld() override;

    // Stage coefficients (0 to 2000, 1000 for 0) and stage lengths (10 us) for inspection.
    int32_t readout(uint16_t index);
    int32_t readoutAt(uint32_t rate, uint16_t index);

    // One block: in[0]/out[0] left, in[last]/out[last] right; last 0 is mono.
    void processBlock(float** in, float** out, int32_t frames, int32_t last);

    // The meter position of a level: -50 dB to 0 dB in 1 dB steps on 0 to 1.
    static float meterValue(double level);

    CEmuSReverb* getEmulation() const { return emulation_.get(); }
    CFxSReverb* getLayer() const { return layer_.get(); }
    uint16_t getStep(int32_t index) const
    {
        return index >= 0 && index < kParameterCount ? steps_[index] : 0;
    }
    double getCrossfadePosition() const { return position_; }
    int32_t getCapacity() const { return capacity_; }

private:
    // Any input may be null (silence); outR null leaves the right side out.
    void runBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames);
    void allocateBuffers(int32_t frames);

    std::unique_ptr<CEmuSReverb> emulation_;
    std::unique_ptr<CFxSReverb> layer_;
    std::unique_ptr<double[]> input_;
    std::unique_ptr<double[]> output_;
    int32_t capacity_ = 0;
    int16_t bypassTarget_ = 0;
    double k_ = 0.0;
    double position_ = 0.0;
    uint16_t steps_[kParameterCount] = {};
    std::unique_ptr<CLevelMeter> meterLeft_;
    std::unique_ptr<CLevelMeter> meterRight_;
};

} // namespace ReverbReference
