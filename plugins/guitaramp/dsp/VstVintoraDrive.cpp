#include "plugins/guitaramp/dsp/VstVintoraDrive.h"

#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/DriveVoicing.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <tuple>
#include <type_traits>

using namespace AmpDsp;

namespace {

constexpr GainNetwork kGainNetworks[2] = {
    {48700.0, 2200000.0, 8.2e-11, 250000.0, 1e-9, 0.0},
    {48700.0, 519400.0, 2.082e-9, 250000.0, 1e-9, 0.0},
};
constexpr PreampTube kTube1 = {1.0, -0.15, 83.933349609375, -4.6};
constexpr PreampTube kTube2 = {53.7, -0.234, 83.97523498535156, -6.0};
constexpr PreampTube kTube3 = {71.2, -0.126, 83.95429229736328, -3.85};
constexpr PushPullTube kPushPull = {215.1, 0.0, -0.00465, 0.6, 13.5};

// The first-order high shelf of the voicing tables (code 6).
constexpr int32_t kVoicingShelfCode = 6;

} // namespace

namespace AmpDsp {

const DriveAmpType kDriveAmpTypes[kDriveAmpTypeCount] = {
    {0, 2, 1, 0}, // Raw1
    {0, 3, 1, 1}, // Raw2
    {1, 2, 1, 0}, // Vintage1
    {1, 3, 1, 1}, // Vintage2
    {1, 2, 0, 1}, // Modern1
    {1, 3, 0, 0}, // Modern2
};

DriveVoicingSections driveVoicing(double fs, double treble, double presence, int32_t voicing,
                                  int32_t presenceForm, int32_t third)
{
    presence = std::clamp(presence, 0.0, 1.0);
    double e;
    if (third == 1) {
        e = voicing == 3 ? 0.0 : 1.0;
    } else {
        e = voicing == 3 ? presence * 4.0 : presence * 1.526 + 1.0;
    }
    const auto c = static_cast<int32_t>(std::floor(e));
    const int32_t c1 = std::min(c + 1, kDriveVoicingColumns - 1);
    const double ec = e - c;
    const double t = std::clamp(treble, 0.0, 1.0) * 10.0;
    const auto r = static_cast<int32_t>(std::floor(t));
    const int32_t r1 = std::min(r + 1, kDriveVoicingRows - 1);
    const double er = t - r;

    const auto& table = kDriveVoicing[voicing == 3 && presenceForm == 0 ? 1 : 0];
    const auto v = [&](int32_t s) {
        const auto& tab = table[s];
        return (1.0 - er) * (1.0 - ec) * tab[r][c] + (1.0 - er) * ec * tab[r][c1] +
               er * (1.0 - ec) * tab[r1][c] + er * ec * tab[r1][c1];
    };
    const double freq1 = std::pow(10.0, v(0));
    const double gain1 = v(1);
    const double freq2 = std::pow(10.0, v(2));
    const double gain2 = v(3);
    const double scale2 = std::pow(10.0, v(4) / 20.0);
    const BiquadCoefs s1 = designFilterByCode(kVoicingShelfCode, fs, freq1, gain1, 1.0, 1.0, 0);
    const BiquadCoefs s2 = designFilterByCode(kVoicingShelfCode, fs, freq2, gain2, 1.0, scale2 * 0.25, 0);
    return {{s1.b0, s1.b1, s1.a1}, {s2.b0, s2.b1, s2.a1}};
}

} // namespace AmpDsp

VstVintoraDrive::VstVintoraDrive()
{
    initialise();
}

void VstVintoraDrive::designFixedStages(double fs)
{
    const double f = fs * factor_;
    loadOversamplingTaps(1, 5, 2, taps_);
    inputTrim_ = inputTrimGain(parameters_[kInputTrim]);
    outputTrim_ = outputTrimFactor(parameters_[kOutputTrim]) * 0.5;
    tube1_ = preampTubeCoefs(fs, kTube1, tubeCurveA);
    tube2_ = preampTubeCoefs(f, kTube2, tubeCurveA);
    tube3_ = preampTubeCoefs(f, kTube3, tubeCurveA);
    pushPull_ = pushPullCoefs(f, kPushPull, tubeCurveF); // its rate comes from the amp type
    preampHighPass_ = bilinearOnePoleCoef(fs, 10.995599746704102);
    preampLowPass_ = onePoleCoef44k(fs, 2652.25244140625);
    clipGain_ = -0.6225000023841858;
    clipLevel_ = 0.013949999585747719;
    lowPass1_ = onePoleCoef44k(f, 1801.3499755859375);
    powerHighPass_ = bilinearOnePoleCoef(f, 24.002399444580078);
    lowPass2_ = onePoleCoef44k(f, 5702.85009765625);
}

