#include "plugins/guitaramp/dsp/VstVintoraClean.h"

#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/SaturationCurve.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace AmpDsp;

namespace {

constexpr ToneStackNetwork kToneStackNetwork = {250000.0, 10000.0, 250000.0, 1,      1, 0,    1.5e-10,
                                                8.2e-8,   4.7e-8,  100000.0, 7800.0, 0, 128.0};

// The distortion table, one row per DISTORTION 0, 25, 50, 75 and 100.
enum DistortionColumn : int32_t
{
    kPre = 0,
    kShelfHz,
    kShelfDb,
    kFilterHz,
    kSag,
    kL,
    kN,
    kFeedback,
    kPost,
    kDistortionColumns,
};
constexpr float kDistortionTable[5][kDistortionColumns] = {
    {1.0f, 3.12f, -5.6f, 26000.0f, 0.2f, 7.0f, 1.0f, 0.07f, 0.14f},
    {2.8f, 75.0f, -6.0f, 12000.0f, 0.25f, 13.0f, 1.0f, 0.19f, 0.08f},
    {8.0f, 150.0f, -9.0f, 5500.0f, 0.3f, 24.0f, 1.0f, 0.31f, 0.08f},
    {20.0f, 300.0f, -11.0f, 3200.0f, 0.35f, 50.0f, 0.8f, 0.63f, 0.08f},
    {50.0f, 550.0f, -13.0f, 2600.0f, 0.5f, 100.0f, 0.7f, 0.9f, 0.08f},
};

// The output stage's gains.
constexpr double kOutputStageGain = 0.390625;
constexpr double kClipGain = 0.103515625;

} // namespace

namespace AmpDsp {

double lfoIncrement(double fs, double b)
{
    if (b < 0.0) {
        return 2.0 * (1.0 / fs / 0.009334229530263008) * 3900.0 / 223900.0;
    }
    const double d = b * 100000.0 + 13900.0;
    return 2.0 * d / (fs * ((1.0 - b) * 100000.0 + d * 220000.0 / (d + 220000.0)) * 8.2e-8) / (d + 220000.0);
}

CleanDistortion cleanDistortion(double fs, double c)
{
    c = std::clamp(c, 0.0, 1.0);
    const auto r = static_cast<int32_t>(std::floor(4.0 * c));
    const double w = 4.0 * c - r;
    const float* low = kDistortionTable[r];
    const float* high = kDistortionTable[std::min(r + 1, 4)];
    const auto at = [&](int32_t column) {
        return (1.0 - w) * static_cast<double>(low[column]) + w * static_cast<double>(high[column]);
    };
    const double filterHz =
        low[kFilterHz] *
        std::pow(static_cast<double>(high[kFilterHz]) / static_cast<double>(low[kFilterHz]), w);

    CleanDistortion d;
    d.preGain = at(kPre) / 256.0;
    d.postGain = at(kL) * at(kPost) * 0.0625;
    d.mix = c > 0.0 ? -1.0 : 0.0;
    d.shelf = shelfCoefs(fs, at(kShelfHz), at(kShelfDb), 0);
    d.inputFilter = inputFilterCoefs(fs, filterHz);
    d.sagGain = at(kSag);
    const double n = at(kN) * at(kL);
    d.drive = n / 256.0;
    d.feedback = -at(kFeedback) / n;
    d.threshold = 1.0 / at(kL);
    d.scale = (1.0 - d.threshold) / d.threshold / 99.0;
    return d;
}

} // namespace AmpDsp

VstVintoraClean::VstVintoraClean()
{
    initialise();
}

void VstVintoraClean::designFixedStages(double fs)
{
    chorusBaseDelay_ = static_cast<int32_t>(std::fmin(fs * 0.0025599999353289604 + 0.5, 1 << 23));
    dcBlock_ = splitOnePoleCoefs(fs, 8.496600151062012, 0.6700000166893005);
    sagRate_ = onePoleCoef44k(fs, 7.503375053405762);
    distortionOutput_ = inputFilterCoefs(fs, 18010.80078125);
    postVolume_ = inputFilterCoefs(fs, 5892.919921875);
    outputHighPass_ = bilinearOnePoleCoef(fs, 4.004199981689453);
    clipHighPass_ = bilinearOnePoleCoef(fs, 18.0);
    chorusShape_ = -0.4090000092983246;
    comparatorRate_ = onePoleCoef44k(fs, 9.979999542236328);
    chorusLowPass_ = designFilterByCode(7, fs, 7900.0, 0.0, 0.8999999761581421, 1.0, 1);
    chorusHighPass_ = bilinearOnePoleCoef(fs, 30.0);
    updateEngineParameter(fs, kInputTrim);
    updateEngineParameter(fs, kOutputTrim);
    // The chorus reads up to 2048 + 1 samples past its base delay, which grows with the rate:
    // the line holds all of it, so no read wraps round into the newest samples. On failure the
    // line has no buffer and reads as silence.
    chorusLine_.allocateDelay(static_cast<int32_t>(
        std::fmin(2048.0 + chorusBaseDelay_ + 2.0, static_cast<double>(CabinetDelay::kMaxLength) + 1.0)));
}

