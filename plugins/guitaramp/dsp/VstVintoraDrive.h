// The signal engine of the drive amp model: a preamp at the host rate, a power stage with three
// tubes, tone stack, voicing shelves and a push-pull pair run at twice the rate up to 48 kHz, and
// a speaker cabinet. Six amp types choose the gain network, the voicing table, a third filter
// section, the treble capacitor and two corner frequencies. Double precision inside, 32-bit float
// buffers outside.
#pragma once

#include "plugins/guitaramp/dsp/AmpEngine.h"
#include "plugins/guitaramp/dsp/AmpStages.h"
#include "plugins/guitaramp/dsp/Oversampling.h"

#include <cstdint>
#include <vector>

namespace AmpDsp {

// The flags of an amp type: its gain network (0, 1), voicing (2, 3), presence form (0, 1) and
// third section (0, 1).
struct DriveAmpType
{
    int16_t gainNetwork;
    int16_t voicing;
    int16_t presenceForm;
    int16_t third;
};
inline constexpr int32_t kDriveAmpTypeCount = 6;
extern const DriveAmpType kDriveAmpTypes[kDriveAmpTypeCount];

// The two voicing shelves at the oversampled rate for TREBLE and PRESENCE positions (0..1),
// read from the voicing tables (variant B for voicing 3 with presence form 0).
struct DriveVoicingSections
{
    FirstOrderCoefs section1;
    FirstOrderCoefs section2;
};
DriveVoicingSections driveVoicing(double fs, double treble, double presence, int32_t voicing,
                                  int32_t presenceForm, int32_t third);

struct DriveLayout
{
    static constexpr int32_t kParameterCount = 13;
    enum Parameter : int32_t
    {
        kAmpType = 0, // 0 Raw1, 1 Raw2, 2 Vintage1, 3 Vintage2, 4 Modern1, 5 Modern2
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
    static constexpr uint16_t kDefaults[kParameterCount] = {0, 50, 50, 50, 50, 50, 0, 64, 6, 2, 0, 64, 64};

    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kOutputGain,
        kMasterGain,
        kGain1, // b0, b0 + b1, pole - 1 of each ladder
        kGain2 = kGain1 + kLadderValueCount,
        kVoicing1 = kGain2 + kLadderValueCount,
        kVoicing2 = kVoicing1 + kLadderValueCount,
        kThird = kVoicing2 + kLadderValueCount,
        kToneStack = kThird + kLadderValueCount, // ts0 .. shelfMix
        kSmootherCount = kToneStack + kToneStackValueCount,
    };

    static constexpr bool kOversampled = true;
    // A silent block shows the inputs' levels in the output slots.
    static constexpr bool kSilentInputsInOutputSlots = true;
};

} // namespace AmpDsp

class VstVintoraDrive : public AmpDsp::AmpEngine<VstVintoraDrive, AmpDsp::DriveLayout>
{
public:
    // Every state variable of the signal path, cleared by each rate change.
    struct SignalState
    {
        double preampTube = 0.0;
        double preampHighPass = 0.0;
        double gain1 = 0.0;
        double gain2 = 0.0;
        double ladderOut = 0.0; // one sample of delay
        double preampLowPass = 0.0;
        double previousPreamp = 0.0;
        double tube2 = 0.0;
        double lowPass1 = 0.0;
        double powerHighPass = 0.0;
        double powerDelay = 0.0; // one sample of delay
        double lowPass2 = 0.0;
        double tube3 = 0.0;
        AmpDsp::ToneStackState toneStack;
        double voicing1 = 0.0;
        double voicing2 = 0.0;
        double third = 0.0;
        double finalHighPass = 0.0;
        double pushPullDelay = 0.0; // one sample of delay
        double pushPull0 = 0.0;
        double pushPull1 = 0.0;
        AmpDsp::OversamplingHistory history;
        AmpDsp::SpeakerState speaker;
    };

    VstVintoraDrive();

    const AmpDsp::ToneStackCoefs& toneStack() const { return toneStack_; }
    double finalHighPassRate() const { return finalHighPass_; }
    const AmpDsp::PushPullRecord& pushPull() const { return pushPull_; }
    double inputTrim() const { return inputTrim_; }
    const SignalState& signalState() const { return state_; }
    // Appends every value the signal path keeps from one sample to the next: the states, the
    // oversampling history and the cabinet delay line. For inspection; it allocates.
    void collectStateValues(std::vector<double>& values) const;
    // The chain over a chunk of at most kChunk samples, on the coefficients as they stand.
    void renderChunk(const double* x, double* y, int32_t count);
    // The same over at most kGlideChunk samples on the values of the glide, by sample.
    void renderGlidingChunk(const double* x, double* y, int32_t count);

private:
    friend class AmpDsp::AmpEngine<VstVintoraDrive, AmpDsp::DriveLayout>;

    void designFixedStages(double fs);
    void updateEngineParameter(double fs, int32_t index);
    // The chain over a chunk, on the values of a standing or a gliding chunk; inlined into the
    // entry points, so each of their builds for a processor gets its own.
    template <typename Values>
    LX62_AMP_INLINE void render(const Values& values, const double* x, double* y, int32_t count);
    // Everything the amp type and the GAIN, tone and PRESENCE controls set.
    void designVoicing(double fs);

    // Fixed stages.
    double inputTrim_ = 0.0;
    double outputTrim_ = 0.0;
    AmpDsp::PreampTubeRecord tube1_;
    AmpDsp::PreampTubeRecord tube2_;
    AmpDsp::PreampTubeRecord tube3_;
    AmpDsp::PushPullRecord pushPull_; // rate follows the amp type
    double preampHighPass_ = 0.0;
    double preampLowPass_ = 0.0;
    double clipGain_ = 0.0;
    double clipLevel_ = 0.0;
    double lowPass1_ = 0.0;
    double powerHighPass_ = 0.0;
    double lowPass2_ = 0.0;
    double taps_[AmpDsp::kOversamplingTapCount] = {};

    // Moved by the controls, not smoothed.
    double finalHighPass_ = 0.0;

    SignalState state_;
};
