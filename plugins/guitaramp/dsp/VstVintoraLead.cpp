#include "plugins/guitaramp/dsp/VstVintoraLead.h"

#include "plugins/guitaramp/dsp/AmpGains.h"

#include <cmath>
#include <iterator>

using namespace AmpDsp;

namespace {

constexpr double kSmootherFrequency = 4.547284088;
constexpr double kSmootherMinStep = 1.2e-7;
constexpr uint16_t kDefaults[VstVintoraLead::kParameterCount] = {0,  50, 50, 50, 50, 50, 0,
                                                                 64, 1,  2,  0,  64, 64};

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
    for (int32_t i = 0; i < kParameterCount; ++i) {
        parameters_[static_cast<size_t>(i)] = kDefaults[i];
    }
    configure(44100.0, 1.0);
}

int32_t VstVintoraLead::reset()
{
    meters_.reset();
    return 0;
}

int32_t VstVintoraLead::setBypassMix(double mix)
{
    target(kBypassMix) = mix;
    return 0;
}

int32_t VstVintoraLead::setSmoothingActive(bool on)
{
    smoothing_ = on;
    return 0;
}

int32_t VstVintoraLead::setParameter(int32_t index, int32_t value)
{
    if (index < 0 || index >= kParameterCount) {
        return 0;
    }
    parameters_[static_cast<size_t>(index)] = static_cast<uint16_t>(value);
    updateEngineParameter(sampleRate_, index);
    return 0;
}

int32_t VstVintoraLead::setSampleRate(double fs)
{
    if (!(fs > 0.0) || !std::isfinite(fs)) {
        return 0;
    }
    configure(fs, fs <= 48000.0 ? 2.0 : 1.0);
    return 0;
}

void VstVintoraLead::configure(double fs, double factor)
{
    sampleRate_ = fs;
    factor_ = factor;
    state_ = SignalState{};
    // On failure the line has no buffer and the reflections are silent.
    delay_.allocateDelay(static_cast<int32_t>(
        std::fmin(fs * maxCabinetDelaySeconds() + 0.5, static_cast<double>(CabinetDelay::kMaxLength) + 1.0)));
    designFixedStages(fs);
    for (int32_t i = 0; i <= kCabinetVariant; ++i) {
        updateEngineParameter(fs, i);
    }
    for (Smoother& s : smoothers_) {
        initSmoother(fs, kSmootherFrequency, kSmootherMinStep, s);
    }
    syncToneStack();
    // The framework's level meter is a plain block peak with nothing tuned to the rate, so its
    // re-tuning leaves it as it is.
    meters_.clearValues();
}

void VstVintoraLead::designFixedStages(double fs)
{
    const double f = fs * factor_;
    cabinet_.reflWrite = 0;
    loadOversamplingTaps(1, 5, 2, taps_);
    inputTrim_ = (static_cast<int16_t>(gainFromTable(parameters_[kInputTrim], 4)) >> 2) * (1.0 / 32768.0);
    outputTrim_ = tenPowFortieth(static_cast<int16_t>(2 * (parameters_[kOutputTrim] - 64))) * 0.5;
    inputFilter_ = inputFilterCoefs(fs, 15082.5);
    preampTube_ = preampTubeCoefs(fs, kPreampTube, tubeCurveA);
    dcRate_ = onePoleCoef44k(fs, 1.0003999471664429);
    powerTubeA_ = powerTubeCoefs(f, kPowerTubeA, tubeCurveB, 0.0);
    shelf_ = shelfCoefs(f, 1238.697998046875, -4.78000020980835, 0);
    powerTubeB_ = powerTubeCoefs(f, kPowerTubeB, tubeCurveA, 0.0);
    highPassRate_ = bilinearOnePoleCoef(f, 4.524750232696533);
    lowPassRate_ = onePoleCoef44k(f, 26061.099609375);
    pushPull_ = pushPullCoefs(f, kPushPull, tubeCurveC); // its rate comes from the presence design
    cabinet_.apCoef = allpassCoef(fs, 100.0);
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
        const FirstOrderCoefs s1 = packFirstOrder(g.section1);
        const FirstOrderCoefs s2 = packFirstOrder(g.section2);
        target(kGain1B0) = s1.b0;
        target(kGain1Sum) = s1.b1;
        target(kGain1Pole) = s1.pole;
        target(kGain2B0) = s2.b0;
        target(kGain2Sum) = s2.b1;
        target(kGain2Pole) = s2.pole;
        break;
    }
    case kMaster:
        target(kMasterGain) = potTaper(p(kMaster) / 100.0, 0) * 0.475;
        break;
    case kTreble:
    case kMiddle:
    case kBass: {
        ToneStackDesign t =
            designToneStack(f, kToneStackNetwork, p(kBass) / 100.0, p(kMiddle) / 100.0, p(kTreble) / 100.0);
        t.e *= 1.0 / 64.0;
        t.d *= 1.0 / 64.0;
        const ToneStackCoefs c = packToneStack(t);
        target(kToneTs0) = c.ts0;
        target(kToneTs1) = c.ts1;
        target(kToneTs2) = c.ts2;
        target(kToneTs3) = c.ts3;
        target(kToneTs4) = c.ts4;
        target(kToneLpRate) = c.lpRate;
        target(kToneHiMix) = c.hiMix;
        target(kToneLoMix) = c.loMix;
        target(kToneShelfMix) = c.shelfMix;
        toneStack_.hiRate = c.hiRate;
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
    case kCabinetSelection:
    case kCabinetVariant:
        designCabinet(
            fs,
            kCabinetRecords[cabinetRecordIndex(parameters_[kCabinetSelection], parameters_[kCabinetVariant])],
            parameters_[kResonanceAmount], cabinet_);
        break;
    case kResonanceAmount:
        setCabinetResonance(
            kCabinetRecords[cabinetRecordIndex(parameters_[kCabinetSelection], parameters_[kCabinetVariant])],
            parameters_[kResonanceAmount], cabinet_);
        break;
    default:
        break;
    }
}

