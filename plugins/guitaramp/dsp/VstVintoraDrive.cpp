#include "plugins/guitaramp/dsp/VstVintoraDrive.h"

#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/DriveVoicing.h"

#include <algorithm>
#include <cmath>
#include <iterator>

using namespace AmpDsp;

namespace {

constexpr double kSmootherFrequency = 4.547284088;
constexpr double kSmootherMinStep = 1.2e-7;
constexpr uint16_t kDefaults[VstVintoraDrive::kParameterCount] = {0,  50, 50, 50, 50, 50, 0,
                                                                  64, 6,  2,  0,  64, 64};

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
    std::copy(std::begin(kDefaults), std::end(kDefaults), parameters_.begin());
    configure(44100.0, 1.0);
}

int32_t VstVintoraDrive::reset()
{
    meters_.reset();
    return 0;
}

int32_t VstVintoraDrive::setBypassMix(double mix)
{
    target(kBypassMix) = mix;
    return 0;
}

int32_t VstVintoraDrive::setSmoothingActive(bool on)
{
    smoothing_ = on;
    return 0;
}

int32_t VstVintoraDrive::setParameter(int32_t index, int32_t value)
{
    if (index < 0 || index >= kParameterCount) {
        return 0;
    }
    parameters_[static_cast<size_t>(index)] = static_cast<uint16_t>(value);
    updateEngineParameter(sampleRate_, index);
    return 0;
}

int32_t VstVintoraDrive::setSampleRate(double fs)
{
    if (!(fs > 0.0) || !std::isfinite(fs)) {
        return 0;
    }
    configure(fs, fs <= 48000.0 ? 2.0 : 1.0);
    return 0;
}

void VstVintoraDrive::configure(double fs, double factor)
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
    readToneStack(&smoothers_[kToneStack], toneStack_);
    meters_.clearValues();
}

void VstVintoraDrive::designFixedStages(double fs)
{
    const double f = fs * factor_;
    cabinet_.reflWrite = 0;
    loadOversamplingTaps(1, 5, 2, taps_);
    inputTrim_ = (static_cast<int16_t>(gainFromTable(parameters_[kInputTrim], 4)) >> 2) * (1.0 / 32768.0);
    outputTrim_ = tenPowFortieth(static_cast<int16_t>(2 * (parameters_[kOutputTrim] - 64))) * 0.5;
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
    cabinet_.apCoef = allpassCoef(fs, 100.0);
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
    ToneStackDesign t = designToneStack(f, network, position(kBass), position(kMiddle), position(kTreble));
    t.e *= 1.0 / 64.0;
    t.d *= 1.0 / 64.0;
    const ToneStackCoefs c = packToneStack(t);
    setToneStackTargets(&smoothers_[kToneStack], c);
    toneStack_.hiRate = c.hiRate;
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

double VstVintoraDrive::drivePreamp(double x)
{
    const double n = noise_.next();
    SignalState& st = state_;
    const double c = limit((x + n) * inputTrim_ * 16.0);
    const double d = preampTubeStage(c, tube1_, st.preampTube, false);
    double e = highPassStage(d, preampHighPass_, st.preampHighPass, 0.5);
    e = ladderStage(e, &smoothers_[kGain1], st.gain1);
    e = ladderStage(e, &smoothers_[kGain2], st.gain2);
    const double delayed = st.ladderOut;
    st.ladderOut = e;
    const double y = lowPassStage(delayed, preampLowPass_, st.preampLowPass);
    st.preampTube += n;
    st.preampHighPass += n;
    st.gain1 += n;
    st.gain2 += n;
    st.preampLowPass += n;
    return y;
}

double VstVintoraDrive::drivePower(double x)
{
    const double n = noise_.next();
    SignalState& st = state_;
    double b = preampTubeStage(x, tube2_, st.tube2, false);
    b = limit(2.0 * std::min(b * clipGain_, clipLevel_));
    b = lowPassStage(b, lowPass1_, st.lowPass1);
    b = highPassStage(b, powerHighPass_, st.powerHighPass);
    double c = st.powerDelay;
    st.powerDelay = b;
    c = lowPassStage(c, lowPass2_, st.lowPass2);
    c = preampTubeStage(c, tube3_, st.tube3, false);
    c = toneStackStage(c, toneStack_, st.toneStack);
    double r = ladderStage(c, &smoothers_[kVoicing1], st.voicing1);
    r = ladderStage(r, &smoothers_[kVoicing2], st.voicing2);
    double t = limit(r * current(kMasterGain) * 2.0);
    t = ladderStage(t, &smoothers_[kThird], st.third);
    t = highPassStage(t, finalHighPass_, st.finalHighPass);
    const double u = st.pushPullDelay;
    st.pushPullDelay = t;
    const double y = pushPullStage(u, pushPull_, st.pushPull0, st.pushPull1);
    st.tube2 += n;
    st.lowPass1 += n;
    st.powerHighPass += n;
    st.lowPass2 += n;
    st.tube3 += n;
    st.toneStack.i1 += n;
    st.toneStack.i2 += n;
    st.toneStack.lp1 += n;
    st.toneStack.lp2 += n;
    st.voicing1 += n;
    st.voicing2 += n;
    st.third += n;
    st.finalHighPass += n;
    st.pushPull0 += n;
    st.pushPull1 += n;
    return y;
}

double VstVintoraDrive::driveCabinet(double x)
{
    const double n = noise_.next();
    x = limit(x * current(kOutputGain) * 0.25);
    double y = speakerStage(x, cabinet_, state_.speaker, delay_);
    state_.speaker.addOffset(n);
    y = limit(y * outputTrim_ * 16.0);
    delay_.advanceDelay();
    return y;
}

double VstVintoraDrive::renderSample(double x)
{
    if (smoothing_) {
        const bool reached = stepSmoothers(smoothers_);
        readToneStack(&smoothers_[kToneStack], toneStack_);
        if (reached) {
            smoothing_ = false;
        }
    }
    return chain(x);
}

void VstVintoraDrive::renderChunk(const double* x, double* y, int32_t count)
{
    for (int32_t i = 0; i < count; ++i) {
        y[i] = chain(x[i]);
    }
}

double VstVintoraDrive::chain(double x)
{
    const double y1 = drivePreamp(x);
    double y;
    if (factor_ == 2.0) {
        const double a = drivePower((y1 + state_.previousPreamp) / 2.0);
        const double b = drivePower(y1);
        state_.previousPreamp = y1;
        y = decimateFir(b, a, taps_, state_.history);
    } else {
        y = drivePower(y1);
    }
    return driveCabinet(y);
}

int32_t VstVintoraDrive::process(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut)
{
    if (in == nullptr || out == nullptr || frames < 0 || lastIn < 0 || lastOut < 0) {
        return 0;
    }
    runAmpBlock(in, out, frames, lastIn, lastOut, meters_, *this);
    return 0;
}

int32_t VstVintoraDrive::processSilent(float** in, float** out, int32_t frames, int32_t lastIn,
                                       int32_t lastOut)
{
    if (in == nullptr || out == nullptr || frames < 0 || lastIn < 0 || lastOut < 0) {
        return 0;
    }
    runSilentAmpBlock(in, out, frames, lastIn, lastOut, meters_, true);
    return 0;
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
    const SpeakerState& k = s.speaker;
    values.insert(values.end(),
                  {k.refl, k.ap, k.x1, k.x2, k.y1, k.y2, k.yA1, k.yA2, k.yB1, k.yB2, k.band, k.low});
    if (delay_.length() > 0) {
        values.insert(values.end(), delay_.data(), delay_.data() + delay_.length());
    }
}
