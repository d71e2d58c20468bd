// The signal engine of the lead amp model: a high-gain preamp, a power amp with tone stack,
// presence feedback and a push-pull output pair (run at twice the rate up to 48 kHz), and a
// speaker cabinet. Double precision inside, 32-bit float buffers outside.
#pragma once

#include "plugins/guitaramp/dsp/AmpCabinet.h"
#include "plugins/guitaramp/dsp/AmpEngineIo.h"
#include "plugins/guitaramp/dsp/AmpNoise.h"
#include "plugins/guitaramp/dsp/AmpSmoother.h"
#include "plugins/guitaramp/dsp/AmpStages.h"
#include "plugins/guitaramp/dsp/CabinetDelay.h"
#include "plugins/guitaramp/dsp/Oversampling.h"

#include <array>
#include <cstdint>
#include <vector>

// Called by its plug-in core only, on the host's processing thread; it creates no threads and
// takes no locks. Only setSampleRate allocates (the cabinet delay line), and not when the line's
// length stays the same.
class VstVintoraLead
{
public:
    static constexpr int32_t kParameterCount = 13;
    enum Parameter : int32_t
    {
        kType = 0, // 0 High, 1 Low
        kGain,
        kMaster,
        kTreble,
        kMiddle,
        kBass,
        kPresence,
        kOutput, // 0..127
        kCabinetSelection,
        kResonanceAmount,
        kCabinetVariant,
        kInputTrim,
        kOutputTrim,
    };

    // Every coefficient a control moves glides through one of these.
    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kMasterGain,
        kOutputGain,
        kTubeWeight,
        kDryWeight,
        kDcWeight,
        kGain1B0,
        kGain1Sum,
        kGain1Pole,
        kGain2B0,
        kGain2Sum,
        kGain2Pole,
        kToneTs0,
        kToneTs1,
        kToneTs2,
        kToneTs3,
        kToneTs4,
        kToneLpRate,
        kToneHiMix,
        kToneLoMix,
        kToneShelfMix,
        kPresenceDirect,
        kPresenceFeedback,
        kSmootherCount,
    };

    enum MeterChannel : int32_t
    {
        kInputLeft = 0,
        kInputRight,
        kOutputLeft,
        kOutputRight,
    };

    // Every state variable of the signal path, cleared by each rate change.
    struct SignalState
    {
        double inputFilter = 0.0;
        double preampTube = 0.0;
        double dc = 0.0;
        double gain1 = 0.0;
        double gain2 = 0.0;
        double preampOut = 0.0; // one sample of delay
        double previousPreamp = 0.0;
        double powerTubeA = 0.0;
        double shelf = 0.0;
        double powerDelay = 0.0; // one sample of delay
        double powerTubeB = 0.0;
        AmpDsp::ToneStackState toneStack;
        double highPass = 0.0;
        double lowPass = 0.0;
        double presenceDelay = 0.0; // one sample of delay
        double pushPull0 = 0.0;
        double pushPull1 = 0.0;
        double feedback = 0.0;
        AmpDsp::OversamplingHistory history;
        AmpDsp::SpeakerState speaker;
    };

    // Parameter defaults, rate 44100 Hz with factor 1, and the stages designed for them, so the
    // engine is safe to run even before its first rate change.
    VstVintoraLead();
    virtual ~VstVintoraLead() = default;

    VstVintoraLead(const VstVintoraLead&) = delete;
    VstVintoraLead& operator=(const VstVintoraLead&) = delete;

    // Clears the meters' hold.
    int32_t reset();
    // 0 processed, 1 dry.
    int32_t setBypassMix(double mix);
    int32_t setSmoothingActive(bool on);
    // Stores the value and re-designs what depends on it; indices past the table are ignored.
    int32_t setParameter(int32_t index, int32_t value);
    // Clears the signal state, sizes the delay line, designs every stage and snaps every
    // smoother to its target. A rate that is not a positive finite number is ignored.
    int32_t setSampleRate(double fs);
    // Processes a block: channel 0 and channel last (the same for mono). The processed signal is
    // mono (the amp input is left + right); the dry part of the bypass mix keeps both channels.
    int32_t process(float** in, float** out, int32_t frames, int32_t last)
    {
        return process(in, out, frames, last, last);
    }
    // The same with input and output channels counted apart: reads channels 0 and lastIn, writes
    // channels 0 and lastOut.
    int32_t process(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut);
    // For blocks flagged silent: passes the channel sum through and lets the meters fall.
    int32_t processSilent(float** in, float** out, int32_t frames, int32_t last)
    {
        return processSilent(in, out, frames, last, last);
    }
    int32_t processSilent(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut);

    // Linear levels after the last block: input left, input right, output left, output right.
    float meterValue(int32_t channel) const { return meters_.value(channel); }

    double sampleRate() const { return sampleRate_; }
    double oversamplingFactor() const { return factor_; }
    uint16_t parameter(int32_t index) const { return parameters_[static_cast<size_t>(index)]; }
    bool smoothingActive() const { return smoothing_; }
    const AmpDsp::Smoother& smoother(int32_t index) const { return smoothers_[static_cast<size_t>(index)]; }
    const AmpDsp::CabinetBlock& cabinet() const { return cabinet_; }
    const AmpDsp::CabinetDelay& cabinetDelay() const { return delay_; }
    const SignalState& signalState() const { return state_; }
    // Appends every value the signal path keeps from one sample to the next: the states, the
    // oversampling history and the cabinet delay line. For inspection; it allocates.
    void collectStateValues(std::vector<double>& values) const;
    const CLevelMeter& levelMeter(int32_t channel) const { return meters_.meter(channel); }

    // The rendering runAmpBlock drives: one sample (smoothers first) while the coefficients
    // glide, else a chunk of at most kChunk samples; and the smoothed bypass mix.
    bool renderOneByOne() const { return smoothing_ || !chunked_; }
    double renderSample(double x);
    void renderChunk(const double* x, double* y, int32_t count);
    double bypassMix() const { return current(kBypassMix); }
    // Off: every sample is rendered on its own, as while the coefficients glide (for comparing).
    void setChunkedRendering(bool on) { chunked_ = on; }

