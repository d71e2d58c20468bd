#include "plugins/guitaramp/dsp/VstVintoraLead.h"

#include "plugins/guitaramp/dsp/AmpGains.h"

#include <cmath>
#include <iterator>
#include <tuple>

using namespace AmpDsp;

namespace {

constexpr GainNetwork kGainNetwork = {38500.0, 470000.0, 4.7e-10, 1e6, 1e-9, 0.0};
constexpr ToneStackNetwork kToneStackNetwork = {220000.0, 22000.0, 670000.0, 1,   1, 0,   4.23e-10,
                                                2.29e-8,  2.2e-8,  33000.0,  0.0, 1, 32.0};
constexpr PresenceNetwork kPresenceNetwork = {1e6,  4700.0,     89000.0, 22000.0, 1e-7,
                                              25.5, 358.526306, 16.0,    15.0};

constexpr PreampTube kPreampTube = {2.0, -0.394, 86.3922119140625, -8.0};
constexpr PowerTube kPowerTubeA = {6.68, -0.768, 1.0, 0.367, 4.98925};
constexpr PowerTube kPowerTubeB = {35.3, -0.262, 1.0, 0.367, 7.9868};
constexpr PushPullTube kPushPull = {224.947372, -0.333, -0.005928, 0.41, 15.0};

} // namespace

VstVintoraLead::VstVintoraLead()
{
    initialise();
}

void VstVintoraLead::designFixedStages(double fs)
{
    const double f = fs * factor_;
    loadOversamplingTaps(1, 5, 2, taps_);
    inputTrim_ = inputTrimGain(parameters_[kInputTrim]);
    outputTrim_ = outputTrimFactor(parameters_[kOutputTrim]) * 0.5;
    inputFilter_ = inputFilterCoefs(fs, 15082.5);
    preampTube_ = preampTubeCoefs(fs, kPreampTube, tubeCurveA);
    dcRate_ = onePoleCoef44k(fs, 1.0003999471664429);
    powerTubeA_ = powerTubeCoefs(f, kPowerTubeA, tubeCurveB, 0.0);
    shelf_ = shelfCoefs(f, 1238.697998046875, -4.78000020980835, 0);
    powerTubeB_ = powerTubeCoefs(f, kPowerTubeB, tubeCurveA, 0.0);
    highPassRate_ = bilinearOnePoleCoef(f, 4.524750232696533);
    lowPassRate_ = onePoleCoef44k(f, 26061.099609375);
    pushPull_ = pushPullCoefs(f, kPushPull, tubeCurveC); // its rate comes from the presence design
}

