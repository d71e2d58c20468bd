#include "plugins/reverb/dsp/CSReverb.h"

#include "framework/core/dsp/CLevelMeter.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/parameters/Truncate.h"
#include "plugins/reverb/dsp/CEmuSReverb.h"
#include "plugins/reverb/dsp/CFxSReverb.h"
#include "plugins/reverb/dsp/ReverbClones.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Added to each cross-fade step so the position lands exactly on its target.
constexpr double kCrossfadeNudge = 1.2e-7;

// What a readout index shows: a coefficient (doubled or not) or the length between two address
// registers.
struct Readout
{
    enum Kind : uint8_t
    {
        kCoefficient,
        kPlainCoefficient,
        kLength,
    };
    Kind kind;
    uint16_t first;  // coefficient, or the write address
    uint16_t second; // the read address
};

constexpr Readout kReadouts[32] = {
    {Readout::kCoefficient, 80, 0},  {Readout::kCoefficient, 83, 0},
    {Readout::kLength, 16, 17},      {Readout::kCoefficient, 88, 0},
    {Readout::kCoefficient, 91, 0},  {Readout::kLength, 20, 21},
    {Readout::kCoefficient, 92, 0},  {Readout::kCoefficient, 95, 0},
    {Readout::kLength, 22, 23},      {Readout::kCoefficient, 96, 0},
    {Readout::kCoefficient, 99, 0},  {Readout::kLength, 24, 25},
    {Readout::kCoefficient, 100, 0}, {Readout::kCoefficient, 103, 0},
    {Readout::kLength, 26, 27},      {Readout::kPlainCoefficient, 148, 0},
    {Readout::kCoefficient, 84, 0},  {Readout::kCoefficient, 87, 0},
    {Readout::kLength, 18, 19},      {Readout::kCoefficient, 104, 0},
    {Readout::kCoefficient, 107, 0}, {Readout::kLength, 28, 29},
    {Readout::kCoefficient, 108, 0}, {Readout::kCoefficient, 111, 0},
    {Readout::kLength, 30, 31},      {Readout::kCoefficient, 112, 0},
    {Readout::kCoefficient, 115, 0}, {Readout::kLength, 32, 33},
    {Readout::kCoefficient, 116, 0}, {Readout::kCoefficient, 119, 0},
    {Readout::kLength, 34, 35},      {Readout::kPlainCoefficient, 163, 0},
};

double largerMagnitude(double peak, float y)
{
    const double m = std::fabs(static_cast<double>(y));
    return m > peak ? m : peak;
}

// Four frames of one host channel, and two frames of both sides of a work buffer.
using ChannelFloats = float __attribute__((vector_size(16)));
using FramePairs = double __attribute__((vector_size(32)));
using ChannelBits = uint32_t __attribute__((vector_size(16)));

// Both sides of the interleaved work buffer from the host channels, silence for a missing one.
LX62_REVERB_CLONES void fillWork(double* interleaved, const float* left, const float* right, int32_t n)
{
    int32_t i = 0;
    if (left != nullptr && right != nullptr) {
        for (; i + 4 <= n; i += 4) {
            ChannelFloats l;
            ChannelFloats r;
            std::memcpy(&l, left + i, sizeof l);
            std::memcpy(&r, right + i, sizeof r);
            const FramePairs first =
                __builtin_convertvector(__builtin_shufflevector(l, r, 0, 4, 1, 5), FramePairs);
            const FramePairs second =
                __builtin_convertvector(__builtin_shufflevector(l, r, 2, 6, 3, 7), FramePairs);
            std::memcpy(interleaved + 2 * i, &first, sizeof first);
            std::memcpy(interleaved + 2 * i + 4, &second, sizeof second);
        }
    }
    for (; i < n; ++i) {
        interleaved[2 * i] = left != nullptr ? left[i] : 0.0;
        interleaved[2 * i + 1] = right != nullptr ? right[i] : 0.0;
    }
}

