#include "plugins/guitaramp/dsp/AmpEngineIo.h"

namespace AmpDsp {
namespace {

// The silent path lets a meter pair fall only while one of them still shows this much.
constexpr float kSilentMeterFloor = 0.00048828125f;
// A meter hold this small (-400 dB) is cleared, so that its decay never reaches the denormals.
constexpr double kSmallestHold = 1e-20;

} // namespace

AmpMeters::AmpMeters()
    : meters_{CLevelMeter(44100.0), CLevelMeter(44100.0), CLevelMeter(44100.0), CLevelMeter(44100.0)}
{
}

void AmpMeters::reset()
{
    for (CLevelMeter& m : meters_) {
        m.reset();
    }
}

void AmpMeters::takeBlockPeaks(const double (&peaks)[4])
{
    for (size_t c = 0; c < meters_.size(); ++c) {
        // A one-sample block of the peak completes the meter's block exactly as the whole one.
        meters_[c].beginBlock(1);
        meters_[c].process(peaks[c]);
    }
    clearTinyHolds();
    for (size_t c = 0; c < meters_.size(); ++c) {
        values_[c] = toOutput(meters_[c].output());
    }
}

void AmpMeters::silentBlock(int32_t frames, bool inputsInOutputSlots)
{
    for (CLevelMeter& m : meters_) {
        m.beginBlock(frames);
    }
    for (int32_t side = 0; side < 2; ++side) {
        CLevelMeter& input = meters_[static_cast<size_t>(kMeterInputLeft + side)];
        CLevelMeter& output = meters_[static_cast<size_t>(kMeterOutputLeft + side)];
        if (values_[static_cast<size_t>(kMeterInputLeft + side)] >= kSilentMeterFloor ||
            values_[static_cast<size_t>(kMeterOutputLeft + side)] >= kSilentMeterFloor) {
            for (int32_t i = 0; i < frames; ++i) {
                input.process(0.0);
                output.process(0.0);
            }
        }
    }
    clearTinyHolds();
    for (size_t c = 0; c < meters_.size(); ++c) {
        values_[c] = toOutput(meters_[c].output());
    }
    if (inputsInOutputSlots) {
        values_[kMeterOutputLeft] = values_[kMeterInputLeft];
        values_[kMeterOutputRight] = values_[kMeterInputRight];
    }
}

void AmpMeters::clearTinyHolds()
{
    for (CLevelMeter& m : meters_) {
        if (m.held() < kSmallestHold) {
            m.reset();
        }
    }
}

void runSilentAmpBlock(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut,
                       AmpMeters& meters, bool inputsInOutputSlots)
{
    meters.silentBlock(frames, inputsInOutputSlots);
    const float* inL = in[0];
    const float* inR = in[lastIn];
    float* outL = out[0];
    float* outR = out[lastOut];
    for (int32_t i = 0; i < frames; ++i) {
        const float s = toOutput(inputSample(inL[i]) + inputSample(inR[i]));
        outL[i] = s;
        outR[i] = s;
    }
}

} // namespace AmpDsp
