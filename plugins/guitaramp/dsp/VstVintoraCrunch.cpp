#include "plugins/guitaramp/dsp/VstVintoraCrunch.h"

#include "plugins/guitaramp/dsp/AmpGains.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace AmpDsp;

namespace {

constexpr ToneStackNetwork kToneStackNetwork = {250000.0, 25000.0, 1000000.0, 1,   1, 0,   2.5e-10,
                                                1.54e-8,  2e-8,    56000.0,   0.0, 1, 32.0};
constexpr PreampTube kPreampTube = {0.6, -0.052, 0.7764655947685242, -2.17};
constexpr PowerTubeB kSecondTube = {41.4, -0.204, 10.0, 20.0};
constexpr PushPullTubeB kPushPull = {173.3, 1.028, 0.086, -0.00577, 0.58, 0.22, 3.4, 0.92};
constexpr SagCompressor kCompressor = {20.023, -30.0, 120.0, 1.0, 0.015625, 0};

// The network's smallest gain and the level a section's share is brought up to.
constexpr double kSmallGain = 0.009999999776482582;
constexpr double kNormalShare = 0.10000000149011612;

} // namespace

namespace AmpDsp {

CrunchGainNetwork crunchGainNetwork(double fs, double position, bool bright)
{
    const bool valid = position >= 1e-6;
    const double b = std::clamp(position, 1e-6, 0.999);
    const double c = b * 1000000.0; // lower part of the 1-MOhm pot
    const double e = (1.0 - b) * 1000000.0;
    const double d = (c + 270000.0) * 21700.0 + c * 270000.0;
    const double f = ((c + 270000.0) * e + d) * 3.525600186549127e-5;
    const double g = e * 6.780000431075096e-21 * 520000.0 * d;
    const double h = (((c + 21700.0) * 520000.0 + d) * (e * 1.000000013351432e-10) + f) / g;
    const double l = e + 21700.0;
    const double m = (l + 270000.0 + 520000.0) * c + l * 790000.0;
    const double o = h * h - 4.0 * m / g;
    double r = c * 520000.0;

    CrunchGainNetwork out;
    double p2;
    double t;
    if (bright) {
        const double u = r * e * 1.000000013351432e-10 / g;
        const double p1 = (h - std::sqrt(o)) / 2.0;
        p2 = h - p1;
        const double v = valid ? u / p2 : 0.0;
        const double w = r / g / u / p1;
        const double a = w > 1.0 ? w * v : v;
        double gain = 1.0;
        if (a < kSmallGain) {
            gain = v / kSmallGain;
        } else if (w > 1.0) {
            gain = 1.0 / w;
        }
        t = std::max(a, kSmallGain);
        out.section1 = matchedShelf(fs, p1, w, gain);
    } else {
        p2 = m / f;
        r = valid ? r / m : 0.0;
        t = 1.0;
        if (r < kNormalShare) {
            t = r / kNormalShare;
            if (t < kSmallGain) {
                r = r / kSmallGain;
                t = kSmallGain;
            } else {
                r = kNormalShare;
            }
        }
        out.section1 = {r, 0.0, 0.0};
    }
    out.section2 = matchedOnePole(fs, p2, t);
    const double capacitance = kTwoPi * 1.999999987845058e-8;
    out.tubeRates = twoOnePoleCoefs(fs, 1.0 / ((c * 790000.0 / (c + 790000.0) + l) * capacitance),
                                    1.0 / ((c * 273969.46875 / (c + 273969.46875) + l) * capacitance));
    return out;
}

PresenceCoefs crunchPresence(double fs, double position)
{
    double b = std::clamp(position, 1e-6, 1.0);
    double c = (1.0 - b) * 5000.0;
    b = b * 5000.0;
    const double d = (c + 84000.0) * b * 9.000000034120603e-8;
    c = c * 2.3039999632601393e-6 * b + d;
    const FirstOrderCoefs shelf = matchedShelf(fs, 217000.0 / c, (89000.0 / d) / (217000.0 / c), d / c);
    PresenceCoefs p = presenceFeedbackCoefs(fs, shelf, 259.5, 16.0, 3.4);
    p.direct = limit(p.direct);
    p.feedbackLp = limit(p.feedbackLp);
    p.feedbackGain = limit(p.feedbackGain);
    p.biasRate = limit(p.biasRate);
    return p;
}

} // namespace AmpDsp

