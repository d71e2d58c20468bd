#include "plugins/channelstrip/dsp/reference/Channel_Strip.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/parameters/Truncate.h"
#include "plugins/channelstrip/dsp/ChannelStripLaws.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/MeterScales.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace ChannelStripReference {

using namespace ChannelStripLaws;
using namespace CompressorMath;

namespace {

constexpr double kMinimumSampleRate = 1000.0;
constexpr double kMaximumSampleRate = 1.0e7;
constexpr double kEffectiveThresholdFloor = -54.0;
constexpr double kLightDriveThreshold = -6.2;

constexpr std::memory_order relaxed = std::memory_order_relaxed;

double smoothingCoefficient(double sampleRate)
{
    return 1.0 - std::exp(-1.0 / (sampleRate * 0.01));
}

// The leading non-null channel buffers.
int32_t usableChannels(float** buffers, int32_t count)
{
    if (buffers == nullptr) {
        return 0;
    }
    int32_t usable = 0;
    while (usable < count && buffers[usable] != nullptr) {
        ++usable;
    }
    return usable;
}

// The meter sees one sample carrying the block's peak: the same result as the block's samples,
// since it keeps only their largest magnitude. A block of 0 frames leaves its value as it was.
void closeMeterBlock(CLevelMeter& meter, int32_t frames, double peak)
{
    meter.beginBlock(frames > 0 ? 1 : 0);
    if (frames > 0) {
        meter.process(peak);
    }
}

} // namespace

Channel_Strip::Channel_Strip(ZEffect* effect, ChannelStripLayout layout)
    : ZOldPluginCore(effect), layout_(layout), smoothing_(1.0 - std::exp(-1.0 / 441.0))
{
    attackAt44k_ = 1.0 / (attackFromIndex(221) * 0.001 * 44100.0);
    releaseAt44k_ = 1.0 / (releaseFromIndex(164) * 0.001 * 44100.0);
    ratioFactorTarget_.store(1.0 - 1.0 / ratioFromIndex(120), relaxed);
    setSampleRateOld(44100.0);
}

Channel_Strip::~Channel_Strip() = default;

void Channel_Strip::processReplacing(float** inputs, float** outputs, int32_t frames)
{
    int32_t inputCount = buildChannels();
    int32_t outputCount = buildChannels();
    if (const ZEffect* effect = getEffect()) {
        inputCount = std::min(inputCount, effect->getInputChannelCount());
        outputCount = std::min(outputCount, effect->getOutputChannelCount());
    }
    processBlock(inputs, inputCount, outputs, outputCount, frames);
}

int32_t Channel_Strip::process(ZProcessData* data)
{
    if (data == nullptr || data->sampleSize != kZSample32) {
        return kFailed;
    }
    if (data->processMode == kZProcessOffline) {
        applyParameterChanges(data->parameterChanges);
    }
    processBlock(data->inputs, data->inputChannelCount, data->outputs, data->outputChannelCount,
                 data->frameCount);
    data->silenceFlags = 0;
    return kOk;
}

int32_t Channel_Strip::processBypassed(ZProcessData* data)
{
    return process(data);
}

void Channel_Strip::processBlock(float** inputs, int32_t inputCount, float** outputs, int32_t outputCount,
                                 int32_t frames)
{
    frames = std::max(frames, 0);
    const int32_t usableOutputs = usableChannels(outputs, outputCount);
    const int32_t channels = std::min({usableChannels(inputs, inputCount), usableOutputs, buildChannels()});

    if (channels > 0) {
        const bool stereo = channels == 2;
        BlockPeaks peaks{1.0, 0.0, 0.0};
        if (frames > 0) {
            peaks = stereo ? runSamples<true>(inputs[0], inputs[1], outputs[0], outputs[1], frames)
                           : runSamples<false>(inputs[0], nullptr, outputs[0], nullptr, frames);
        }
        closeMeterBlock(gainReductionMeter_, frames, compressorBypass_ == 0 ? 1.0 / peaks.smallestGain : 1.0);
        closeMeterBlock(levelMeter_[0], frames, peaks.left);
        if (stereo) {
            closeMeterBlock(levelMeter_[1], frames, peaks.right);
        }
        publishMeters(stereo);
    }

    // Outputs the strip does not feed carry silence, never stale data.
    const size_t bytes = static_cast<size_t>(frames) * sizeof(float);
    for (int32_t c = channels; c < usableOutputs; ++c) {
        const bool processed =
            (channels > 0 && outputs[c] == outputs[0]) || (channels > 1 && outputs[c] == outputs[1]);
        if (!processed) {
            std::memset(outputs[c], 0, bytes);
        }
    }
}