int32_t VstVintoraClean::chorusMode() const
{
    const uint16_t v = parameters_[kChorus];
    return v == kChorusOn ? kChorusOn : (v == kChorusOff ? kChorusOff : kVibrato);
}

void VstVintoraClean::designChorus(double fs)
{
    const double s = std::sqrt(fs / 44100.0);
    if (chorusMode() != kVibrato) {
        target(kLfoSpeed) = lfoIncrement(fs, -1.0);
        target(kDelaySmoothing) = onePoleCoef44k(fs, 154.0);
        target(kChorusOffset) = s * 0.255000002682209;
        target(kChorusDepth) = s * -0.17500000447034836;
        return;
    }
    const double r = std::clamp(parameters_[kDepth] / 100.0, 0.0, 1.0);
    target(kLfoSpeed) = lfoIncrement(fs, potTaper(parameters_[kSpeed] / 100.0, 0));
    target(kDelaySmoothing) = onePoleCoef44k(fs, 1.59);
    target(kChorusOffset) = s * ((2.0 - r) * 0.215 + r * 0.04);
    target(kChorusDepth) = s * r * -0.17500000447034836;
}

void VstVintoraClean::designMix()
{
    const double t = outputTrimFactor(parameters_[kOutputTrim]);
    if (chorusMode() == kChorusOff) {
        target(kDryGain) = t * 0.5;
        target(kWetGain) = 0.0;
        return;
    }
    const double blend = std::clamp(static_cast<double>(parameters_[kBlend]), 0.0, 100.0);
    const auto g = static_cast<int32_t>(blend * 0.7 + 30.0);
    target(kDryGain) = t * 0.5 * reverseAudioTaper(g / 200.0);
    target(kWetGain) = t * 0.5 * reverseAudioTaper((200 - g) / 200.0);
}

void VstVintoraClean::updateEngineParameter(double fs, int32_t index)
{
    const auto position = [this](int32_t i) {
        return std::clamp(parameters_[static_cast<size_t>(i)] / 100.0, 0.0, 1.0);
    };
    switch (index) {
    case kVolume:
    case kPresence: {
        // The VOLUME pot and the PRESENCE (high treble) network after it.
        const double volume = position(kVolume);
        const double p = position(kPresence);
        const bool valid = volume >= 1e-6;
        const double v = std::max(volume, 1e-6);
        const double e = (1.0 - v) * 1e6 + 100000.0;
        const double f = (1.0 - p) * 1e6;
        const double g = (v * 1e6) * 1e6 / (v * 1e6 + 1e6);
        const double h = (e + f) * g * 4.7e-10;
        const double l = g + e + 50000.0;
        const double d = ((e + f) * (g + 50000.0) + e * f) * 4.7e-10;
        target(kVolumeGain) = valid ? h / d : 0.0;
        setLadderTargets(&smoothers_[kVolumeLadder], matchedShelf(fs, l / d, (g / h) / (l / d), 1.0));
        break;
    }
    case kDistortion:
        distortion_ = cleanDistortion(fs, parameters_[kDistortion] / 100.0);
        target(kPreGain) = distortion_.preGain;
        target(kPostGain) = distortion_.postGain;
        target(kDistortionMix) = distortion_.mix;
        break;
    case kTreble:
    case kMiddle:
    case kBass: {
        setToneStack(
            designToneStack(fs, kToneStackNetwork, position(kBass), position(kMiddle), position(kTreble)),
            1.0 / 256.0);
        break;
    }
    case kOutput: {
        const double v = parameters_[kOutput] / 127.0;
        target(kOutputGain) = v * v * 0.5;
        break;
    }
    case kBlend:
    case kOutputTrim:
        designMix();
        break;
    case kChorus:
        designChorus(fs);
        designMix();
        break;
    case kSpeed:
    case kDepth:
        // SPEED and DEPTH move the vibrato only.
        if (chorusMode() == kVibrato) {
            designChorus(fs);
        }
        break;
    case kInputTrim:
        inputTrim_ = inputTrimGain(parameters_[kInputTrim]);
        break;
    default:
        break;
    }
}