// Frames from..n of both sides at a settled cross-fade position into the host channels (either may
// be null); keeps the running peak of each side. The largest magnitude is the same whatever the
// order the frames are compared in, and the same compared as floats as widened to doubles.
LX62_REVERB_CLONES void mixSteady(const double* wet, const double* dry, double position, float* left,
                                  float* right, int32_t from, int32_t n, double peaks[2])
{
    const double keep = 1.0 - position;
    int32_t i = from;
    if (left != nullptr && right != nullptr) {
        // The peak kept in floats, exact for the frames' float magnitudes and one register in every
        // form (as doubles, the SSE2 form compared them one at a time through the stack).
        ChannelFloats peak = {0.0f, 0.0f, 0.0f, 0.0f};
        constexpr uint32_t kMagnitude = ~(uint32_t{1} << 31);
        for (; i + 4 <= n; i += 4) {
            ChannelFloats y[2];
            for (int32_t h = 0; h < 2; ++h) {
                // One vector at a time: two copied at once go through the stack in the AVX2 form.
                FramePairs w;
                FramePairs d;
                std::memcpy(&w, wet + 2 * i + 4 * h, sizeof w);
                std::memcpy(&d, dry + 2 * i + 4 * h, sizeof d);
                y[h] = __builtin_convertvector(keep * w + position * d, ChannelFloats);
                const ChannelFloats m =
                    reinterpret_cast<ChannelFloats>(reinterpret_cast<ChannelBits>(y[h]) & kMagnitude);
                peak = m > peak ? m : peak;
            }
            const ChannelFloats l = __builtin_shufflevector(y[0], y[1], 0, 2, 4, 6);
            const ChannelFloats r = __builtin_shufflevector(y[0], y[1], 1, 3, 5, 7);
            std::memcpy(left + i, &l, sizeof l);
            std::memcpy(right + i, &r, sizeof r);
        }
        for (int32_t lane = 0; lane < 4; ++lane) {
            double& side = peaks[lane % 2];
            side = peak[lane] > side ? peak[lane] : side;
        }
    }
    for (; i < n; ++i) {
        if (left != nullptr) {
            const float v = static_cast<float>(keep * wet[2 * i] + position * dry[2 * i]);
            left[i] = v;
            peaks[0] = largerMagnitude(peaks[0], v);
        }
        if (right != nullptr) {
            const float v = static_cast<float>(keep * wet[2 * i + 1] + position * dry[2 * i + 1]);
            right[i] = v;
            peaks[1] = largerMagnitude(peaks[1], v);
        }
    }
}

// A block of the meter: one sample with the block's peak, or none when the side produced nothing.
void closeMeterBlock(CLevelMeter& meter, bool produced, double peak)
{
    meter.beginBlock(produced ? 1 : 0);
    if (produced) {
        meter.process(peak);
    }
}

int32_t coefficientReadout(double value)
{
    return truncateToInt32(std::clamp(value, -1.0, 1.0) * 1000.0 + 1000.0);
}

} // namespace

CSReverb::CSReverb(ZEffect* effect, int16_t type)
    : ZOldPluginCore(effect), emulation_(std::make_unique<CEmuSReverb>(CFxSReverb::addressedWords(type))),
      layer_(std::make_unique<CFxSReverb>(emulation_.get(), type)),
      meterLeft_(std::make_unique<CLevelMeter>(44100.0)), meterRight_(std::make_unique<CLevelMeter>(44100.0))
{
    allocateBuffers(kInitialCapacity);
    CSReverb::setSampleRateOld(44100.0);
}

CSReverb::~CSReverb() = default;