template <bool Stereo>
Channel_Strip::BlockPeaks Channel_Strip::runSamples(const float* inL, const float* inR, float* outL,
                                                    float* outR, int32_t frames)
{
    const double k = smoothing_;
    const bool compressorOn = compressorBypass_ == 0;
    const bool equalizerOn = equalizerBypass_ == 0;
    const double threshold = effectiveThreshold_.load(relaxed);
    const int32_t knee = threshold == 0.0 ? kKneeHard : knee_.load(relaxed);
    const double scale = thresholdScale_;
    const EnvelopeTiming timing = envelopeTiming_;
    const double ratioTarget = ratioFactorTarget_.load(relaxed);
    const double makeupTarget = makeupTarget_;
    const double totalGainTarget = totalGainTarget_;
    const double bypassTarget = bypassTarget_;

    double makeup = makeupCurrent_;
    double ratio = ratioFactorCurrent_;
    double totalGain = totalGainCurrent_;
    double bypass = bypassCurrent_;
    double envelope = envelope_;
    double gain = lastGain_;
    double gainLeft = lastGainLeft_;
    double gainRight = lastGainRight_;
    NoiseSource noise = noise_;
    BlockPeaks peaks{HUGE_VAL, 0.0, 0.0};

    // Each chunk runs stage by stage, every sample of a stage before the next stage, with the
    // arithmetic of a sample-by-sample run: the stages of one sample depend only on the earlier
    // stages of that sample and on their own history. The filters then keep their values in
    // registers, and the library calls of the gain computer stay out of the filter loops.
    constexpr int32_t kChunk = 128;
    double dryL[kChunk];
    double dryR[kChunk];
    double wetL[kChunk];
    double wetR[kChunk];
    double applied[kChunk];
    for (int32_t start = 0; start < frames; start += kChunk) {
        const int32_t count = std::min(kChunk, frames - start);
        const float* chunkL = inL + start;
        const float* chunkR = Stereo ? inR + start : nullptr;

        for (int32_t i = 0; i < count; ++i) {
            // A tiny offset keeps the filters out of denormal numbers on silence.
            const double n = (noise.next() - 16384) * 1e-16;
            dryL[i] = chunkL[i] + n;
            dryR[i] = Stereo ? chunkR[i] + n : 0.0;
        }

        if (compressorOn) {
            // Side chain: high-pass, then the peaking band (in the wet buffers for now).
            if constexpr (Stereo) {
                CSideChainHighPass::processPair(sideChainHighPass_[0], sideChainHighPass_[1], dryL, dryR,
                                                wetL, wetR, count);
                CEqBandFilter::processPair(sideChainPeak_[0], sideChainPeak_[1], fade_, wetL, wetR, count);
            } else {
                sideChainHighPass_[0].processBlock(dryL, wetL, count);
                sideChainPeak_[0].processBlock(fade_, wetL, count);
            }
            for (int32_t i = 0; i < count; ++i) {
                makeup = smoothTowards(makeup, makeupTarget, k);
                double p = std::fabs(wetL[i]);
                if constexpr (Stereo) {
                    p = std::max(p, std::fabs(wetR[i]));
                }
                envelope = followEnvelope(envelope, p * scale, timing);
                ratio = smoothTowards(ratio, ratioTarget, k);
                gain = kneeGain(envelope, ratio, knee);
                peaks.smallestGain = gain < peaks.smallestGain ? gain : peaks.smallestGain;
                applied[i] = makeup * gain;
            }
            gainLeft = gain * dryL[count - 1];
            gainRight = gain * dryR[count - 1];
        }

        for (int32_t i = 0; i < count; ++i) {
            double l = dryL[i];
            double r = dryR[i];
            if (compressorOn) {
                l = applied[i] * l;
                r = applied[i] * r;
            }
            totalGain = smoothTowards(totalGain, totalGainTarget, k);
            wetL[i] = l * totalGain;
            wetR[i] = r * totalGain;
        }

        if (equalizerOn) {
            if constexpr (Stereo) {
                CEqBandFilter::processPair(low_[0], low_[1], fade_, wetL, wetR, count);
                CEqBandFilter::processPair(mid_[0], mid_[1], fade_, wetL, wetR, count);
                CEqBandFilter::processPair(high_[0], high_[1], fade_, wetL, wetR, count);
            } else {
                low_[0].processBlock(fade_, wetL, count);
                mid_[0].processBlock(fade_, wetL, count);
                high_[0].processBlock(fade_, wetL, count);
            }
        }

        float* chunkOutL = outL + start;
        float* chunkOutR = Stereo ? outR + start : nullptr;
        for (int32_t i = 0; i < count; ++i) {
            bypass = smoothTowards(bypass, bypassTarget, k);
            const float yl = static_cast<float>(bypass * dryL[i] + (1.0 - bypass) * wetL[i]);
            chunkOutL[i] = yl;
            const double ml = std::fabs(static_cast<double>(yl));
            peaks.left = ml > peaks.left ? ml : peaks.left;
            if constexpr (Stereo) {
                const float yr = static_cast<float>(bypass * dryR[i] + (1.0 - bypass) * wetR[i]);
                chunkOutR[i] = yr;
                const double mr = std::fabs(static_cast<double>(yr));
                peaks.right = mr > peaks.right ? mr : peaks.right;
            }
        }
    }

    makeupCurrent_ = makeup;
    ratioFactorCurrent_ = ratio;
    totalGainCurrent_ = totalGain;
    bypassCurrent_ = bypass;
    envelope_ = envelope;
    lastGain_ = gain;
    lastGainLeft_ = gainLeft;
    lastGainRight_ = gainRight;
    noise_ = noise;
    return peaks;
}