VstVintoraCrunch::VstVintoraCrunch()
{
    initialise();
}

void VstVintoraCrunch::designFixedStages(double fs)
{
    inputTrim_ = inputTrimGain(parameters_[kInputTrim]);
    outputTrim_ = outputTrimFactor(parameters_[kOutputTrim]) * 0.5;
    preampTube_ = preampTubeCoefs(fs, kPreampTube, tubeCurveD);
    highPassRate_ = bilinearOnePoleCoef(fs, 3.4047601222991943);
    sagRate_ = onePoleCoef44k(fs, 5.013500213623047);
    dcBlock_ = splitOnePoleCoefs(fs, 5.002999782562256, 0.5);
    secondTube_ = powerTubeCoefsB(fs, kSecondTube, tubeCurveA, 0.0);
    pushPull_ = pushPullCoefsB(fs, kPushPull, tubeCurveE);
    compressor_ = sagCompressorCoefs(fs, kCompressor);
}

void VstVintoraCrunch::updateEngineParameter(double fs, int32_t index)
{
    const auto position = [this](int32_t i) {
        return std::clamp(parameters_[static_cast<size_t>(i)] / 100.0, 0.0, 1.0);
    };
    switch (index) {
    case kType:
    case kGain: {
        const CrunchGainNetwork g =
            crunchGainNetwork(fs, potTaper(position(kGain), 0), parameters_[kType] != 0);
        setLadderTargets(&smoothers_[kGain1], g.section1);
        setLadderTargets(&smoothers_[kGain2], g.section2);
        secondTube_.k = g.tubeRates.first;
        secondTube_.k2 = g.tubeRates.second;
        break;
    }
    case kTreble:
    case kMiddle:
    case kBass: {
        setToneStack(
            designToneStack(fs, kToneStackNetwork, position(kBass), position(kMiddle), position(kTreble)),
            1.0 / 64.0);
        break;
    }
    case kPresence: {
        const PresenceCoefs c = crunchPresence(fs, parameters_[kPresence] / 100.0);
        target(kPresenceDirect) = c.direct;
        target(kPresenceFeedback) = c.feedbackGain;
        feedbackLp_ = c.feedbackLp;
        pushPull_.rate = c.biasRate;
        break;
    }
    case kOutput: {
        const double v = parameters_[kOutput] / 127.0;
        target(kOutputGain) = v * v * 0.5;
        break;
    }
    default:
        break;
    }
}

