#include "plugins/channelstrip/dsp/Channel_Strip.h"

#include "framework/core/effect/ZEffect.h"
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/parameters/Truncate.h"
#include "plugins/channelstrip/dsp/ChannelStripLaws.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/FilterSections.h"
#include "plugins/channelstrip/dsp/LaneMath.h"
#include "plugins/channelstrip/dsp/MeterScales.h"

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstring>
#include <type_traits>

using namespace ChannelStripLaws;
using namespace CompressorMath;

namespace {

constexpr double kMinimumSampleRate = 1000.0;
constexpr double kMaximumSampleRate = 1.0e7;
constexpr double kEffectiveThresholdFloor = -54.0;
constexpr double kLightDriveThreshold = -6.2;

constexpr std::memory_order relaxed = std::memory_order_relaxed;

// Whether the processor runs 256-bit vectors of doubles.
bool hasWideVectors();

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
    : ZOldPluginCore(effect), layout_(layout), smoothing_(1.0 - std::exp(-1.0 / 441.0)),
      wideVectors_(hasWideVectors())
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

namespace {

constexpr int32_t kChunk = 128;

// The values a smoothed parameter takes over a chunk, one step per sample; a value on its target
// stays there (the step leaves it unchanged), so it needs no steps at all.
void smoothSeries(double& current, double target, double k, double* values, int32_t count)
{
    if (current == target) {
        std::fill_n(values, count, current);
        return;
    }
    double v = current;
    for (int32_t i = 0; i < count; ++i) {
        v = smoothTowards(v, target, k);
        values[i] = v;
    }
    current = v;
}

// The follower's levels of two peaks already divided by the linear threshold into levels[i] and
// levels[j]; the library's logarithm for a peak that is not finite.
[[gnu::always_inline]] inline void storeLevels(LaneMath::Lanes p, double* levels, int32_t i, int32_t j)
{
    if (!(p[0] <= DBL_MAX && p[1] <= DBL_MAX)) {
        levels[j] = envelopeLevel(p[1]);
        levels[i] = envelopeLevel(p[0]);
        return;
    }
    const LaneMath::Lanes level = LaneMath::log(p) * LaneMath::splat(kInvLn10);
    levels[j] = p[1] < kFloorAmplitude ? kEnvelopeFloor : level[1];
    levels[i] = p[0] < kFloorAmplitude ? kEnvelopeFloor : level[0];
}

// The follower's levels of the side-chain peaks, two samples at a time.
template <bool Stereo>
void envelopeLevels(const double* sideL, const double* sideR, double scale, double* levels, int32_t count)
{
    using LaneMath::Lanes;
    for (int32_t i = 0; i < count; i += 2) {
        const int32_t j = std::min(i + 1, count - 1);
        double p0 = std::fabs(sideL[i]);
        double p1 = std::fabs(sideL[j]);
        if constexpr (Stereo) {
            p0 = std::max(p0, std::fabs(sideR[i]));
            p1 = std::max(p1, std::fabs(sideR[j]));
        }
        storeLevels(Lanes{p0, p1} * LaneMath::splat(scale), levels, i, j);
    }
}

// The envelope over a chunk of levels; the knee's log10 gain of each sample replaces its level.
// The recursion runs on lanes (one of them used) so that its choices are selects, not branches
// that would guess wrong half the time on noise.
template <int32_t Knee>
double followLevels(double envelope, double* series, const double* ratio, const EnvelopeTiming& shared,
                    int32_t count)
{
    using LaneMath::Lanes;
    // A copy of its own, which no store to the series can touch: its constants stay in registers
    // instead of being read again for every sample.
    const EnvelopeTiming timing = shared;
    Lanes e = LaneMath::splat(envelope);
    for (int32_t i = 0; i < count; ++i) {
        e = followLevelOf<Lanes>(e, LaneMath::splat(series[i]), timing);
        series[i] = kneeExponentOf<Lanes>(e, LaneMath::splat(ratio[i]), Knee)[0];
    }
    return e[0];
}

double followLevels(int32_t knee, double envelope, double* series, const double* ratio,
                    const EnvelopeTiming& timing, int32_t count)
{
    switch (knee) {
    case kKneeSoft:
        return followLevels<kKneeSoft>(envelope, series, ratio, timing, count);
    case kKneeMiddle:
        return followLevels<kKneeMiddle>(envelope, series, ratio, timing, count);
    default:
        return followLevels<kKneeHard>(envelope, series, ratio, timing, count);
    }
}

// 10^x of each value, two at a time; the library's exponential outside the range of LaneMath.
void pow10Series(double* series, int32_t count)
{
    using LaneMath::Lanes;
    for (int32_t i = 0; i < count; i += 2) {
        const int32_t j = std::min(i + 1, count - 1);
        const Lanes x = Lanes{series[i], series[j]} * LaneMath::splat(kLn10);
        if (!(x[0] >= -700.0 && x[0] <= 700.0 && x[1] >= -700.0 && x[1] <= 700.0)) {
            series[j] = std::exp(x[1]);
            series[i] = std::exp(x[0]);
            continue;
        }
        const Lanes g = LaneMath::exp(x);
        series[j] = g[1];
        series[i] = g[0];
    }
}

// The staged run (see runStaged): chunks of this many samples, an even number.
constexpr int32_t kStage = 32;
constexpr uint64_t kMagnitudeBits = 0x7fffffffffffffffULL;

// A smoothed value's series over the chunks of a staged run; a value that sits on its target keeps
// the series it filled before instead of filling it again.
struct ChunkSeries
{
    double values[kStage];
    bool steady = false;