void Channel_Strip::publishMeters(bool right)
{
    ZOldEffect* effect = getOldEffect();
    if (effect == nullptr) {
        return;
    }
    const float x = std::clamp(static_cast<float>(1.0 / gainReductionMeter_.output()), 0.0f, 1.0f);
    effect->pushMeterValue(0, static_cast<float>(1.0 - ChannelStripMeters::gainToMeterPosition36(x)));
    effect->pushMeterValue(
        1, static_cast<float>(ChannelStripMeters::levelToMeterPosition34(levelMeter_[0].output())));
    if (right) {
        effect->pushMeterValue(
            2, static_cast<float>(ChannelStripMeters::levelToMeterPosition34(levelMeter_[1].output())));
    }
}

void Channel_Strip::setParameterOld(int32_t index, float plain)
{
    if (index < 0 || index >= kCsParameterCount || !std::isfinite(plain)) {
        return;
    }
    const int32_t raw = truncateToInt32(plain);
    const int32_t step =
        std::clamp(raw, kChannelStripStepRanges[index].minimum, kChannelStripStepRanges[index].maximum);
    switch (index) {
    case kCsDrive:
        driveThreshold_ = thresholdFromDrive(step);
        updateThreshold();
        updateMakeup();
        break;
    case kCsAttack:
        attackAt44k_ = 1.0 / (attackFromIndex(step) * 0.001 * 44100.0);
        updateTimeConstants();
        break;
    case kCsRelease:
        releaseAt44k_ = 1.0 / (releaseFromIndex(step) * 0.001 * 44100.0);
        updateTimeConstants();
        break;
    case kCsRatio:
        ratioFactorTarget_.store(1.0 - 1.0 / ratioFromIndex(step), relaxed);
        updateMakeup();
        break;
    case kCsKnee:
        // Any knee other than soft and middle acts as the hard knee.
        knee_.store(raw == kKneeSoft || raw == kKneeMiddle ? raw : kKneeHard, relaxed);
        break;
    case kCsThresholdOffset:
        thresholdOffset_ = thresholdOffsetFromStep(step);
        updateThreshold();
        updateMakeup();
        break;
    case kCsMakeupAmount:
        makeupAmount_ = makeupFromStep(step);
        updateMakeup();
        break;
    case kCsSideChainFrequency:
        sideChainBand_.frequency.store(frequencyFromIndex(step), relaxed);
        redesignSideChain();
        break;
    case kCsSideChainGain:
        sideChainBand_.gain.store(gainFromStep(step), relaxed);
        redesignSideChain();
        break;
    case kCsSideChainQ:
        sideChainBand_.q.store(qFromIndex(step), relaxed);
        redesignSideChain();
        break;
    case kCsHighFrequency:
        highBand_.frequency.store(frequencyFromIndex(step), relaxed);
        redesignHigh();
        break;
    case kCsHighGain:
        highBand_.gain.store(gainFromStep(step), relaxed);
        redesignHigh();
        break;
    case kCsMidFrequency:
        midBand_.frequency.store(frequencyFromIndex(step), relaxed);
        redesignMid();
        break;
    case kCsMidGain:
        midBand_.gain.store(gainFromStep(step), relaxed);
        redesignMid();
        break;
    case kCsMidQ:
        midBand_.q.store(qFromIndex(step), relaxed);
        redesignMid();
        break;
    case kCsLowFrequency:
        lowBand_.frequency.store(frequencyFromIndex(step), relaxed);
        redesignLow();
        break;
    case kCsLowGain:
        lowBand_.gain.store(gainFromStep(step), relaxed);
        redesignLow();
        break;
    case kCsTotalGain:
        totalGainTarget_ = std::pow(10.0, gainFromStep(step) / 20.0);
        break;
    case kCsEqualizerBypass:
        equalizerBypass_ = static_cast<int16_t>(step);
        break;
    case kCsCompressorBypass:
        compressorBypass_ = static_cast<int16_t>(step);
        break;
    case kCsBypass:
        bypassTarget_ = plain != 0.0f ? 1.0 : 0.0;
        break;
    default: // Morph: the effect moves the other parameters.
        break;
    }
}