void VstVintoraDrive::designVoicing(double fs)
{
    const double f = fs * factor_;
    const DriveAmpType& type =
        kDriveAmpTypes[std::min<int32_t>(parameters_[kAmpType], kDriveAmpTypeCount - 1)];
    const auto position = [this](int32_t i) {
        return std::clamp(parameters_[static_cast<size_t>(i)] / 100.0, 0.0, 1.0);
    };
    const double presence = position(kPresence);

    GainNetworkCoefs g = gainNetworkCoefs(fs, kGainNetworks[type.gainNetwork], potTaper(position(kGain), 0));
    g.section2.b0 *= 2.0;
    g.section2.b1 *= 2.0;
    setLadderTargets(&smoothers_[kGain1], g.section1);
    setLadderTargets(&smoothers_[kGain2], g.section2);

    DriveVoicingSections v =
        driveVoicing(f, position(kTreble), presence, type.voicing, type.presenceForm, type.third);
    v.section2.b0 *= 4.0;
    v.section2.b1 *= 4.0;
    setLadderTargets(&smoothers_[kVoicing1], v.section1);
    setLadderTargets(&smoothers_[kVoicing2], v.section2);

    FirstOrderCoefs third;
    if (type.third == 1) {
        const bool form1 = type.presenceForm == 1;
        const PresenceNetwork network = {1e6,
                                         4700.0,
                                         form1 ? 44000.0 : 580000.0,
                                         type.voicing == 3 ? 100000.0 : 25000.0,
                                         1e-7,
                                         form1 ? 26.7 : 26.3,
                                         0.0,
                                         0.0,
                                         0.0};
        third = presenceNetworkShelf(f, network, potTaper((100.0 - parameters_[kPresence]) / 100.0, 0));
    } else if (type.presenceForm == 1) {
        const BiquadCoefs shelf = designFilterByCode(4, f, 43.0, -10.8, 1.0, 1.0, 0);
        third = {shelf.b0, shelf.b1, shelf.a1};
    } else {
        third = matchedOnePole(f, kTwoPi * 20000.0, 0.832);
    }
    setLadderTargets(&smoothers_[kThird], third);

    double highPassHz = 4.3;
    double biasHz = 13.5;
    if (type.third == 1 && type.presenceForm == 1) {
        biasHz = 4.3;
    } else if (type.third == 0 && type.presenceForm == 1) {
        highPassHz = 8.5;
        biasHz = 8.5;
    }
    finalHighPass_ = bilinearOnePoleCoef(f, highPassHz);
    pushPull_.rate = 2.0 * onePoleCoef44k(f, biasHz);

    const ToneStackNetwork network = {250000.0,
                                      25000.0,
                                      1000000.0,
                                      1,
                                      1,
                                      0,
                                      type.voicing == 3 && type.presenceForm == 0 ? 6.8e-10 : 5e-10,
                                      2e-8,
                                      2e-8,
                                      47000.0,
                                      0.0,
                                      1,
                                      32.0};
    setToneStack(designToneStack(f, network, position(kBass), position(kMiddle), position(kTreble)),
                 1.0 / 64.0);
}

void VstVintoraDrive::updateEngineParameter(double fs, int32_t index)
{
    switch (index) {
    case kAmpType:
    case kGain:
    case kTreble:
    case kMiddle:
    case kBass:
    case kPresence:
        designVoicing(fs);
        break;
    case kMaster:
        target(kMasterGain) = potTaper(parameters_[kMaster] / 100.0, 0) * 0.5;
        break;
    case kOutput: {
        const double v = parameters_[kOutput] / 127.0;
        target(kOutputGain) = v * v * 0.5;
        break;
    }
    default:
        break;
    }
}