    void next(double& current, double target, double k)
    {
        if (steady && current == target) {
            return;
        }
        steady = current == target;
        smoothSeries(current, target, k, values, kStage);
    }
};

// The side chain and the equalizer as the staged run holds them: on one channel or two lanes.
template <typename T> struct StageFilters
{
    FilterSections::FirstOrderSection<T> highPass;
    FilterSections::Section<T> sideBand;
    FilterSections::Section<T> low;
    FilterSections::Section<T> mid;
    FilterSections::Section<T> high;
};

// The levels of a chunk of side-chain frames (one channel, or two lanes: the larger magnitude of
// the two), V's width of samples at a time; the library's logarithm for a peak that is not finite.
template <typename V, typename B, typename T> [[gnu::always_inline]] inline void chunkLevels(const T* side, double scale, double* levels)
{
    constexpr int32_t kWidth = sizeof(V) / sizeof(double);
    for (int32_t i = 0; i < kStage; i += kWidth) {
        V p;
        if constexpr (std::is_same_v<T, double>) {
            std::memcpy(&p, side + i, sizeof(V));
        } else {
            // Frames (left, right) in order: the lefts and the rights, then the larger of each pair.
            V first;
            V second;
            std::memcpy(&first, side + i, sizeof(V));
            std::memcpy(&second, side + i + kWidth / 2, sizeof(V));
            V left;
            V right;
            if constexpr (kWidth == 2) {
                left = __builtin_shufflevector(first, second, 0, 2);
                right = __builtin_shufflevector(first, second, 1, 3);
            } else {
                left = __builtin_shufflevector(first, second, 0, 2, 4, 6);
                right = __builtin_shufflevector(first, second, 1, 3, 5, 7);
            }
            p = (V)((B)left & LaneMath::splatOf<B>(kMagnitudeBits));
            right = (V)((B)right & LaneMath::splatOf<B>(kMagnitudeBits));
            p = p < right ? right : p;
        }
        if constexpr (std::is_same_v<T, double>) {
            p = (V)((B)p & LaneMath::splatOf<B>(kMagnitudeBits));
        }
        p = p * LaneMath::splatOf<V>(scale);
        bool finite = true;
        for (int32_t j = 0; j < kWidth; ++j) {
            finite = finite && p[j] <= DBL_MAX;
        }
        if (!finite) [[unlikely]] {
            for (int32_t j = 0; j < kWidth; ++j) {
                levels[i + j] = envelopeLevel(p[j]);
            }
            continue;
        }
        const V level = LaneMath::logOf<V, B>(p) * LaneMath::splatOf<V>(kInvLn10);
        const V floored = p < LaneMath::splatOf<V>(kFloorAmplitude) ? LaneMath::splatOf<V>(kEnvelopeFloor) : level;
        std::memcpy(levels + i, &floored, sizeof(V));
    }
}

// The gains of a chunk from the envelope after each sample, in place: the knee's log10 gain at the
// sample's ratio factor, then its power of ten (the library's exponential outside the range of
// LaneMath), V's width at a time.
template <typename V, typename B, int32_t Knee>
[[gnu::always_inline]] inline void chunkGains(double* series, const double* ratio)
{
    constexpr int32_t kWidth = sizeof(V) / sizeof(double);
    for (int32_t i = 0; i < kStage; i += kWidth) {
        V e;
        V rho;
        std::memcpy(&e, series + i, sizeof(V));
        std::memcpy(&rho, ratio + i, sizeof(V));
        const V x = kneeExponentOf<V>(e, rho, Knee) * LaneMath::splatOf<V>(kLn10);
        bool inRange = true;
        for (int32_t j = 0; j < kWidth; ++j) {
            inRange = inRange && x[j] >= -700.0 && x[j] <= 700.0;
        }
        if (!inRange) [[unlikely]] {
            for (int32_t j = 0; j < kWidth; ++j) {
                series[i + j] = std::exp(x[j]);
            }
            continue;
        }
        const V g = LaneMath::expOf<V, B>(x);
        std::memcpy(series + i, &g, sizeof(V));
    }
}

#if defined(__x86_64__) && defined(__GNUC__)
bool hasWideVectors()
{
    return __builtin_cpu_supports("avx2");
}
__attribute__((target("avx2"))) void chunkLevelsWide(const double* side, double scale, double* levels)
{
    chunkLevels<LaneMath::Quad, LaneMath::QuadBits>(side, scale, levels);
}
__attribute__((target("avx2"))) void chunkLevelsWide(const LaneMath::Lanes* side, double scale, double* levels)
{
    chunkLevels<LaneMath::Quad, LaneMath::QuadBits>(side, scale, levels);
}
template <int32_t Knee> __attribute__((target("avx2"))) void chunkGainsWide(double* series, const double* ratio)
{
    chunkGains<LaneMath::Quad, LaneMath::QuadBits, Knee>(series, ratio);
}
#else
bool hasWideVectors()
{
    return false;
}
template <typename T> void chunkLevelsWide(const T* side, double scale, double* levels)
{
    chunkLevels<LaneMath::Quad, LaneMath::QuadBits>(side, scale, levels);
}
template <int32_t Knee> void chunkGainsWide(double* series, const double* ratio)
{
    chunkGains<LaneMath::Quad, LaneMath::QuadBits, Knee>(series, ratio);
}
#endif

// The chunk's levels and gains on two lanes, or on four where the processor has 256-bit
// vectors (chosen once per instance): the same arithmetic per lane either way.
template <typename T> void chunkLevels(bool wide, const T* side, double scale, double* levels)
{
    if (wide) {
        chunkLevelsWide(side, scale, levels);
    } else {
        chunkLevels<LaneMath::Lanes, LaneMath::Bits>(side, scale, levels);
    }
}

template <int32_t Knee> void chunkGains(bool wide, double* series, const double* ratio)
{
    if (wide) {
        chunkGainsWide<Knee>(series, ratio);
    } else {
        chunkGains<LaneMath::Lanes, LaneMath::Bits, Knee>(series, ratio);
    }
}

// One loop over a chunk for each stage whose flag is set: the side chain of one chunk, the
// envelope of the chunk before it (each level turns into the envelope after it) and the equalizer
// of the chunk before that. The three recursions depend on nothing of each other within the loop,
// so they run side by side instead of one after the other.
template <typename T, bool SideChain, bool Follow, bool Equalize>
void runStages(StageFilters<T>& filters, LaneMath::Lanes& envelope, const EnvelopeTiming& sharedTiming,
               const T* dry, T* side, double* levels, T* wet)
{
    using LaneMath::Lanes;
    const EnvelopeTiming timing = sharedTiming;
    StageFilters<T> f = filters;
    Lanes e = envelope;
    for (int32_t j = 0; j < kStage; ++j) {
        if constexpr (SideChain) {
            side[j] = f.sideBand.run(f.highPass.run(dry[j]));
        }
        if constexpr (Follow) {
            e = followLevelOf<Lanes>(e, LaneMath::splat(levels[j]), timing);
            levels[j] = e[0];
        }
        if constexpr (Equalize) {
            wet[j] = f.high.run(f.mid.run(f.low.run(wet[j])));
        }
    }
    filters = f;
    envelope = e;
}

template <typename T>
void runStages(bool sideChain, bool follow, bool equalize, StageFilters<T>& filters, LaneMath::Lanes& envelope,
               const EnvelopeTiming& timing, const T* dry, T* side, double* levels, T* wet)
{
    switch ((sideChain ? 4 : 0) | (follow ? 2 : 0) | (equalize ? 1 : 0)) {
    case 7:
        return runStages<T, true, true, true>(filters, envelope, timing, dry, side, levels, wet);
    case 6:
        return runStages<T, true, true, false>(filters, envelope, timing, dry, side, levels, wet);
    case 4:
        return runStages<T, true, false, false>(filters, envelope, timing, dry, side, levels, wet);
    case 3:
        return runStages<T, false, true, true>(filters, envelope, timing, dry, side, levels, wet);
    case 2:
        return runStages<T, false, true, false>(filters, envelope, timing, dry, side, levels, wet);
    case 1:
        return runStages<T, false, false, true>(filters, envelope, timing, dry, side, levels, wet);
    default:
        return;
    }
}

} // namespace

template <bool Stereo>
int32_t Channel_Strip::runStaged(const float* inL, const float* inR, float* outL, float* outR, int32_t frames,
                                 BlockPeaks& peaks)
{
    if (frames < kStage || compressorBypass_ != 0 || equalizerBypass_ != 0) {
        return 0;
    }
    for (int32_t c = 0; c < (Stereo ? 2 : 1); ++c) {
        if (!sideChainHighPass_[c].isFirstOrderOnly() || !sideChainPeak_[c].isSteady(fade_) ||
            !low_[c].isSteady(fade_) || !mid_[c].isSteady(fade_) || !high_[c].isSteady(fade_)) {
            return 0;
        }
    }
    const int32_t knee = effectiveThreshold_.load(relaxed) == 0.0 ? kKneeHard : knee_.load(relaxed);
    switch (knee) {
    case kKneeSoft:
        return runStagedWith<Stereo, kKneeSoft>(inL, inR, outL, outR, frames, peaks);
    case kKneeMiddle:
        return runStagedWith<Stereo, kKneeMiddle>(inL, inR, outL, outR, frames, peaks);
    default:
        return runStagedWith<Stereo, kKneeHard>(inL, inR, outL, outR, frames, peaks);
    }
}

template <bool Stereo, int32_t Knee>
int32_t Channel_Strip::runStagedWith(const float* inL, const float* inR, float* outL, float* outR,
                                     int32_t frames, BlockPeaks& peaks)
{
    using LaneMath::Lanes;
    using LaneMath::splat;
    using T = std::conditional_t<Stereo, Lanes, double>;
    constexpr int32_t n = kStage;
    const int32_t chunks = frames / n;
    const auto [k, scale, timing, ratioTarget, makeupTarget, totalGainTarget, bypassTarget] = blockTargets();
    auto [makeup, ratio, totalGain, bypass, lastEnvelope, gain, gainLeft, gainRight, noise] = runningValues();
    Lanes envelope = splat(lastEnvelope);
    double smallest = peaks.smallestGain;
    double peakL = peaks.left;
    double peakR = peaks.right;

    using FilterSections::load;
    using FilterSections::store;
    CEqBandFilter::FirstOrder highPass[2] = {sideChainHighPass_[0].firstOrder(), sideChainHighPass_[1].firstOrder()};
    const auto loadBand = [](CEqBandFilter (&band)[2]) {
        if constexpr (Stereo) {
            return load(band[0].steadyCoefficients(), band[0].steadyState(), band[1].steadyCoefficients(),
                        band[1].steadyState());
        } else {
            return load(band[0].steadyCoefficients(), band[0].steadyState());
        }
    };
    StageFilters<T> filters;
    if constexpr (Stereo) {
        filters.highPass = load(highPass[0], highPass[1]);
    } else {
        filters.highPass = load(highPass[0]);
    }
    filters.sideBand = loadBand(sideChainPeak_);
    filters.low = loadBand(low_);
    filters.mid = loadBand(mid_);
    filters.high = loadBand(high_);

    // A software pipeline over chunks: pass c runs the side chain of chunk c, the envelope of chunk
    // c - 1 and the equalizer of chunk c - 2 in one loop, and between the loops the stages that go
    // two samples at a time (levels, gains, mixing). Every sample sees the arithmetic of
    // runSamples, stage after stage, so the output is the same to the bit.
    alignas(16) T dry[3][n];
    alignas(16) T side[2][n];
    alignas(16) T wet[2][n];
    double levels[2][n];
    ChunkSeries ratioSeries;
    ChunkSeries makeupSeries;
    ChunkSeries totalGainSeries;
    ChunkSeries bypassSeries;
    int32_t offsets[n];
    for (int32_t c = 0; c < chunks + 2; ++c) {
        const bool sideChain = c < chunks;
        const bool follow = c >= 1 && c <= chunks;
        const bool equalize = c >= 2;
        if (sideChain) {
            const int32_t at = c * n;
            T* d = dry[c % 3];
            noise.fill(offsets, n);
            for (int32_t i = 0; i < n; ++i) {
                // A tiny offset keeps the filters out of denormal numbers on silence.
                const double offset = (offsets[i] - 16384) * 1e-16;
                if constexpr (Stereo) {
                    d[i] = Lanes{inL[at + i], inR[at + i]} + splat(offset);
                } else {
                    d[i] = inL[at + i] + offset;
                }
            }
        }
        if (follow) {
            ratioSeries.next(ratio, ratioTarget, k);
        }
        runStages<T>(sideChain, follow, equalize, filters, envelope, timing, dry[c % 3], side[c % 2],
                     levels[(c + 1) % 2], wet[c % 2]);
        if (sideChain) {
            chunkLevels(wideVectors_, side[c % 2], scale, levels[c % 2]);
        }
        if (follow) {
            // Chunk c - 1: gains, make-up and total gain.
            double* gains = levels[(c + 1) % 2];
            const T* d = dry[(c + 2) % 3];
            T* w = wet[(c + 1) % 2];
            chunkGains<Knee>(wideVectors_, gains, ratioSeries.values);
            makeupSeries.next(makeup, makeupTarget, k);
            totalGainSeries.next(totalGain, totalGainTarget, k);
            const double* m = makeupSeries.values;
            const double* t = totalGainSeries.values;
            for (int32_t i = 0; i < n; ++i) {
                smallest = gains[i] < smallest ? gains[i] : smallest;
                const double applied = m[i] * gains[i];
                if constexpr (Stereo) {
                    w[i] = splat(applied) * d[i] * splat(t[i]);
                } else {
                    w[i] = applied * d[i] * t[i];
                }
            }
            gain = gains[n - 1];
            if constexpr (Stereo) {
                gainLeft = gain * d[n - 1][0];
                gainRight = gain * d[n - 1][1];
            } else {
                gainLeft = gain * d[n - 1];
                gainRight = gain * 0.0;
            }
        }
        if (equalize) {
            // Chunk c - 2: the bypass cross-fade into the outputs and the level peaks.
            const int32_t at = (c - 2) * n;
            const T* d = dry[(c + 1) % 3];
            const T* w = wet[c % 2];
            bypassSeries.next(bypass, bypassTarget, k);
            const double* b = bypassSeries.values;
            // The peaks lane by lane: the largest magnitude whatever the order.
            Lanes peak = Stereo ? Lanes{peakL, peakR} : splat(peakL);
            for (int32_t i = 0; i < n; i += 2) {
                Lanes y0;
                if constexpr (Stereo) {
                    y0 = splat(b[i]) * d[i] + splat(1.0 - b[i]) * w[i];
                } else {
                    const Lanes bi = {b[i], b[i + 1]};
                    y0 = bi * Lanes{d[i], d[i + 1]} + (splat(1.0) - bi) * Lanes{w[i], w[i + 1]};
                }
                const float f0 = static_cast<float>(y0[0]);
                const float f1 = static_cast<float>(y0[1]);
                const Lanes m0 = {std::fabs(static_cast<double>(f0)), std::fabs(static_cast<double>(f1))};
                peak = m0 > peak ? m0 : peak;
                if constexpr (Stereo) {
                    const Lanes y1 = splat(b[i + 1]) * d[i + 1] + splat(1.0 - b[i + 1]) * w[i + 1];
                    const float f2 = static_cast<float>(y1[0]);
                    const float f3 = static_cast<float>(y1[1]);
                    const Lanes m1 = {std::fabs(static_cast<double>(f2)), std::fabs(static_cast<double>(f3))};
                    peak = m1 > peak ? m1 : peak;
                    outL[at + i] = f0;
                    outR[at + i] = f1;
                    outL[at + i + 1] = f2;
                    outR[at + i + 1] = f3;
                } else {
                    outL[at + i] = f0;
                    outL[at + i + 1] = f1;
                }
            }
            if constexpr (Stereo) {
                peakL = peak[0];
                peakR = peak[1];
            } else {
                peakL = peak[1] > peak[0] ? peak[1] : peak[0];
            }
        }
    }

    if constexpr (Stereo) {
        store(filters.highPass, highPass[0], highPass[1]);
        store(filters.sideBand, sideChainPeak_[0].steadyState(), sideChainPeak_[1].steadyState());
        store(filters.low, low_[0].steadyState(), low_[1].steadyState());
        store(filters.mid, mid_[0].steadyState(), mid_[1].steadyState());
        store(filters.high, high_[0].steadyState(), high_[1].steadyState());
        sideChainHighPass_[1].keepState(highPass[1]);
    } else {
        store(filters.highPass, highPass[0]);
        store(filters.sideBand, sideChainPeak_[0].steadyState());
        store(filters.low, low_[0].steadyState());
        store(filters.mid, mid_[0].steadyState());
        store(filters.high, high_[0].steadyState());
    }
    sideChainHighPass_[0].keepState(highPass[0]);
    keepRunningValues({makeup, ratio, totalGain, bypass, envelope[0], gain, gainLeft, gainRight, noise});
    peaks = {smallest, peakL, peakR};
    return chunks * n;
}

template <bool Stereo>
Channel_Strip::BlockPeaks Channel_Strip::runSamples(const float* inL, const float* inR, float* outL,
                                                    float* outR, int32_t frames)
{
    BlockPeaks peaks{HUGE_VAL, 0.0, 0.0};
    const int32_t staged = runStaged<Stereo>(inL, inR, outL, outR, frames, peaks);
    if (staged == frames) {
        return peaks;
    }
    // The rest, and every block while a stage is off or a band fades, chunk by chunk.
    inL += staged;
    inR = Stereo ? inR + staged : nullptr;
    outL += staged;
    outR = Stereo ? outR + staged : nullptr;
    frames -= staged;

    const bool compressorOn = compressorBypass_ == 0;
    const bool equalizerOn = equalizerBypass_ == 0;
    const double threshold = effectiveThreshold_.load(relaxed);
    const int32_t knee = threshold == 0.0 ? kKneeHard : knee_.load(relaxed);
    const auto [k, scale, timing, ratioTarget, makeupTarget, totalGainTarget, bypassTarget] = blockTargets();
    auto [makeup, ratio, totalGain, bypass, envelope, gain, gainLeft, gainRight, noise] = runningValues();

    // Each chunk runs stage by stage, every sample of a stage before the next stage, with the
    // arithmetic of a sample-by-sample run: the stages of one sample depend only on the earlier
    // stages of that sample and on their own history. The filters then keep their values in
    // registers, the logarithms and exponentials go two at a time, and the smoothed values
    // that sit on their targets take no steps.
    double dryL[kChunk];
    double dryR[kChunk];
    double wetL[kChunk];
    double wetR[kChunk];
    double applied[kChunk];
    double series[kChunk];
    int32_t offsets[kChunk];
    double smoothA[kChunk];
    double smoothB[kChunk];
    for (int32_t start = 0; start < frames; start += kChunk) {
        const int32_t count = std::min(kChunk, frames - start);
        const float* chunkL = inL + start;
        const float* chunkR = Stereo ? inR + start : nullptr;

        noise.fill(offsets, count);
        for (int32_t i = 0; i < count; ++i) {
            // A tiny offset keeps the filters out of denormal numbers on silence.
            const double n = (offsets[i] - 16384) * 1e-16;
            dryL[i] = chunkL[i] + n;
            dryR[i] = Stereo ? chunkR[i] + n : 0.0;
        }

        if (compressorOn) {
            // Side chain: high-pass, then the peaking band (in the wet buffers for now).
            if constexpr (Stereo) {
                if (!CSideChainHighPass::processPairWithBand(sideChainHighPass_[0], sideChainHighPass_[1],
                                                             sideChainPeak_[0], sideChainPeak_[1], fade_,
                                                             dryL, dryR, wetL, wetR, count)) {
                    CSideChainHighPass::processPair(sideChainHighPass_[0], sideChainHighPass_[1], dryL, dryR,
                                                    wetL, wetR, count);
                    CEqBandFilter::processPair(sideChainPeak_[0], sideChainPeak_[1], fade_, wetL, wetR,
                                               count);
                }
            } else {
                if (!sideChainHighPass_[0].processWithBand(sideChainPeak_[0], fade_, dryL, wetL, count)) {
                    sideChainHighPass_[0].processBlock(dryL, wetL, count);
                    sideChainPeak_[0].processBlock(fade_, wetL, count);
                }
            }
            smoothSeries(makeup, makeupTarget, k, smoothA, count);
            smoothSeries(ratio, ratioTarget, k, smoothB, count);
            envelopeLevels<Stereo>(wetL, wetR, scale, series, count);
            envelope = followLevels(knee, envelope, series, smoothB, timing, count);
            pow10Series(series, count);
            double smallest = peaks.smallestGain;
            for (int32_t i = 0; i < count; ++i) {
                smallest = series[i] < smallest ? series[i] : smallest;
                applied[i] = smoothA[i] * series[i];
            }
            peaks.smallestGain = smallest;
            gain = series[count - 1];
            gainLeft = gain * dryL[count - 1];
            gainRight = gain * dryR[count - 1];
        }

        smoothSeries(totalGain, totalGainTarget, k, smoothB, count);
        if (compressorOn) {
            for (int32_t i = 0; i < count; ++i) {
                wetL[i] = applied[i] * dryL[i] * smoothB[i];
                wetR[i] = applied[i] * dryR[i] * smoothB[i];
            }
        } else {
            for (int32_t i = 0; i < count; ++i) {
                wetL[i] = dryL[i] * smoothB[i];
                wetR[i] = dryR[i] * smoothB[i];
            }
        }

        if (equalizerOn) {
            if constexpr (Stereo) {
                if (!CEqBandFilter::processSteadyChainPair(low_, mid_, high_, fade_, wetL, wetR, count)) {
                    CEqBandFilter::processPair(low_[0], low_[1], fade_, wetL, wetR, count);
                    CEqBandFilter::processPair(mid_[0], mid_[1], fade_, wetL, wetR, count);
                    CEqBandFilter::processPair(high_[0], high_[1], fade_, wetL, wetR, count);
                }
            } else {
                if (!CEqBandFilter::processSteadyChain(low_[0], mid_[0], high_[0], fade_, wetL, count)) {
                    low_[0].processBlock(fade_, wetL, count);
                    mid_[0].processBlock(fade_, wetL, count);
                    high_[0].processBlock(fade_, wetL, count);
                }
            }
        }

        smoothSeries(bypass, bypassTarget, k, smoothA, count);
        float* chunkOutL = outL + start;
        float* chunkOutR = Stereo ? outR + start : nullptr;
        double peakL = peaks.left;
        double peakR = peaks.right;
        for (int32_t i = 0; i < count; ++i) {
            const double b = smoothA[i];
            const float yl = static_cast<float>(b * dryL[i] + (1.0 - b) * wetL[i]);
            chunkOutL[i] = yl;
            const double ml = std::fabs(static_cast<double>(yl));
            peakL = ml > peakL ? ml : peakL;
            if constexpr (Stereo) {
                const float yr = static_cast<float>(b * dryR[i] + (1.0 - b) * wetR[i]);
                chunkOutR[i] = yr;
                const double mr = std::fabs(static_cast<double>(yr));
                peakR = mr > peakR ? mr : peakR;
            }
        }
        peaks.left = peakL;
        peaks.right = peakR;
    }

    keepRunningValues({makeup, ratio, totalGain, bypass, envelope, gain, gainLeft, gainRight, noise});
    return peaks;
}

Channel_Strip::BlockTargets Channel_Strip::blockTargets() const
{
    return {smoothing_,       thresholdScale_,  envelopeTiming_, ratioFactorTarget_.load(relaxed),
            makeupTarget_,    totalGainTarget_, bypassTarget_};
}

Channel_Strip::RunningValues Channel_Strip::runningValues() const
{
    return {makeupCurrent_, ratioFactorCurrent_, totalGainCurrent_, bypassCurrent_, envelope_,
            lastGain_,      lastGainLeft_,       lastGainRight_,     noise_};
}

void Channel_Strip::keepRunningValues(const RunningValues& v)
{
    makeupCurrent_ = v.makeup;
    ratioFactorCurrent_ = v.ratio;
    totalGainCurrent_ = v.totalGain;
    bypassCurrent_ = v.bypass;
    envelope_ = v.envelope;
    lastGain_ = v.gain;
    lastGainLeft_ = v.gainLeft;
    lastGainRight_ = v.gainRight;
    noise_ = v.noise;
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
    switch (index) {
    case kCsDrive:
    case kCsRatio:
    case kCsKnee:
    case kCsThresholdOffset:
    case kCsHighFrequency:
    case kCsHighGain:
    case kCsMidFrequency:
    case kCsMidGain:
    case kCsMidQ:
    case kCsLowFrequency:
    case kCsLowGain:
        publishGraphs();
        break;
    default:
        break;
    }
}

void Channel_Strip::publishGraphs()
{
    ChannelStripGraphSnapshot& s = graphs_.back();
    s.sampleRate = getSampleRate();
    s.coefficients[0] = low_[0].designedCoefficients();
    s.coefficients[1] = mid_[0].designedCoefficients();
    s.coefficients[2] = high_[0].designedCoefficients();
    for (int16_t band = kCsBandLow; band <= kCsBandHigh; ++band) {
        s.frequency[band - 1] = getBandFrequency(band);
        s.gain[band - 1] = getBandGain(band);
    }
    s.threshold = getEffectiveThreshold();
    s.ratioFactor = getRatioFactorTarget();
    s.knee = getKnee();
    graphs_.publish();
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
    publishGraphs();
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
    return staticCurveDb(inputDb, getEffectiveThreshold(), getRatioFactorTarget(), getKnee());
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