void Channel_Strip::setSampleRateOld(double sampleRate)
{
    if (!(sampleRate >= kMinimumSampleRate && sampleRate <= kMaximumSampleRate)) {
        return;
    }
    sampleRate_.store(sampleRate, relaxed);
    updateTimeConstants();
    sideChainCutoff_ = 10.0;
    for (CSideChainHighPass& highPass : sideChainHighPass_) {
        highPass.designHighPass(1, sideChainCutoff_, sampleRate);
    }
    smoothing_ = smoothingCoefficient(sampleRate);
    fade_.setSampleRate(sampleRate);
    redesignLow();
    redesignMid();
    redesignHigh();
    redesignSideChain();
}

void Channel_Strip::suspendOld()
{
    gainReductionMeter_.reset();
    levelMeter_[0].reset();
    if (layout_ == ChannelStripLayout::Stereo) {
        levelMeter_[1].reset();
    }
    if (ZOldEffect* effect = getOldEffect()) {
        for (int32_t meter = 0; meter < getMeterCount(); ++meter) {
            effect->setMeterValue(meter, 0.0f);
        }
    }
}

double Channel_Strip::getEqResponse(double frequency, int16_t band) const
{
    const double sampleRate = getSampleRate();
    const double f = std::min(frequency, 0.48 * sampleRate);
    switch (band) {
    case kCsBandLow:
        return low_[0].magnitudeDb(f, sampleRate);
    case kCsBandMid:
        return mid_[0].magnitudeDb(f, sampleRate);
    case kCsBandHigh:
        return high_[0].magnitudeDb(f, sampleRate);
    default:
        return low_[0].magnitudeDb(f, sampleRate) + mid_[0].magnitudeDb(f, sampleRate) +
               high_[0].magnitudeDb(f, sampleRate);
    }
}

double Channel_Strip::transferCurve(double inputDb) const
{
    const double threshold = getEffectiveThreshold();
    const double overshoot = std::max(inputDb - threshold, -30.0) / 20.0;
    const int32_t knee = threshold == 0.0 ? kKneeHard : getKnee();
    return inputDb + 20.0 * std::log10(kneeGain(overshoot, getRatioFactorTarget(), knee));
}