int32_t CSReverb::process(ZProcessData* data)
{
    if (data == nullptr || data->sampleSize != kZSample32) {
        return kFailed;
    }
    if (data->processMode == kZProcessOffline) {
        applyParameterChanges(data->parameterChanges);
    }
    const int32_t frames = std::max(data->frameCount, 0);
    const int32_t inputs = data->inputs != nullptr ? data->inputChannelCount : 0;
    const int32_t outputs = data->outputs != nullptr ? data->outputChannelCount : 0;
    const float* inL = inputs >= 1 ? data->inputs[0] : nullptr;
    const float* inR = inputs >= 2 ? data->inputs[inputs - 1] : nullptr;
    float* outL = outputs >= 1 ? data->outputs[0] : nullptr;
    float* outR = inputs >= 2 && outputs >= 2 ? data->outputs[1] : nullptr;
    runBlock(inL, inR, outL, outR, frames);
    // A mono input on a stereo output: the right side repeats the left instead of keeping
    // whatever the host's buffer held.
    if (inputs < 2 && outputs >= 2 && data->outputs[1] != nullptr && frames > 0) {
        if (outL != nullptr) {
            std::memmove(data->outputs[1], outL, static_cast<size_t>(frames) * sizeof(float));
        } else {
            std::memset(data->outputs[1], 0, static_cast<size_t>(frames) * sizeof(float));
        }
    }
    data->silenceFlags = 0;
    return kOk;
}

int32_t CSReverb::processBypassed(ZProcessData* data)
{
    return process(data);
}

void CSReverb::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    const ZEffect* effect = getEffect();
    ZProcessData data{kZProcessRealtime,
                      kZSample32,
                      inputs,
                      outputs,
                      nullptr,
                      effect != nullptr ? effect->getInputChannelCount() : 1,
                      effect != nullptr ? effect->getOutputChannelCount() : 1,
                      0,
                      frames,
                      0,
                      0,
                      nullptr};
    process(&data);
}

void CSReverb::processBlock(float** in, float** out, int32_t frames, int32_t last)
{
    const bool stereo = last == 1;
    runBlock(in != nullptr ? in[0] : nullptr, in != nullptr && stereo ? in[1] : nullptr,
             out != nullptr ? out[0] : nullptr, out != nullptr && stereo ? out[1] : nullptr,
             std::max(frames, 0));
}

void CSReverb::runBlock(const float* inL, const float* inR, float* outL, float* outR, int32_t frames)
{
    const double target = bypassTarget_;
    // The meters keep only the largest magnitude of a block, so each sees one sample carrying
    // the block's peak: the same result as every sample, without a call per sample.
    double peakL = 0.0;
    double peakR = 0.0;
    bool producedL = false;
    bool producedR = false;
    // Blocks longer than the work buffers go through in pieces: nothing allocates here.
    for (int32_t done = 0; done < frames && capacity_ > 0;) {
        const int32_t n = std::min(capacity_, frames - done);
        double* const in = input_.get();
        double* const out = output_.get();
        fillWork(in, inL != nullptr ? inL + done : nullptr, inR != nullptr ? inR + done : nullptr, n);
        layer_->dspProcess(in, out, n);
        int32_t i = 0;
        // Once on its target the position stays there: the step would leave it unchanged.
        for (; i < n && position_ != target; ++i) {
            const double c = (target - position_) * k_;
            position_ = c > 0.0 ? std::min(position_ + c + kCrossfadeNudge, target)
                                : std::max(position_ + c - kCrossfadeNudge, target);
            if (outL != nullptr) {
                const float y = static_cast<float>((1.0 - position_) * out[2 * i] + position_ * in[2 * i]);
                outL[done + i] = y;
                peakL = largerMagnitude(peakL, y);
            }
            if (outR != nullptr) {
                const float y =
                    static_cast<float>((1.0 - position_) * out[2 * i + 1] + position_ * in[2 * i + 1]);
                outR[done + i] = y;
                peakR = largerMagnitude(peakR, y);
            }
        }
        double peaks[2] = {peakL, peakR};
        mixSteady(out, in, position_, outL != nullptr ? outL + done : nullptr,
                  outR != nullptr ? outR + done : nullptr, i, n, peaks);
        peakL = peaks[0];
        peakR = peaks[1];
        producedL = producedL || outL != nullptr;
        producedR = producedR || outR != nullptr;
        done += n;
    }
    closeMeterBlock(*meterLeft_, producedL, peakL);
    closeMeterBlock(*meterRight_, producedR, peakR);
    float deviceMeters[2] = {0.0f, 0.0f};
    emulation_->readMeters(2, deviceMeters);
    if (ZOldEffect* effect = getOldEffect()) {
        effect->pushMeterValue(0, meterValue(meterLeft_->output()));
        effect->pushMeterValue(1, outR != nullptr ? meterValue(meterRight_->output()) : 0.0f);
    }
}