// The chain over a chunk with its states and coefficients held in locals, so they stay in
// registers from one sample to the next. The values are those of the chain run sample by sample.
template <typename Values>
inline void VstVintoraCrunch::render(const Values& values, const double* x, double* y, int32_t count)
{
    SignalState& st = state_;
    SignalState s = st;
    // The tube records are read where the stages need them, not copied: their values would hold
    // registers the loop needs more.
    const PreampTubeRecord& preampTube = preampTube_;
    const PowerTubeRecord& secondTube = secondTube_;
    const auto toneCoefs = values.toneStack();
    const PushPullLanesB pushPull = pushPullLanesB(pushPull_);
    DoublePair pushPullState = pairOf(s.pushPull0, s.pushPull1);
    const CoefPair dcBlock = dcBlock_;
    const SagCompressorRecord compressor = compressor_;
    const CabinetBlock cabinet = cabinet_;
    // Powers of two moved onto the constants: the same products, one multiplication fewer.
    const double inputGain = inputTrim_ * 16.0;
    const double outputGain16 = outputTrim_ * 16.0;
    const double highPassRate = highPassRate_;
    const double sagRate = sagRate_;
    const double feedbackLp = feedbackLp_;
    const auto g1 = values.ladder(kGain1);
    const auto g2 = values.ladder(kGain2);
    // fb * gain * 1/16 as fb * (gain / 16): the same product, one multiplication fewer.
    const auto feedbackGain = values.value(kPresenceFeedback, 0.0625);
    const auto direct = values.value(kPresenceDirect);
    const auto outputGain2 = values.value(kOutputGain, 2.0);
    CabinetDelay& delay = delay_;
    // The chain in five parts run skewed, so the processor overlaps their recurrences instead of
    // waiting for one sample's whole chain: the tone stack apart from the presence loop and the
    // speaker's filters apart from its reflections, 20 to 25 % faster than three parts (paired
    // runs). Each part adds the offsets to its own states; the values are the same.
    double n[kChunk];
    double a[kChunk];
    noise_.fill<kChunk>(n, count);
    double b[kChunk];
    // Preamp tube, gain ladders and the second tube.
    const auto preamp = [&](int32_t i) __attribute__((always_inline))
    {
        const double c = limit((x[i] + n[i]) * inputGain);
        const double d = preampTubeStage(c, preampTube, s.preampTube, false);
        const double delayedD = s.preampOut;
        s.preampOut = n[i] + d;
        double e = firstOrderLadder(delayedD, g1[i], s.gain1);
        e = firstOrderLadder(e, g2[i], s.gain2);
        e = powerTubeStageB(e, secondTube, s.secondTube);
        a[i] = s.tubeOut;
        s.tubeOut = n[i] + e;
        s.preampTube += n[i];
        s.gain1 += n[i];
        s.gain2 += n[i];
        s.secondTube += n[i];
    };
    double f[kChunk];
    // Tone stack and its high-pass.
    const auto tone = [&](int32_t i) __attribute__((always_inline))
    {
        f[i] = highPassStage(toneStackStage(a[i], toneCoefs[i], s.toneStack), highPassRate, s.highPass);
        s.toneStack.i1 += n[i];
        s.toneStack.i2 += n[i];
        s.toneStack.lp1 += n[i];
        s.toneStack.lp2 += n[i];
        s.highPass += n[i];
    };
    // Presence feedback, the push-pull pair with its sag, the DC blocker.
    const auto power = [&](int32_t i) __attribute__((always_inline))
    {
        const double l = limit(s.feedback * feedbackGain[i] + f[i] * direct[i]);
        const PushPullOutput p = pushPullPairStageB(l, s.sag, pushPull, pushPullState);
        s.sag = limit(s.sag + (p.sum - s.sag) * sagRate + n[i]);
        s.feedback = limit(s.feedback + (p.output - s.feedback) * feedbackLp + n[i]);
        b[i] = dcBlockStage(p.output, dcBlock, s.dcBlock);
        pushPullState += pairOf(n[i], n[i]);
        s.dcBlock += n[i];
    };
    double r[kChunk];
    // Sag compressor, OUTPUT and the speaker's reflections.
    const auto output = [&](int32_t i) __attribute__((always_inline))
    {
        const double o = sagCompressorStage(b[i], compressor, s.compressor);
        const double w = limit(o * outputGain2[i]);
        r[i] = speakerReflections(w, cabinet, s.speaker, delay);
        delay.advanceDelay();
        s.compressor.lpState += n[i];
        s.compressor.env += n[i];
        s.compressor.prevIn += n[i];
        s.compressor.prevOut += n[i];
        s.speaker.addReflectionOffset(n[i]);
    };
    // The speaker's filters.
    const auto filters = [&](int32_t i) __attribute__((always_inline))
    {
        const double v = speakerFilters(r[i], cabinet, s.speaker);
        y[i] = limit(v * outputGain16);
        s.speaker.addFilterOffset(n[i]);
    };
    runSkewed(count, preamp, tone, power, output, filters);
    s.pushPull0 = firstOf(pushPullState);
    s.pushPull1 = secondOf(pushPullState);
    st = s;
}

LX62_AMP_CLONES void VstVintoraCrunch::renderChunk(const double* x, double* y, int32_t count)
{
    render(standingValues(), x, y, count);
}

LX62_AMP_CLONES void VstVintoraCrunch::renderGlidingChunk(const double* x, double* y, int32_t count)
{
    render(glidingValues(), x, y, count);
}

void VstVintoraCrunch::collectStateValues(std::vector<double>& values) const
{
    const SignalState& s = state_;
    values.insert(values.end(), {s.preampTube,
                                 s.preampOut,
                                 s.gain1,
                                 s.gain2,
                                 s.secondTube,
                                 s.tubeOut,
                                 s.toneStack.i1,
                                 s.toneStack.i2,
                                 s.toneStack.lp1,
                                 s.toneStack.lp2,
                                 s.highPass,
                                 s.pushPull0,
                                 s.pushPull1,
                                 s.sag,
                                 s.feedback,
                                 s.dcBlock,
                                 s.compressor.lpState,
                                 s.compressor.env,
                                 s.compressor.prevIn,
                                 s.compressor.prevOut});
    appendSpeaker(s.speaker, values);
    appendLine(delay_, values);
}
