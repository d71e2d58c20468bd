// The signal engine of the clean amp model: an input stage with a switchable distortion path, tone
// stack, VOLUME/PRESENCE network, output stage with soft clipping, speaker cabinet and a
// chorus/vibrato on a modulated delay line mixed with the dry signal by BLEND, all at the host
// rate. Double precision inside, 32-bit float buffers outside.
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

// The LFO's step per sample: the chorus's fixed rate for b < 0, else the vibrato's at the speed
// pot's taper position b (0..1).
double lfoIncrement(double fs, double b);

// The distortion path at DISTORTION c (0..1), interpolated between the five rows of its table.
struct CleanDistortion
{
    double preGain = 0.0;  // target
    double postGain = 0.0; // target
    double mix = 0.0;      // target: 0 undistorted, -1 distorted
    CoefPair shelf;
    InputFilterCoefs inputFilter;
    double sagGain = 0.0;
    double drive = 0.0;
    double feedback = 0.0;
    double threshold = 0.0;
    double scale = 0.0;
};
CleanDistortion cleanDistortion(double fs, double c);

} // namespace AmpDsp

// Called by its plug-in core only, on the host's processing thread; it creates no threads and
// takes no locks. Only setSampleRate allocates (the cabinet and chorus delay lines), and not when
// their lengths stay the same.
class VstVintoraClean
{
public:
    static constexpr int32_t kParameterCount = 16;
    enum Parameter : int32_t
    {
        kVolume = 0,
        kDistortion,
        kTreble,
        kMiddle,
        kBass,
        kPresence,
        kOutput, // 0..127
        kBlend,
        kChorus, // 0 Cho, 1 Off, 2 Vib
        kSpeed,
        kDepth,
        kCabinetSelection,
        kResonanceAmount,
        kCabinetVariant,
        kInputTrim,
        kOutputTrim,
    };

    enum ChorusMode : int32_t
    {
        kChorusOn = 0,
        kChorusOff = 1,
        kVibrato = 2,
    };

    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kOutputGain,
        kVolumeGain,
        kVolumeLadder, // b0, b0 + b1, pole - 1
        kPreGain = kVolumeLadder + AmpDsp::kLadderValueCount,
        kPostGain,
        kDistortionMix,
        kToneStack, // ts0 .. shelfMix
        kDryGain = kToneStack + AmpDsp::kToneStackValueCount,
        kWetGain,
        kChorusOffset,
        kChorusDepth,
        kLfoSpeed,
        kDelaySmoothing,
        kSmootherCount,
    };

    struct ChorusState
    {
        double lfo = 0.0;
        double mod = 0.0;
        double dir = 0.0;
        double cmp = 0.0;
        double x1 = 0.0; // low-pass history
        double x2 = 0.0;
        double y1 = 0.0;
        double y2 = 0.0;
        double highPass = 0.0;
    };

    // Every state variable of the signal path, cleared by each rate change.
    struct SignalState
    {
        double dcBlock = 0.0;
        double shelf = 0.0;
        double distortionInput = 0.0;
        double distortionDelay = 0.0; // one sample of delay
        double sag = 0.0;
        double distortionOutput = 0.0;
        AmpDsp::ToneStackState toneStack;
        double volume = 0.0;
        double postVolume = 0.0;
        double outputHighPass = 0.0;
        double clipHighPass1 = 0.0;
        double clipHighPass2 = 0.0;
        AmpDsp::SpeakerState speaker;
        ChorusState chorus;
    };

    VstVintoraClean();
    virtual ~VstVintoraClean() = default;

    VstVintoraClean(const VstVintoraClean&) = delete;
    VstVintoraClean& operator=(const VstVintoraClean&) = delete;

    int32_t reset();
    // 0 processed, 1 dry.
    int32_t setBypassMix(double mix);
    int32_t setSmoothingActive(bool on);
    // Stores the value and re-designs what depends on it; indices past the table are ignored.
    int32_t setParameter(int32_t index, int32_t value);
    // Clears the signal state, sizes the delay lines, designs every stage and snaps every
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
    const AmpDsp::CleanDistortion& distortion() const { return distortion_; }
    const AmpDsp::CabinetBlock& cabinet() const { return cabinet_; }
    const AmpDsp::CabinetDelay& cabinetDelay() const { return delay_; }
    const AmpDsp::CabinetDelay& chorusLine() const { return chorusLine_; }
    int32_t chorusBaseDelay() const { return chorusBaseDelay_; }
    double inputTrim() const { return inputTrim_; }
    const SignalState& signalState() const { return state_; }
    // Appends every value the signal path keeps from one sample to the next, both delay lines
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
    void designChorus(double fs);
    void designMix();
    int32_t chorusMode() const;
    double& target(int32_t index) { return smoothers_[static_cast<size_t>(index)].target; }
    double current(int32_t index) const { return smoothers_[static_cast<size_t>(index)].current; }

    double sampleRate_ = 44100.0;
    std::array<uint16_t, kParameterCount> parameters_{};
    bool smoothing_ = false;
    bool chunked_ = true;

    // Fixed stages.
    double inputTrim_ = 0.0;
    AmpDsp::CoefPair dcBlock_;
    double sagRate_ = 0.0;
    AmpDsp::InputFilterCoefs distortionOutput_;
    AmpDsp::InputFilterCoefs postVolume_;
    double outputHighPass_ = 0.0;
    double clipHighPass_ = 0.0;
    double chorusShape_ = 0.0;
    double comparatorRate_ = 0.0;
    AmpDsp::BiquadCoefs chorusLowPass_; // stored halved
    double chorusHighPass_ = 0.0;
    int32_t chorusBaseDelay_ = 0;

    // Moved by the controls.
    std::array<AmpDsp::Smoother, kSmootherCount> smoothers_{};
    AmpDsp::ToneStackCoefs toneStack_;
    AmpDsp::CleanDistortion distortion_;
    AmpDsp::CabinetBlock cabinet_;

    SignalState state_;
    AmpDsp::CabinetDelay delay_;
    AmpDsp::CabinetDelay chorusLine_;
    AmpDsp::AmpNoise noise_;
    AmpDsp::AmpMeters meters_;
};