// The chain over a chunk, its states and coefficients held in locals (registers, not the engine's
// memory, from one sample to the next); its parts run skewed. The values are those of the
// stages run sample by sample.
template <typename Values>
inline void VstVintoraDrive::render(const Values& values, const double* x, double* y, int32_t count)
{
    SignalState& st = state_;

    // Preamp.
    double preampTube = st.preampTube;
    double preampHighPass = st.preampHighPass;
    double gain1 = st.gain1;
    double gain2 = st.gain2;
    double ladderOut = st.ladderOut;
    double preampLowPass = st.preampLowPass;
    double previousPreamp = st.previousPreamp;
    // The tube records are read where the stages need them, not copied: their values would hold
    // registers the loop needs more.
    const PreampTubeRecord& tube1 = tube1_;
    // Powers of two moved onto the constants: the same products, one multiplication fewer.
    const double inputGain = inputTrim_ * 16.0;
    const double preampHighPassRate = preampHighPass_;
    const double preampLowPassRate = preampLowPass_;
    const auto g1 = values.ladder(kGain1);
    const auto g2 = values.ladder(kGain2);
    // Input, the first tube and its high-pass.
    const auto preampTubeStep = [&](double v, double n) __attribute__((always_inline))
    {
        const double c = limit((v + n) * inputGain);
        const double d = preampTubeStage(c, tube1, preampTube, false);
        const double e = highPassStage(d, preampHighPassRate, preampHighPass, 0.5);
        preampTube += n;
        preampHighPass += n;
        return e;
    };
    // The gain ladders, the preamp's one-sample delay and its low-pass.
    const auto preampGain = [&](double e, double n, int32_t i) __attribute__((always_inline))
    {
        e = firstOrderLadder(e, g1[i], gain1);
        e = firstOrderLadder(e, g2[i], gain2);
        const double delayed = ladderOut;
        ladderOut = e;
        const double out = lowPassStage(delayed, preampLowPassRate, preampLowPass);
        gain1 += n;
        gain2 += n;
        preampLowPass += n;
        return out;
    };

    // Power stage.
    double tube2 = st.tube2;
    double tube3 = st.tube3;
    double lowPass1 = st.lowPass1;
    double powerHighPass = st.powerHighPass;
    double powerDelay = st.powerDelay;
    double lowPass2 = st.lowPass2;
    ToneStackState tone = st.toneStack;
    double voicing1 = st.voicing1;
    double voicing2 = st.voicing2;
    double third = st.third;
    double finalHighPass = st.finalHighPass;
    double pushPullDelay = st.pushPullDelay;
    DoublePair pushPullState = pairOf(st.pushPull0, st.pushPull1);
    // Read where needed, as tube1.
    const PreampTubeRecord& tube2Record = tube2_;
    const PreampTubeRecord& tube3Record = tube3_;
    // limit(2 min(b gain, level)) as one limit of b 2 gain with the lower of 2 level and 1: the
    // same values.
    const double clipGain = clipGain_ * 2.0;
    const double clipCeiling = std::min(clipLevel_ * 2.0, 1.0);
    const double lowPass1Rate = lowPass1_;
    const double powerHighPassRate = powerHighPass_;
    const double lowPass2Rate = lowPass2_;
    const auto toneCoefs = values.toneStack();
    const auto v1 = values.ladder(kVoicing1);
    const auto v2 = values.ladder(kVoicing2);
    const auto masterGain = values.value(kMasterGain, 2.0);
    const auto thirdSection = values.ladder(kThird);
    const double finalHighPassRate = finalHighPass_;
    const PushPullLanes pushPull = pushPullLanes(pushPull_);
    // The second tube, its clipper and filters: they feed the third tube through the power
    // stage's inner one-sample delay, whose output this part answers.
    const auto secondTube = [&](double v, double n, int32_t) __attribute__((always_inline))
    {
        double b = preampTubeStage(v, tube2Record, tube2, false);
        b = clampTo(b * clipGain, -1.0, clipCeiling);
        b = lowPassStage(b, lowPass1Rate, lowPass1);
        b = highPassStage(b, powerHighPassRate, powerHighPass);
        const double delayed = powerDelay;
        powerDelay = b;
        tube2 += n;
        lowPass1 += n;
        powerHighPass += n;
        return delayed;
    };
    // The third tube on the delayed value.
    const auto thirdTube = [&](double delayed, double n, int32_t) __attribute__((always_inline))
    {
        const double c =
            preampTubeStage(lowPassStage(delayed, lowPass2Rate, lowPass2), tube3Record, tube3, false);
        tube3 += n;
        lowPass2 += n;
        return c;
    };
    // The tone stack and the voicing.
    const auto voicing = [&](double c, double n, int32_t i) __attribute__((always_inline))
    {
        double r = firstOrderLadder(toneStackStage(c, toneCoefs[i], tone), v1[i], voicing1);
        r = firstOrderLadder(r, v2[i], voicing2);
        tone.i1 += n;
        tone.i2 += n;
        tone.lp1 += n;
        tone.lp2 += n;
        voicing1 += n;
        voicing2 += n;
        return r;
    };
    // MASTER, the third section and the final high-pass, up to the push-pull delay.
    const auto powerOutput = [&](double r, double n, int32_t i) __attribute__((always_inline))
    {
        double t = limit(r * masterGain[i]);
        t = firstOrderLadder(t, thirdSection[i], third);
        t = highPassStage(t, finalHighPassRate, finalHighPass);
        third += n;
        finalHighPass += n;
        return t;
    };
    // The push-pull pair, on the delayed value.
    const auto powerBack = [&](double u, double n, int32_t) __attribute__((always_inline))
    {
        const double out = pushPullPairStage(u, pushPull, pushPullState);
        pushPullState += pairOf(n, n);
        return out;
    };

    SpeakerState speaker = st.speaker;
    // The preamp runs as one part (in two it was slower).
    const auto preamp = [&](double v, double n, int32_t i) __attribute__((always_inline))
    {
        return preampGain(preampTubeStep(v, n), n, i);
    };
    const auto run = [&](auto powerFront) __attribute__((always_inline))
    {
        renderPreampPowerCabinet(values, x, y, count, std::tie(preamp), powerFront, powerBack, pushPullDelay,
                                 previousPreamp, st.history, taps_, speaker, outputTrim_);
    };
    if constexpr (std::is_same_v<Values, StandingValues>) {
        run(std::tie(secondTube, thirdTube, voicing, powerOutput));
    } else {
        // While the controls glide, the voicing and MASTER run as one part: the loop holds fewer of
        // the glide's values and spills less (716 instructions a sample, 60 spills, against 762
        // and 70), moving 6 to 9 % faster at 48 kHz, 3 to 16 % at 96 (paired runs). Standing, the
        // four parts are faster.
        const auto voicingOutput = [&](double c, double n, int32_t i) __attribute__((always_inline))
        {
            return powerOutput(voicing(c, n, i), n, i);
        };
        run(std::tie(secondTube, thirdTube, voicingOutput));
    }

    st.preampTube = preampTube;
    st.preampHighPass = preampHighPass;
    st.gain1 = gain1;
    st.gain2 = gain2;
    st.ladderOut = ladderOut;
    st.preampLowPass = preampLowPass;
    st.previousPreamp = previousPreamp;
    st.tube2 = tube2;
    st.lowPass1 = lowPass1;
    st.powerHighPass = powerHighPass;
    st.powerDelay = powerDelay;
    st.lowPass2 = lowPass2;
    st.tube3 = tube3;
    st.toneStack = tone;
    st.voicing1 = voicing1;
    st.voicing2 = voicing2;
    st.third = third;
    st.finalHighPass = finalHighPass;
    st.pushPullDelay = pushPullDelay;
    st.pushPull0 = firstOf(pushPullState);
    st.pushPull1 = secondOf(pushPullState);
    st.speaker = speaker;
}

LX62_AMP_CLONES void VstVintoraDrive::renderChunk(const double* x, double* y, int32_t count)
{
    render(standingValues(), x, y, count);
}

LX62_AMP_CLONES void VstVintoraDrive::renderGlidingChunk(const double* x, double* y, int32_t count)
{
    render(glidingValues(), x, y, count);
}

void VstVintoraDrive::collectStateValues(std::vector<double>& values) const
{
    const SignalState& s = state_;
    values.insert(values.end(),
                  {s.preampTube,    s.preampHighPass, s.gain1,     s.gain2,        s.ladderOut,
                   s.preampLowPass, s.previousPreamp, s.tube2,     s.lowPass1,     s.powerHighPass,
                   s.powerDelay,    s.lowPass2,       s.tube3,     s.toneStack.i1, s.toneStack.i2,
                   s.toneStack.lp1, s.toneStack.lp2,  s.voicing1,  s.voicing2,     s.third,
                   s.finalHighPass, s.pushPullDelay,  s.pushPull0, s.pushPull1});
    values.insert(values.end(), std::begin(s.history.ring), std::end(s.history.ring));
    appendSpeaker(s.speaker, values);
    appendLine(delay_, values);
}