// The chain in parts, each part a sample behind the one before it (runSkewed), so the processor
// overlaps the parts' recurrences. Each part adds the sample's anti-denormal offset to its own
// states once it has run; no part reads another part's states. The values are those of the parts
// run one after the other over the chunk.
template <typename Values>
inline void VstVintoraClean::render(const Values& values, const double* x, double* y, int32_t count)
{
    // The states in a local: the delay lines' and the output's stores cannot reach it, so the
    // states stay in registers through each part.
    SignalState st = state_;
    const CleanDistortion& d = distortion_;
    double n[kChunk];
    double a[kChunk];
    double b[kChunk];
    noise_.fill<kChunk>(n, count);

    // Input, DC blocker and the distortion shelf; beside them the chorus LFO, which the signal
    // does not reach: a triangle whose direction flips when the low-passed comparator changes
    // sign, and the delay it sets (2048 mod^2 samples past the base delay).
    ChorusState& ch = st.chorus;
    const auto depth = values.value(kChorusDepth);
    const auto offset = values.value(kChorusOffset);
    const auto smoothing = values.value(kDelaySmoothing);
    const auto speed = values.value(kLfoSpeed);
    const double inputGain = inputTrim_ * 16.0;
    double chorusDelay[kChunk];
    const auto input = [&](int32_t i) __attribute__((always_inline))
    {
        const double c = dcBlockStage(limit(inputGain * x[i]), dcBlock_, st.dcBlock);
        a[i] = shelfStage(c, d.shelf, st.shelf);
        st.dcBlock += n[i];
        st.shelf += n[i];

        const double lfo = ch.lfo;
        const double target = limit01(lfo * depth[i] + offset[i]);
        ch.mod = limit(ch.mod + (target - ch.mod) * smoothing[i]);
        const double f = limit(lfo + (lfo + 2.0 * ch.dir) * chorusShape_);
        ch.cmp = limit(ch.cmp + (f - ch.cmp) * comparatorRate_);
        ch.dir = ch.cmp >= 0.0 ? -0.5 : 0.5;
        ch.lfo = limit(lfo + ch.dir * speed[i]);
        chorusDelay[i] = ch.mod * ch.mod * 2048.0;
        ch.lfo += n[i];
        ch.mod += n[i];
        ch.cmp += n[i];
    };
    // Pre-gain, soft clip and the distortion input filter; the distortion path works on the
    // previous sample's value.
    const auto preGain = values.value(kPreGain, 256.0);
    const auto distortionInput = [&](int32_t i) __attribute__((always_inline))
    {
        const double f = limit(a[i] * preGain[i]);
        const double g = inputFilter(softClip(f), d.inputFilter, st.distortionInput);
        b[i] = st.distortionDelay;
        st.distortionDelay = g + n[i];
        a[i] = g;
        st.distortionInput += n[i];
    };
    // The distortion's sag.
    const auto sag = [&](int32_t i) __attribute__((always_inline))
    {
        const double h = b[i];
        const double c0 = limit01((h - d.threshold) * d.sagGain);
        st.sag = limit(st.sag + (c0 - st.sag) * sagRate_);
        b[i] = limit(h - st.sag * (1.0 + h));
        st.sag += n[i];
    };
    // Drive with its feedback; y holds the level the saturation gain applies to.
    const double drive = d.drive * 256.0;
    const auto driveStage = [&](int32_t i) __attribute__((always_inline))
    {
        const double level = b[i];
        const double e = halfSquareClip(limit(level * drive));
        y[i] = level;
        b[i] = limit(level + e * d.feedback) * d.scale;
    };
    // The saturation curve at the driven level, and the post gain.
    const auto postGain = values.value(kPostGain, 16.0);
    const auto saturation = [&](int32_t i) __attribute__((always_inline))
    {
        const double k = limit((absValue(b[i]) - 0.5) * 2.0);
        const double l = limit(tubeLookup(k, saturationCurve) * y[i]);
        b[i] = limit(l * postGain[i]);
    };
    // The distortion output filter, then the undistorted (mix 0) or the distorted path (mix -1).
    const auto mix = values.value(kDistortionMix);
    const auto distortionOutput = [&](int32_t i) __attribute__((always_inline))
    {
        const double l = inputFilter(b[i], distortionOutput_, st.distortionOutput);
        st.distortionOutput += n[i];
        a[i] = limit((a[i] + (a[i] - l) * mix[i]) * 0.5);
    };
    const auto toneCoefs = values.toneStack();
    const auto toneStack = [&](int32_t i) __attribute__((always_inline))
    {
        a[i] = toneStackStage(a[i], toneCoefs[i], st.toneStack);
        st.toneStack.i1 += n[i];
        st.toneStack.i2 += n[i];
        st.toneStack.lp1 += n[i];
        st.toneStack.lp2 += n[i];
    };
    // The VOLUME/PRESENCE ladder, the post-volume filter and the output high-pass.
    const auto volumeGain = values.value(kVolumeGain);
    const auto v = values.ladder(kVolumeLadder);
    const auto volume = [&](int32_t i) __attribute__((always_inline))
    {
        const double r = firstOrderLadder(a[i] * volumeGain[i], v[i], st.volume);
        const double t = inputFilter(r, postVolume_, st.postVolume);
        const double u = highPassStage(t, outputHighPass_, st.outputHighPass);
        a[i] = limit(u * (kOutputStageGain * 256.0));
        st.volume += n[i];
        st.postVolume += n[i];
        st.outputHighPass += n[i];
    };
    // The output stage's clipping and OUTPUT.
    const auto output = values.value(kOutputGain, 0.25);
    const auto clip = [&](int32_t i) __attribute__((always_inline))
    {
        double w = softClipHalf(a[i]);
        w = highPassStage(w, clipHighPass_, st.clipHighPass1);
        w = highPassStage(w, clipHighPass_, st.clipHighPass2);
        const double c2 = limit(w * (kClipGain * 256.0));
        const double q = limit01((absValue(c2) - 0.9375) * 4.0);
        w = c2 - std::copysign(q * q * 0.5, c2);
        a[i] = limit(w * output[i]);
        st.clipHighPass1 += n[i];
        st.clipHighPass2 += n[i];
    };
    // The speaker.
    const auto reflections = [&](int32_t i) __attribute__((always_inline))
    {
        a[i] = speakerReflections(a[i], cabinet_, st.speaker, delay_);
        delay_.advanceDelay();
        st.speaker.addReflectionOffset(n[i]);
    };
    const auto speaker = [&](int32_t i) __attribute__((always_inline))
    {
        a[i] = speakerFilters(a[i], cabinet_, st.speaker);
        st.speaker.addFilterOffset(n[i]);
    };
    // The modulated delay, its low-pass and high-pass, and the dry/wet mix.
    const BiquadCoefs& lp = chorusLowPass_;
    const auto wet = values.value(kWetGain, 16.0);
    const auto dry = values.value(kDryGain, 16.0);
    const auto chorus = [&](int32_t i) __attribute__((always_inline))
    {
        const double h = chorusDelay[i];
        const auto j = static_cast<int32_t>(h); // h is never negative
        chorusLine_.writeDelay(0, a[i]);
        const double y0 = chorusLine_.readDelay(j + chorusBaseDelay_);
        const double y1 = chorusLine_.readDelay(j + chorusBaseDelay_ + 1);
        const double r = limit(y0 + (h - j) * (y1 - y0));
        chorusLine_.advanceDelay();
        const double w = limit(2.0 * (lp.b0 * (r + ch.x2) + lp.b1 * ch.x1 + lp.a1 * ch.y1 + lp.a2 * ch.y2));
        ch.x2 = ch.x1;
        ch.x1 = r;
        ch.y2 = ch.y1;
        ch.y1 = w;
        const double c = highPassStage(w, chorusHighPass_, ch.highPass);
        y[i] = limit(c * wet[i] + a[i] * dry[i]);
        ch.x1 += n[i];
        ch.x2 += n[i];
        ch.y1 += n[i];
        ch.y2 += n[i];
        ch.highPass += n[i];
    };
    runSkewed(count, input, distortionInput, sag, driveStage, saturation, distortionOutput, toneStack, volume,
              clip, reflections, speaker, chorus);
    state_ = st;
}

LX62_AMP_CLONES void VstVintoraClean::renderChunk(const double* x, double* y, int32_t count)
{
    render(standingValues(), x, y, count);
}

LX62_AMP_CLONES void VstVintoraClean::renderGlidingChunk(const double* x, double* y, int32_t count)
{
    render(glidingValues(), x, y, count);
}

void VstVintoraClean::collectStateValues(std::vector<double>& values) const
{
    const SignalState& s = state_;
    values.insert(values.end(),
                  {s.dcBlock, s.shelf, s.distortionInput, s.distortionDelay, s.sag, s.distortionOutput,
                   s.toneStack.i1, s.toneStack.i2, s.toneStack.lp1, s.toneStack.lp2, s.volume, s.postVolume,
                   s.outputHighPass, s.clipHighPass1, s.clipHighPass2});
    appendSpeaker(s.speaker, values);
    const ChorusState& c = s.chorus;
    values.insert(values.end(), {c.lfo, c.mod, c.cmp, c.x1, c.x2, c.y1, c.y2, c.highPass});
    appendLine(delay_, values);
    appendLine(chorusLine_, values);
}