double Channel_Strip::getBandFrequency(int16_t band) const
{
    switch (band) {
    case kCsBandLow:
        return lowBand_.frequency.load(relaxed);
    case kCsBandMid:
        return midBand_.frequency.load(relaxed);
    case kCsBandHigh:
        return highBand_.frequency.load(relaxed);
    default:
        return -1.0;
    }
}

double Channel_Strip::getBandGain(int16_t band) const
{
    switch (band) {
    case kCsBandLow:
        return lowBand_.gain.load(relaxed);
    case kCsBandMid:
        return midBand_.gain.load(relaxed);
    case kCsBandHigh:
        return highBand_.gain.load(relaxed);
    default:
        return -1.0;
    }
}

const CEqBandFilter& Channel_Strip::getBandFilter(int16_t band, int32_t channel) const
{
    const size_t c = channel == 1 ? 1 : 0;
    switch (band) {
    case kCsBandLow:
        return low_[c];
    case kCsBandMid:
        return mid_[c];
    case kCsBandHigh:
        return high_[c];
    default:
        return sideChainPeak_[c];
    }
}

void Channel_Strip::updateTimeConstants()
{
    const double sampleRate = getSampleRate();
    attackPerSample_ = std::min(1.0, attackAt44k_ * 44100.0 / sampleRate);
    releasePerSample_ = std::min(1.0, releaseAt44k_ * 44100.0 / sampleRate);
    envelopeTiming_ = EnvelopeTiming::make(attackPerSample_, releasePerSample_);
}

void Channel_Strip::updateThreshold()
{
    double t = driveThreshold_ + thresholdOffset_;
    // A light drive pulls a lowered threshold back towards 0 dB.
    if (thresholdOffset_ < 0.0 && driveThreshold_ >= kLightDriveThreshold) {
        t = t * driveThreshold_ / kLightDriveThreshold;
    }
    setEffectiveThreshold(std::max(t, kEffectiveThresholdFloor));
}

void Channel_Strip::updateMakeup()
{
    const double threshold = std::clamp(getEffectiveThreshold(), kEffectiveThresholdFloor, 0.0);
    setEffectiveThreshold(threshold);
    makeupTarget_ = std::pow(10.0, -(getRatioFactorTarget() * threshold * makeupAmount_) / 20.0);
}

void Channel_Strip::setEffectiveThreshold(double threshold)
{
    effectiveThreshold_.store(threshold, relaxed);
    thresholdScale_ = 1.0 / std::pow(10.0, threshold / 20.0);
}

void Channel_Strip::redesignLow()
{
    const double sampleRate = getSampleRate();
    for (CEqBandFilter& filter : low_) {
        filter.designLowShelf(lowBand_.frequency.load(relaxed), lowBand_.gain.load(relaxed),
                              lowBand_.slopeExponent, lowBand_.referenceGain, sampleRate);
    }
}

void Channel_Strip::redesignMid()
{
    const double sampleRate = getSampleRate();
    for (CEqBandFilter& filter : mid_) {
        filter.designPeaking(midBand_.frequency.load(relaxed), midBand_.gain.load(relaxed),
                             midBand_.q.load(relaxed), midBand_.qExponent, midBand_.referenceGain,
                             sampleRate);
    }
}

void Channel_Strip::redesignHigh()
{
    const double sampleRate = getSampleRate();
    for (CEqBandFilter& filter : high_) {
        filter.designHighShelf(highBand_.frequency.load(relaxed), highBand_.gain.load(relaxed),
                               highBand_.slopeExponent, highBand_.referenceGain, sampleRate);
    }
}

void Channel_Strip::redesignSideChain()
{
    const double sampleRate = getSampleRate();
    for (CEqBandFilter& filter : sideChainPeak_) {
        filter.designPeaking(sideChainBand_.frequency.load(relaxed), sideChainBand_.gain.load(relaxed),
                             sideChainBand_.q.load(relaxed), sideChainBand_.qExponent,
                             sideChainBand_.referenceGain, sampleRate);
    }
}

} // namespace ChannelStripReference