float CSReverb::meterValue(double level)
{
    // Silence (and anything that is not a positive level) shows the bottom of the scale; the
    // logarithm of 0 must never reach the integer conversion.
    if (!(level > 0.0)) {
        return 0.0f;
    }
    const double db = 20.0 * std::log10(level) + 50.0 + 0.025;
    const int32_t v = std::clamp(truncateToInt32(db), 0, 50);
    return static_cast<float>(v) / 50.0f;
}

void CSReverb::setParameterOld(int32_t index, float value)
{
    if (layer_ == nullptr) {
        return;
    }
    if (index >= 0 && index < kBypass) {
        const auto step =
            static_cast<uint16_t>(std::clamp(truncateToInt32(static_cast<double>(value) + 0.5), 0, 65535));
        layer_->setParameter(static_cast<uint8_t>(index), step);
        steps_[index] = step;
    } else if (index == kBypass) {
        // A switch: truncated, not rounded; anything past on counts as on.
        bypassTarget_ = static_cast<int16_t>(std::clamp(truncateToInt32(value), 0, 1));
        steps_[kBypass] = static_cast<uint16_t>(bypassTarget_);
    }
}

void CSReverb::setProgramOld(int32_t program)
{
    if (layer_ == nullptr) {
        return;
    }
    layer_->selectProgram(static_cast<uint8_t>(std::clamp(program, 0, 255)));
    layer_->applyProgram();
}

void CSReverb::setSampleRateOld(double sampleRate)
{
    if (!(sampleRate > 0.0) || !std::isfinite(sampleRate)) {
        return;
    }
    if (layer_ != nullptr) {
        layer_->dspSetSampleRate(truncateToInt32(sampleRate + 0.5));
    }
    k_ = 1.0 - std::exp(-1.0 / (sampleRate * 0.01));
    for (int32_t i = 0; i < kParameterCount; ++i) {
        setParameterOld(i, steps_[i]);
    }
}

void CSReverb::setBlockSizeOld(int32_t frames)
{
    if (frames > 0) {
        allocateBuffers(frames);
    }
}

void CSReverb::allocateBuffers(int32_t frames)
{
    // Both first, so a failed allocation leaves the old buffers in place.
    auto input = std::make_unique<double[]>(2 * static_cast<size_t>(frames));
    auto output = std::make_unique<double[]>(2 * static_cast<size_t>(frames));
    input_ = std::move(input);
    output_ = std::move(output);
    capacity_ = frames;
}

void CSReverb::suspendOld()
{
    if (ZOldEffect* effect = getOldEffect()) {
        effect->setMeterValue(0, 0.0f);
        effect->setMeterValue(1, 0.0f);
    }
}

int32_t CSReverb::readout(uint16_t index)
{
    return readoutAt(static_cast<uint32_t>(emulation_->getSampleRate()), index);
}

int32_t CSReverb::readoutAt(uint32_t rate, uint16_t index)
{
    if (index >= std::size(kReadouts)) {
        return 1;
    }
    const Readout& r = kReadouts[index];
    switch (r.kind) {
    case Readout::kCoefficient:
        return coefficientReadout(2.0 * emulation_->getCoefficient(r.first));
    case Readout::kPlainCoefficient:
        return coefficientReadout(emulation_->getCoefficient(r.first));
    case Readout::kLength:
    default: {
        if (rate == 0) {
            return 0;
        }
        const uint32_t words = static_cast<uint32_t>(emulation_->getAddress(r.second)) -
                               static_cast<uint32_t>(emulation_->getAddress(r.first));
        return static_cast<int32_t>(words * 100000u / rate);
    }
    }
}
