// The signal engine of the clean amp model: an input stage with a switchable distortion path, tone
// stack, VOLUME/PRESENCE network, output stage with soft clipping, speaker cabinet and a
// chorus/vibrato on a modulated delay line mixed with the dry signal by BLEND, all at the host
// rate. Double precision inside, 32-bit float buffers outside.
#pragma once

#include "plugins/guitaramp/dsp/AmpEngine.h"
#include "plugins/guitaramp/dsp/AmpStages.h"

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

struct CleanLayout
{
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
    static constexpr uint16_t kDefaults[kParameterCount] = {50, 0,  50, 50, 50, 0, 64, 0,
                                                            0,  75, 50, 8,  2,  0, 64, 64};

    enum SmootherIndex : int32_t
    {
        kBypassMix = 0,
        kOutputGain,
        kVolumeGain,
        kVolumeLadder, // b0, b0 + b1, pole - 1
        kPreGain = kVolumeLadder + kLadderValueCount,
        kPostGain,
        kDistortionMix,
        kToneStack, // ts0 .. shelfMix
        kDryGain = kToneStack + kToneStackValueCount,
        kWetGain,
        kChorusOffset,
        kChorusDepth,
        kLfoSpeed,
        kDelaySmoothing,
        kSmootherCount,
    };

    static constexpr bool kOversampled = false;
    // A silent block leaves each meter its own slot.
    static constexpr bool kSilentInputsInOutputSlots = false;
};

} // namespace AmpDsp

// Only setSampleRate allocates: the cabinet delay line and the chorus line.
class VstVintoraClean : public AmpDsp::AmpEngine<VstVintoraClean, AmpDsp::CleanLayout>
{
public:
    enum ChorusMode : int32_t
    {
        kChorusOn = 0,
        kChorusOff = 1,
        kVibrato = 2,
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

    const AmpDsp::CleanDistortion& distortion() const { return distortion_; }
    const AmpDsp::CabinetDelay& chorusLine() const { return chorusLine_; }
    int32_t chorusBaseDelay() const { return chorusBaseDelay_; }
    double inputTrim() const { return inputTrim_; }
    const SignalState& signalState() const { return state_; }
    // Appends every value the signal path keeps from one sample to the next, both delay lines
    // included. For inspection; it allocates.
    void collectStateValues(std::vector<double>& values) const;
    // The chain over a chunk of at most kChunk samples, on the coefficients as they stand.
    void renderChunk(const double* x, double* y, int32_t count);
    // The same over at most kGlideChunk samples on the values of the glide, by sample.
    void renderGlidingChunk(const double* x, double* y, int32_t count);

private:
    friend class AmpDsp::AmpEngine<VstVintoraClean, AmpDsp::CleanLayout>;

    void designFixedStages(double fs);
    void updateEngineParameter(double fs, int32_t index);
    // The chain over a chunk, on the values of a standing or a gliding chunk; inlined into the
    // entry points, so each of their builds for a processor gets its own.
    template <typename Values>
    LX62_AMP_INLINE void render(const Values& values, const double* x, double* y, int32_t count);
    void designChorus(double fs);
    void designMix();
    int32_t chorusMode() const;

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

    // Moved by the controls, not smoothed.
    AmpDsp::CleanDistortion distortion_;

    SignalState state_;
    AmpDsp::CabinetDelay chorusLine_;
};
