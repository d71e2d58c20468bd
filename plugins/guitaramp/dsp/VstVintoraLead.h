// The signal engine of the lead amp model: a high-gain preamp, a power amp with tone stack,
// presence feedback and a push-pull output pair (run at twice the rate up to 48 kHz), and a
// speaker cabinet. Double precision inside, 32-bit float buffers outside.
#pragma once

#include "plugins/guitaramp/dsp/AmpEngine.h"
#include "plugins/guitaramp/dsp/AmpStages.h"
#include "plugins/guitaramp/dsp/Oversampling.h"

#include <cstdint>
#include <vector>

namespace AmpDsp {

struct LeadLayout
{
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
    static constexpr uint16_t kDefaults[kParameterCount] = {0, 50, 50, 50, 50, 50, 0, 64, 1, 2, 0, 64, 64};

    // Every coefficient a control moves glides through one of these.
    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kMasterGain,
        kOutputGain,
        kTubeWeight,
        kDryWeight,
        kDcWeight,
        kGain1, // b0, b0 + b1, pole - 1 of each ladder
        kGain2 = kGain1 + kLadderValueCount,
        kToneStack = kGain2 + kLadderValueCount, // ts0 .. shelfMix
        kPresenceDirect = kToneStack + kToneStackValueCount,
        kPresenceFeedback,
        kSmootherCount,
    };

    static constexpr bool kOversampled = true;
    // A silent block shows the inputs' levels in the output slots.
    static constexpr bool kSilentInputsInOutputSlots = true;
};

} // namespace AmpDsp

class VstVintoraLead : public AmpDsp::AmpEngine<VstVintoraLead, AmpDsp::LeadLayout>
{
public:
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

    VstVintoraLead();

    const SignalState& signalState() const { return state_; }
    // Appends every value the signal path keeps from one sample to the next: the states, the
    // oversampling history and the cabinet delay line. For inspection; it allocates.
    void collectStateValues(std::vector<double>& values) const;
    // The chain over a chunk of at most kChunk samples, on the coefficients as they stand.
    void renderChunk(const double* x, double* y, int32_t count);
    // The same over at most kGlideChunk samples on the values of the glide, by sample.
    void renderGlidingChunk(const double* x, double* y, int32_t count);

private:
    friend class AmpDsp::AmpEngine<VstVintoraLead, AmpDsp::LeadLayout>;

    void designFixedStages(double fs);
    void updateEngineParameter(double fs, int32_t index);
    // The chain over a chunk, on the values of a standing or a gliding chunk; inlined into the
    // entry points, so each of their builds for a processor gets its own.
    template <typename Values>
    LX62_AMP_INLINE void render(const Values& values, const double* x, double* y, int32_t count);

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

    // Moved by the controls, not smoothed.
    double feedbackLp_ = 0.0;

    SignalState state_;
};
