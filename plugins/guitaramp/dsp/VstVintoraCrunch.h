// The signal engine of the crunch amp model: one preamp tube, a gain network with a Normal/Bright
// switch, a second tube with a two-rate grid integrator, tone stack, a push-pull pair whose bias
// follows its own supply sag, a DC blocker, a sag compressor and a speaker cabinet, all at the
// host rate. Double precision inside, 32-bit float buffers outside.
#pragma once

#include "plugins/guitaramp/dsp/AmpCabinet.h"
#include "plugins/guitaramp/dsp/AmpEngineIo.h"
#include "plugins/guitaramp/dsp/AmpNoise.h"
#include "plugins/guitaramp/dsp/AmpSmoothedCoefs.h"
#include "plugins/guitaramp/dsp/AmpSmoother.h"
#include "plugins/guitaramp/dsp/AmpStages.h"
#include "plugins/guitaramp/dsp/CabinetDelay.h"

#include <array>
#include <cstdint>
#include <vector>

namespace AmpDsp {

// The crunch's gain network at a pot position (0..1) in Normal or Bright: the two first-order
// sections of its ladders and the second tube's two integrator rates, which it sets too.
struct CrunchGainNetwork
{
    FirstOrderCoefs section1;
    FirstOrderCoefs section2;
    CoefPair tubeRates; // the second tube's k and k2
};
CrunchGainNetwork crunchGainNetwork(double fs, double position, bool bright);

// The crunch's presence network at a control position (0..1): direct and feedback gains, the
// feedback low-pass and the push-pull bias rate, each limited to -1..1.
PresenceCoefs crunchPresence(double fs, double position);

} // namespace AmpDsp

// Called by its plug-in core only, on the host's processing thread; it creates no threads and
// takes no locks. Only setSampleRate allocates (the cabinet delay line), and not when the line's
// length stays the same.
class VstVintoraCrunch
{
public:
    static constexpr int32_t kParameterCount = 12;
    enum Parameter : int32_t
    {
        kType = 0, // 0 Normal, 1 Bright
        kGain,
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

    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kOutputGain,
        kGain1 = 2, // b0, b0 + b1, pole - 1 of the first gain ladder
        kGain2 = kGain1 + AmpDsp::kLadderValueCount,
        kToneStack = kGain2 + AmpDsp::kLadderValueCount, // ts0 .. shelfMix
        kPresenceDirect = kToneStack + AmpDsp::kToneStackValueCount,
        kPresenceFeedback,
        kSmootherCount,
    };

    // Every state variable of the signal path, cleared by each rate change.
    struct SignalState
    {
        double preampTube = 0.0;
        double preampOut = 0.0; // one sample of delay
        double gain1 = 0.0;
        double gain2 = 0.0;
        double secondTube = 0.0;
        double tubeOut = 0.0; // one sample of delay
        AmpDsp::ToneStackState toneStack;
        double highPass = 0.0;
        double pushPull0 = 0.0;
        double pushPull1 = 0.0;
        double sag = 0.0;
        double feedback = 0.0;
        double dcBlock = 0.0;
        AmpDsp::SagCompressorState compressor;
        AmpDsp::SpeakerState speaker;
    };

    VstVintoraCrunch();
    virtual ~VstVintoraCrunch() = default;

    VstVintoraCrunch(const VstVintoraCrunch&) = delete;
    VstVintoraCrunch& operator=(const VstVintoraCrunch&) = delete;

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
    int32_t process(float** in, float** out, int32_t frames, int32_t last)
    {
        return process(in, out, frames, last, last);
    }
    // Reads channels 0 and lastIn, writes channels 0 and lastOut (see runAmpBlock).
    int32_t process(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut);
    int32_t processSilent(float** in, float** out, int32_t frames, int32_t last)
    {
        return processSilent(in, out, frames, last, last);
    }
    // For blocks flagged silent: passes the channel sum through; each meter keeps its own slot.
    int32_t processSilent(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut);

    // Linear levels after the last block: input left, input right, output left, output right.
    float meterValue(int32_t channel) const { return meters_.value(channel); }

    double sampleRate() const { return sampleRate_; }
    uint16_t parameter(int32_t index) const { return parameters_[static_cast<size_t>(index)]; }
    bool smoothingActive() const { return smoothing_; }
    const AmpDsp::Smoother& smoother(int32_t index) const { return smoothers_[static_cast<size_t>(index)]; }
    const AmpDsp::CabinetBlock& cabinet() const { return cabinet_; }
    const AmpDsp::CabinetDelay& cabinetDelay() const { return delay_; }
    const AmpDsp::PowerTubeRecord& secondTube() const { return secondTube_; }
    const AmpDsp::PushPullRecordB& pushPull() const { return pushPull_; }
    double inputTrim() const { return inputTrim_; }
    const SignalState& signalState() const { return state_; }
    // Appends every value the signal path keeps from one sample to the next, the delay line
    // included. For inspection; it allocates.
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
    void designFixedStages(double fs);
    void updateEngineParameter(double fs, int32_t index);
    double& target(int32_t index) { return smoothers_[static_cast<size_t>(index)].target; }
    double current(int32_t index) const { return smoothers_[static_cast<size_t>(index)].current; }

    double sampleRate_ = 44100.0;
    std::array<uint16_t, kParameterCount> parameters_{};
    bool smoothing_ = false;
    bool chunked_ = true;

    // Fixed stages.
    double inputTrim_ = 0.0;
    double outputTrim_ = 0.0;
    AmpDsp::PreampTubeRecord preampTube_;
    double highPassRate_ = 0.0;
    double sagRate_ = 0.0;
    AmpDsp::CoefPair dcBlock_;
    AmpDsp::PowerTubeRecord secondTube_; // k and k2 follow GAIN and TYPE
    AmpDsp::PushPullRecordB pushPull_;   // rate follows PRESENCE
    AmpDsp::SagCompressorRecord compressor_;

    // Moved by the controls.
    std::array<AmpDsp::Smoother, kSmootherCount> smoothers_{};
    AmpDsp::ToneStackCoefs toneStack_;
    double feedbackLp_ = 0.0;
    AmpDsp::CabinetBlock cabinet_;

    SignalState state_;
    AmpDsp::CabinetDelay delay_;
    AmpDsp::AmpNoise noise_;
    AmpDsp::AmpMeters meters_;
};