void VstVintoraLead::stepSmoothers()
{
    bool reached = true;
    for (Smoother& s : smoothers_) {
        reached &= stepSmoother(s);
    }
    syncToneStack();
    if (reached) {
        smoothing_ = false;
    }
}

void VstVintoraLead::syncToneStack()
{
    toneStack_.ts0 = current(kToneTs0);
    toneStack_.ts1 = current(kToneTs1);
    toneStack_.ts2 = current(kToneTs2);
    toneStack_.ts3 = current(kToneTs3);
    toneStack_.ts4 = current(kToneTs4);
    toneStack_.lpRate = current(kToneLpRate);
    toneStack_.hiMix = current(kToneHiMix);
    toneStack_.loMix = current(kToneLoMix);
    toneStack_.shelfMix = current(kToneShelfMix);
}

double VstVintoraLead::preampStage(double x)
{
    const double n = noise_.next();
    SignalState& st = state_;
    const double c = limit((x + n) * inputTrim_ * 16.0);
    double d = inputFilter(c, inputFilter_, st.inputFilter);
    d = preampTubeStage(d, preampTube_, st.preampTube, true);
    const double e = limit(c * current(kDryWeight) + d * current(kTubeWeight));
    double f = limit(st.dc + (e - st.dc) * dcRate_ + n);
    st.dc = f;
    f = f * current(kDcWeight);
    const double g =
        firstOrderLadder(e, current(kGain1B0), current(kGain1Sum), current(kGain1Pole), st.gain1);
    const double h =
        firstOrderLadder(g, current(kGain2B0), current(kGain2Sum), current(kGain2Pole), st.gain2) + f;
    const double y = st.preampOut;
    st.preampOut = limit(h) + n;
    st.inputFilter += n;
    st.preampTube += n;
    st.gain1 += n;
    st.gain2 += n;
    return y;
}

double VstVintoraLead::powerAmpStage(double x)
{
    const double n = noise_.next();
    SignalState& st = state_;
    x = powerTubeStage(x, powerTubeA_, st.powerTubeA);
    x = shelfStage(x, shelf_, st.shelf);
    double c = st.powerDelay;
    st.powerDelay = x;
    c = powerTubeStage(c, powerTubeB_, st.powerTubeB);
    c = toneStackStage(c, toneStack_, st.toneStack);
    const double f = limit(c * current(kMasterGain) * 2.0);
    double g = highPassStage(f, highPassRate_, st.highPass);
    g = lowPassStage(g, lowPassRate_, st.lowPass);
    const double h = st.presenceDelay;
    st.presenceDelay = g;
    const double m = limit(st.feedback * current(kPresenceFeedback) * 0.0625 + h * current(kPresenceDirect));
    const double y = pushPullStage(m, pushPull_, st.pushPull0, st.pushPull1);
    st.feedback = limit(st.feedback + (y - st.feedback) * feedbackLp_ + n);
    st.powerTubeA += n;
    st.powerTubeB += n;
    st.shelf += n;
    st.toneStack.i1 += n;
    st.toneStack.i2 += n;
    st.toneStack.lp1 += n;
    st.toneStack.lp2 += n;
    st.highPass += n;
    st.lowPass += n;
    st.pushPull0 += n;
    st.pushPull1 += n;
    return y;
}

double VstVintoraLead::cabinetStage(double x)
{
    const double n = noise_.next();
    x = limit(x * current(kOutputGain) * 0.25);
    double y = speakerStage(x, cabinet_, state_.speaker, delay_);
    state_.speaker.addOffset(n);
    y = limit(y * outputTrim_ * 16.0);
    delay_.advanceDelay();
    return y;
}

double VstVintoraLead::renderSample(double x)
{
    if (smoothing_) {
        stepSmoothers();
    }
    return chain(x);
}

void VstVintoraLead::renderChunk(const double* x, double* y, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        y[i] = chain(x[i]);
    }
}

double VstVintoraLead::chain(double x)
{
    const double y1 = preampStage(x);
    double y;
    if (factor_ == 2.0) {
        const double a = powerAmpStage((y1 + state_.previousPreamp) / 2.0);
        const double b = powerAmpStage(y1);
        state_.previousPreamp = y1;
        y = decimateFir(b, a, taps_, state_.history);
    } else {
        y = powerAmpStage(y1);
    }
    return cabinetStage(y);
}

int32_t VstVintoraLead::process(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut)
{
    if (in == nullptr || out == nullptr || frames < 0 || lastIn < 0 || lastOut < 0) {
        return 0;
    }
    runAmpBlock(in, out, frames, lastIn, lastOut, meters_, *this);
    return 0;
}

int32_t VstVintoraLead::processSilent(float** in, float** out, int32_t frames, int32_t lastIn,
                                      int32_t lastOut)
{
    if (in == nullptr || out == nullptr || frames < 0 || lastIn < 0 || lastOut < 0) {
        return 0;
    }
    runSilentAmpBlock(in, out, frames, lastIn, lastOut, meters_, true);
    return 0;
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
    const SpeakerState& k = s.speaker;
    values.insert(values.end(),
                  {k.refl, k.ap, k.x1, k.x2, k.y1, k.y2, k.yA1, k.yA2, k.yB1, k.yB2, k.band, k.low});
    if (delay_.length() > 0) {
        values.insert(values.end(), delay_.data(), delay_.data() + delay_.length());
    }
}