private:
    void configure(double fs, double factor);
    void designFixedStages(double fs);
    void updateEngineParameter(double fs, int32_t index);
    void stepSmoothers();
    // The tone stack's smoothed values as its stage reads them.
    void syncToneStack();
    double current(int32_t index) const { return smoothers_[static_cast<size_t>(index)].current; }
    double& target(int32_t index) { return smoothers_[static_cast<size_t>(index)].target; }

    double sampleRate_ = 44100.0;
    double factor_ = 1.0;
    std::array<uint16_t, kParameterCount> parameters_{};
    bool smoothing_ = false;
    bool chunked_ = true;

    // Fixed stages.
    double inputTrim_ = 0.0;
    double outputTrim_ = 0.0;
    AmpDsp::InputFilterCoefs inputFilter_;
    AmpDsp::PreampTubeRecord preampTube_;
    double dcRate_ = 0.0;
    AmpDsp::PowerTubeRecord powerTubeA_;
    AmpDsp::CoefPair shelf_;
    AmpDsp::PowerTubeRecord powerTubeB_;
    double highPassRate_ = 0.0;
    double lowPassRate_ = 0.0;
    AmpDsp::PushPullRecord pushPull_;
    double taps_[AmpDsp::kOversamplingTapCount] = {};

    // Moved by the controls: the smoothed values, and the plain ones.
    std::array<AmpDsp::Smoother, kSmootherCount> smoothers_{};
    AmpDsp::ToneStackCoefs toneStack_; // the smoothed values as the stage reads them, and hiRate
    double feedbackLp_ = 0.0;
    AmpDsp::CabinetBlock cabinet_;

    SignalState state_;
    AmpDsp::CabinetDelay delay_;
    AmpDsp::AmpNoise noise_;

    AmpDsp::AmpMeters meters_;
};