void VstVintoraLead::updateEngineParameter(double fs, int32_t index)
{
    const double f = fs * factor_;
    const auto p = [this](int32_t i) { return static_cast<double>(parameters_[static_cast<size_t>(i)]); };
    switch (index) {
    case kType:
        if (parameters_[kType] == 0) {
            target(kTubeWeight) = 0.999969482421875;
            target(kDryWeight) = 0.0;
            target(kDcWeight) = 0.006988525390625;
        } else {
            target(kTubeWeight) = 0.0;
            target(kDryWeight) = 0.0181884765625;
            target(kDcWeight) = 0.0;
        }
        break;
    case kGain: {
        const GainNetworkCoefs g = gainNetworkCoefs(fs, kGainNetwork, potTaper(p(kGain) / 100.0, 0));
        setLadderTargets(&smoothers_[kGain1], g.section1);
        setLadderTargets(&smoothers_[kGain2], g.section2);
        break;
    }
    case kMaster:
        target(kMasterGain) = potTaper(p(kMaster) / 100.0, 0) * 0.475;
        break;
    case kTreble:
    case kMiddle:
    case kBass: {
        setToneStack(
            designToneStack(f, kToneStackNetwork, p(kBass) / 100.0, p(kMiddle) / 100.0, p(kTreble) / 100.0),
            1.0 / 64.0);
        break;
    }
    case kPresence: {
        const PresenceCoefs c =
            presenceNetworkCoefs(f, kPresenceNetwork, potTaper((100.0 - p(kPresence)) / 100.0, 0));
        target(kPresenceDirect) = c.direct;
        target(kPresenceFeedback) = c.feedbackGain;
        feedbackLp_ = c.feedbackLp;
        pushPull_.rate = c.biasRate;
        break;
    }
    case kOutput: {
        const double v = p(kOutput) / 127.0;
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
inline void VstVintoraLead::render(const Values& values, const double* x, double* y, int32_t count)
{
    SignalState& st = state_;

    // Preamp.
    double inputState = st.inputFilter;
    double preampTubeState = st.preampTube;
    double dc = st.dc;
    double gain1 = st.gain1;
    double gain2 = st.gain2;
    double preampOut = st.preampOut;
    double previousPreamp = st.previousPreamp;
    const InputFilterCoefs filter = inputFilter_;
    const PreampTubeRecord preampTube = preampTube_;
    // Powers of two moved onto the constants: the same products, one multiplication fewer.
    const double inputGain = inputTrim_ * 16.0;
    const double dcRate = dcRate_;
    const auto dryWeight = values.value(kDryWeight);
    const auto tubeWeight = values.value(kTubeWeight);
    const auto dcWeight = values.value(kDcWeight);
    const auto g1 = values.ladder(kGain1);
    const auto g2 = values.ladder(kGain2);
    // Input, input filter and the first tube.
    const auto preampTubeStep = [&](double v, double nn, int32_t i) __attribute__((always_inline))
    {
        const double c = limit((v + nn) * inputGain);
        double d = inputFilter(c, filter, inputState);
        d = preampTubeStage(d, preampTube, preampTubeState, true);
        inputState += nn;
        preampTubeState += nn;
        return limit(c * dryWeight[i] + d * tubeWeight[i]);
    };
    // The DC path, the gain ladders and the preamp's one-sample delay.
    const auto preampGain = [&](double e, double nn, int32_t i) __attribute__((always_inline))
    {
        double f = limit(dc + (e - dc) * dcRate + nn);
        dc = f;
        f = f * dcWeight[i];
        const double g = firstOrderLadder(e, g1[i], gain1);
        const double h = firstOrderLadder(g, g2[i], gain2) + f;
        const double out = preampOut;
        preampOut = limit(h) + nn;
        gain1 += nn;
        gain2 += nn;
        return out;
    };

    // Power amp.
    // The two power tubes side by side (the delay between them parts them).
    DoublePair tubeStates = pairOf(st.powerTubeA, st.powerTubeB);
    double shelfState = st.shelf;
    double powerDelay = st.powerDelay;
    ToneStackState tone = st.toneStack;
    double highPass = st.highPass;
    double lowPass = st.lowPass;
    double presenceDelay = st.presenceDelay;
    double feedback = st.feedback;
    DoublePair pushPullState = pairOf(st.pushPull0, st.pushPull1);
    const TubeLanes tubes = powerTubeLanes(powerTubeA_, powerTubeB_);
    const CoefPair shelf = shelf_;
    const auto toneCoefs = values.toneStack();
    const auto masterGain = values.value(kMasterGain, 2.0);
    const double highPassRate = highPassRate_;
    const double lowPassRate = lowPassRate_;
    const PushPullLanes pushPull = pushPullLanes(pushPull_);
    // fb * gain * 1/16 as fb * (gain / 16): the same product, one multiplication fewer.
    const auto feedbackGain = values.value(kPresenceFeedback, 0.0625);
    const auto direct = values.value(kPresenceDirect);
    const double feedbackLp = feedbackLp_;
    const double feedbackKeep = 1.0 - feedbackLp_;
    const FeedbackPushPull feedbackPath = feedbackPushPull(pushPull);
    // Tubes, tone stack and filters, up to the presence delay.
    const auto powerTubes = [&](double v, double nn, int32_t) __attribute__((always_inline))
    {
        const DoublePair ab = powerTubePairStage(pairOf(v, powerDelay), tubes, tubeStates);
        powerDelay = shelfStage(firstOf(ab), shelf, shelfState);
        tubeStates += pairOf(nn, nn);
        shelfState += nn;
        return secondOf(ab);
    };
    const auto powerTone = [&](double c, double nn, int32_t i) __attribute__((always_inline))
    {
        const double f = limit(toneStackStage(c, toneCoefs[i], tone) * masterGain[i]);
        double g = highPassStage(f, highPassRate, highPass);
        g = lowPassStage(g, lowPassRate, lowPass);
        tone.i1 += nn;
        tone.i2 += nn;
        tone.lp1 += nn;
        tone.lp2 += nn;
        highPass += nn;
        lowPass += nn;
        return g;
    };
    // The presence feedback and the push-pull pair, on the delayed value.
    const auto powerBack = [&](double h, double nn, int32_t i) __attribute__((always_inline))
    {
        const double out = pushPullPairStageOnFeedback(feedback, feedbackGain[i], h * direct[i], pushPull,
                                                       feedbackPath, pushPullState);
        // feedback + (out - feedback) lp as out lp + feedback (1 - lp): the output's path is one step.
        feedback = limit(out * feedbackLp + (feedback * feedbackKeep + nn));
        pushPullState += pairOf(nn, nn);
        return out;
    };

    SpeakerState speaker = st.speaker;
    renderPreampPowerCabinet(values, x, y, count, std::tie(preampTubeStep, preampGain),
                             std::tie(powerTubes, powerTone), powerBack, presenceDelay, previousPreamp,
                             st.history, taps_, speaker, outputTrim_);

    st.inputFilter = inputState;
    st.preampTube = preampTubeState;
    st.dc = dc;
    st.gain1 = gain1;
    st.gain2 = gain2;
    st.preampOut = preampOut;
    st.previousPreamp = previousPreamp;
    st.powerTubeA = firstOf(tubeStates);
    st.shelf = shelfState;
    st.powerDelay = powerDelay;
    st.powerTubeB = secondOf(tubeStates);
    st.toneStack = tone;
    st.highPass = highPass;
    st.lowPass = lowPass;
    st.presenceDelay = presenceDelay;
    st.feedback = feedback;
    st.pushPull0 = firstOf(pushPullState);
    st.pushPull1 = secondOf(pushPullState);
    st.speaker = speaker;
}

LX62_AMP_CLONES void VstVintoraLead::renderChunk(const double* x, double* y, int32_t count)
{
    render(standingValues(), x, y, count);
}

LX62_AMP_CLONES void VstVintoraLead::renderGlidingChunk(const double* x, double* y, int32_t count)
{
    render(glidingValues(), x, y, count);
}

void VstVintoraLead::collectStateValues(std::vector<double>& values) const
{
    const SignalState& s = state_;
    values.insert(values.end(), {s.inputFilter,    s.preampTube,    s.dc,
                                 s.gain1,          s.gain2,         s.preampOut,
                                 s.previousPreamp, s.powerTubeA,    s.shelf,
                                 s.powerDelay,     s.powerTubeB,    s.toneStack.i1,
                                 s.toneStack.i2,   s.toneStack.lp1, s.toneStack.lp2,
                                 s.highPass,       s.lowPass,       s.presenceDelay,
                                 s.pushPull0,      s.pushPull1,     s.feedback});
    values.insert(values.end(), std::begin(s.history.ring), std::end(s.history.ring));
    appendSpeaker(s.speaker, values);
    appendLine(delay_, values);
}
