// The signal engine of the drive amp model: a preamp at the host rate, a power stage with three
// tubes, tone stack, voicing shelves and a push-pull pair run at twice the rate up to 48 kHz, and
// a speaker cabinet. Six amp types choose the gain network, the voicing table, a third filter
// section, the treble capacitor and two corner frequencies. Double precision inside, 32-bit float
// buffers outside.
#pragma once

#include "plugins/guitaramp/dsp/AmpCabinet.h"
#include "plugins/guitaramp/dsp/AmpEngineIo.h"
#include "plugins/guitaramp/dsp/AmpNoise.h"
#include "plugins/guitaramp/dsp/AmpSmoothedCoefs.h"
#include "plugins/guitaramp/dsp/AmpSmoother.h"
#include "plugins/guitaramp/dsp/AmpStages.h"
#include "plugins/guitaramp/dsp/CabinetDelay.h"
#include "plugins/guitaramp/dsp/Oversampling.h"

#include <array>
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

} // namespace AmpDsp

// Called by its plug-in core only, on the host's processing thread; it creates no threads and
// takes no locks. Only setSampleRate allocates (the cabinet delay line), and not when the line's
// length stays the same.
class VstVintoraDrive
{
public:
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

    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kOutputGain,
        kMasterGain,
        kGain1, // b0, b0 + b1, pole - 1 of each ladder
        kGain2 = kGain1 + AmpDsp::kLadderValueCount,
        kVoicing1 = kGain2 + AmpDsp::kLadderValueCount,
        kVoicing2 = kVoicing1 + AmpDsp::kLadderValueCount,
        kThird = kVoicing2 + AmpDsp::kLadderValueCount,
        kToneStack = kThird + AmpDsp::kLadderValueCount, // ts0 .. shelfMix
        kSmootherCount = kToneStack + AmpDsp::kToneStackValueCount,
    };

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
    virtual ~VstVintoraDrive() = default;

    VstVintoraDrive(const VstVintoraDrive&) = delete;
    VstVintoraDrive& operator=(const VstVintoraDrive&) = delete;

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
    // For blocks flagged silent: passes the channel sum through; the output slots show the inputs.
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
    const AmpDsp::ToneStackCoefs& toneStack() const { return toneStack_; }
    double finalHighPassRate() const { return finalHighPass_; }
    const AmpDsp::PushPullRecord& pushPull() const { return pushPull_; }
    double inputTrim() const { return inputTrim_; }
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
    // Everything the amp type and the GAIN, tone and PRESENCE controls set.
    void designVoicing(double fs);
    double& target(int32_t index) { return smoothers_[static_cast<size_t>(index)].target; }
    double current(int32_t index) const { return smoothers_[static_cast<size_t>(index)].current; }

    double sampleRate_ = 44100.0;
    double factor_ = 1.0;
    std::array<uint16_t, kParameterCount> parameters_{};
    bool smoothing_ = false;
    bool chunked_ = true;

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

    // Moved by the controls.
    std::array<AmpDsp::Smoother, kSmootherCount> smoothers_{};
    AmpDsp::ToneStackCoefs toneStack_;
    double finalHighPass_ = 0.0;
    AmpDsp::CabinetBlock cabinet_;

    SignalState state_;
    AmpDsp::CabinetDelay delay_;
    AmpDsp::AmpNoise noise_;
    AmpDsp::AmpMeters meters_;
};
