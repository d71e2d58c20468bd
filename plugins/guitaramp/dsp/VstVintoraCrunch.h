// The signal engine of the crunch amp model: one preamp tube, a gain network with a Normal/Bright
// switch, a second tube with a two-rate grid integrator, tone stack, a push-pull pair whose bias
// follows its own supply sag, a DC blocker, a sag compressor and a speaker cabinet, all at the
// host rate. Double precision inside, 32-bit float buffers outside.
#pragma once

#include "plugins/guitaramp/dsp/AmpEngine.h"
#include "plugins/guitaramp/dsp/AmpStages.h"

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

struct CrunchLayout
{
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
    static constexpr uint16_t kDefaults[kParameterCount] = {0, 50, 50, 50, 50, 0, 64, 4, 2, 0, 64, 64};

    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kOutputGain,
        kGain1 = 2, // b0, b0 + b1, pole - 1 of the first gain ladder
        kGain2 = kGain1 + kLadderValueCount,
        kToneStack = kGain2 + kLadderValueCount, // ts0 .. shelfMix
        kPresenceDirect = kToneStack + kToneStackValueCount,
        kPresenceFeedback,
        kSmootherCount,
    };

    static constexpr bool kOversampled = false;
    // A silent block leaves each meter its own slot.
    static constexpr bool kSilentInputsInOutputSlots = false;
};

} // namespace AmpDsp

class VstVintoraCrunch : public AmpDsp::AmpEngine<VstVintoraCrunch, AmpDsp::CrunchLayout>
{
public:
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

    const AmpDsp::PowerTubeRecord& secondTube() const { return secondTube_; }
    const AmpDsp::PushPullRecordB& pushPull() const { return pushPull_; }
    double inputTrim() const { return inputTrim_; }
    const SignalState& signalState() const { return state_; }
    // Appends every value the signal path keeps from one sample to the next, the delay line
    // included. For inspection; it allocates.
    void collectStateValues(std::vector<double>& values) const;
    // The chain over a chunk of at most kChunk samples, on the coefficients as they stand.
    void renderChunk(const double* x, double* y, int32_t count);
    // The same over at most kGlideChunk samples on the values of the glide, by sample.
    void renderGlidingChunk(const double* x, double* y, int32_t count);

private:
    friend class AmpDsp::AmpEngine<VstVintoraCrunch, AmpDsp::CrunchLayout>;

    void designFixedStages(double fs);
    void updateEngineParameter(double fs, int32_t index);
    // The chain over a chunk, on the values of a standing or a gliding chunk; inlined into the
    // entry points, so each of their builds for a processor gets its own.
    template <typename Values>
    LX62_AMP_INLINE void render(const Values& values, const double* x, double* y, int32_t count);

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

    // Moved by the controls, not smoothed.
    double feedbackLp_ = 0.0;

    SignalState state_;
};
