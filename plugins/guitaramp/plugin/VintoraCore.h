// The DSP cores of the four amp plug-ins: each adapts the framework's plug-in core to its model's
// engine, hands it every block, the parameter values and the sample rate, and publishes its four
// meter levels (input left, input right, output left, output right) through the effect hub. One
// design over the engine type; the models differ in their BYPASS index and tail length.
#pragma once

#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/effect/ZOldPluginCore.h"
#include "framework/core/parameters/Truncate.h"
#include "plugins/guitaramp/dsp/VstVintoraClean.h"
#include "plugins/guitaramp/dsp/VstVintoraCrunch.h"
#include "plugins/guitaramp/dsp/VstVintoraDrive.h"
#include "plugins/guitaramp/dsp/VstVintoraLead.h"

#include <cstdint>
#include <cstring>
#include <memory>

// The meter value of a linear level: 0, k/34 for the k of the 33 meter thresholds at or below
// the level (plus 0.0001), or 1 above the last.
float vintoraMeterStep(double level);

// Owns one engine of the model.
template <typename Engine> class VintoraImp
{
public:
    VintoraImp() : engine_(std::make_unique<Engine>()) {}
    virtual ~VintoraImp() = default;

    Engine& engine() { return *engine_; }

private:
    std::unique_ptr<Engine> engine_;
};

using VintoraLeadImp = VintoraImp<VstVintoraLead>;
using VintoraCrunchImp = VintoraImp<VstVintoraCrunch>;
using VintoraCleanImp = VintoraImp<VstVintoraClean>;
using VintoraDriveImp = VintoraImp<VstVintoraDrive>;

// Threads as ZPluginCore: blocks on the audio thread, set-up and parameters on the host's control
// thread (offline blocks apply their queued changes first, on the audio thread). No locks; the
// audio path allocates nothing.
template <typename Engine> class VintoraCore : public ZOldPluginCore
{
public:
    // tailFactor: seconds of tail, a single-precision constant as the models give it.
    VintoraCore(ZEffect* effect, int32_t bypassIndex, float tailFactor)
        : ZOldPluginCore(effect), bypassIndex_(bypassIndex), tailFactor_(tailFactor),
          imp_(std::make_unique<VintoraImp<Engine>>())
    {
        enginePresent_ = true;
    }

    ~VintoraCore() override
    {
        if (enginePresent_) {
            imp_.reset();
        }
        enginePresent_ = false;
    }

    // Channel 0 in and out.
    void processReplacing(float** inputs, float** outputs, int32_t frames) override
    {
        if (inputs != nullptr && outputs != nullptr && inputs[0] != nullptr && outputs[0] != nullptr) {
            imp_->engine().process(inputs, outputs, frames, 0, 0);
        }
        publishMeters();
    }

    // 999 for anything but 32-bit float samples, and nothing else happens then.
    int32_t process(ZProcessData* data) override
    {
        if (data == nullptr || data->sampleSize != kZSample32) {
            return kFailed;
        }
        if (data->processMode == kZProcessOffline) {
            applyParameterChanges(data->parameterChanges);
        }
        // Each side counts its own channels (at most two): a block with fewer outputs than inputs
        // gets only the outputs it has; outputs without any input are cleared.
        const int32_t inputs = channelsOf(data->inputs, data->inputChannelCount);
        const int32_t outputs = channelsOf(data->outputs, data->outputChannelCount);
        const int32_t frames = data->frameCount;
        if (inputs == 0 || outputs == 0) {
            clearOutputs(data, 0, frames);
        } else {
            Engine& engine = imp_->engine();
            if (data->silenceFlags != 0 && getSilenceState() == 1) {
                engine.processSilent(data->inputs, data->outputs, frames, inputs - 1, outputs - 1);
            } else {
                engine.process(data->inputs, data->outputs, frames, inputs - 1, outputs - 1);
            }
            clearOutputs(data, outputs, frames);
        }
        publishMeters();
        return kOk;
    }

    // The amps keep running while bypassed: BYPASS is their own cross-fade.
    int32_t processBypassed(ZProcessData* data) override { return process(data); }

    int32_t getTailSamples() override
    {
        return truncateToInt32(sampleRate_ * static_cast<double>(tailFactor_));
    }

    // The silent-input path, channel 0 in and out.
    void passThrough(float** inputs, float** outputs, int32_t frames) override
    {
        if (inputs != nullptr && outputs != nullptr && inputs[0] != nullptr && outputs[0] != nullptr) {
            imp_->engine().processSilent(inputs, outputs, frames, 0, 0);
        }
        publishMeters();
    }

    // BYPASS moves the engine's dry mix; every other value reaches the engine truncated.
    void setParameterOld(int32_t index, float plain) override
    {
        if (!enginePresent_) {
            return;
        }
        Engine& engine = imp_->engine();
        if (index == bypassIndex_) {
            engine.setBypassMix(static_cast<double>(plain));
        } else {
            engine.setParameter(index, truncateToInt32(plain));
        }
        engine.setSmoothingActive(true);
    }

    void setSampleRateOld(double rate) override
    {
        if (!enginePresent_) {
            return;
        }
        sampleRate_ = rate;
        imp_->engine().setSampleRate(rate);
    }

    // Every resume rebuilds the engine's rate-dependent state.
    void resumeOld() override
    {
        if (enginePresent_) {
            imp_->engine().setSampleRate(sampleRate_);
        }
    }

    void suspendOld() override
    {
        if (enginePresent_) {
            imp_->engine().reset();
        }
        if (ZOldEffect* effect = getOldEffect()) {
            for (int32_t c = 0; c < 4; ++c) {
                effect->setMeterValue(c, 0.0f);
            }
        }
    }

    Engine& engine() { return imp_->engine(); }
    double sampleRate() const { return sampleRate_; }

private:
    static int32_t channelsOf(float** buffers, int32_t count)
    {
        if (buffers == nullptr || count <= 0 || buffers[0] == nullptr) {
            return 0;
        }
        return count >= 2 && buffers[1] != nullptr ? 2 : 1;
    }

    // Clears the block's output channels from `first` on.
    static void clearOutputs(const ZProcessData* data, int32_t first, int32_t frames)
    {
        if (data->outputs == nullptr || frames <= 0) {
            return;
        }
        for (int32_t c = first; c < data->outputChannelCount; ++c) {
            if (data->outputs[c] != nullptr) {
                std::memset(data->outputs[c], 0, static_cast<size_t>(frames) * sizeof(float));
            }
        }
    }

    void publishMeters()
    {
        ZOldEffect* effect = getOldEffect();
        if (effect == nullptr || !enginePresent_) {
            return;
        }
        for (int32_t c = 0; c < 4; ++c) {
            effect->pushMeterValue(c, vintoraMeterStep(imp_->engine().meterValue(c)));
        }
    }

    bool enginePresent_ = false;
    const int32_t bypassIndex_;
    const float tailFactor_;
    double sampleRate_ = 44100.0;
    std::unique_ptr<VintoraImp<Engine>> imp_;
};

class VintoraLead final : public VintoraCore<VstVintoraLead>
{
public:
    explicit VintoraLead(ZEffect* effect);
};

class VintoraCrunch final : public VintoraCore<VstVintoraCrunch>
{
public:
    explicit VintoraCrunch(ZEffect* effect);
};

class VintoraClean final : public VintoraCore<VstVintoraClean>
{
public:
    explicit VintoraClean(ZEffect* effect);
};

class VintoraDrive final : public VintoraCore<VstVintoraDrive>
{
public:
    explicit VintoraDrive(ZEffect* effect);
};
