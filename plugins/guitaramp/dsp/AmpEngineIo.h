// What every amp engine does around its signal chain: the block loop that reads the input pair,
// mixes the dry input back by the bypass mix and writes the outputs, the silent-input path, and
// the four level meters with the values the plug-in core publishes.
#pragma once

#include "framework/core/dsp/CLevelMeter.h"
#include "plugins/guitaramp/dsp/AmpSmoothedCoefs.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <utility>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// An engine's chunk renderer built again for processors with AVX2 and FMA (three-operand
// instructions, fused multiply-adds that shorten the stages' feedback paths) and for those with
// AVX-512 as well (twice the registers), chosen when the library loads. The builds differ only
// by rounding; the smoothers never fuse (AmpSmoother.cpp).
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&     \
    !defined(__SANITIZE_THREAD__)
#define LX62_AMP_CLONES __attribute__((target_clones("arch=x86-64-v4", "arch=x86-64-v3", "default")))
#else
#define LX62_AMP_CLONES
#endif

namespace AmpDsp {

// Below the smallest normal float an output sample or a meter level is written as 0.
inline constexpr double kSmallestOutput = 1.1754943508222875e-38;

inline float toOutput(double v)
{
    return std::fabs(v) < kSmallestOutput ? 0.0f : static_cast<float>(v);
}

// An input sample as the engines and meters take it: a non-finite one (infinite or NaN) as
// silence, so that it reaches no state, no meter hold and no output.
inline double inputSample(float v)
{
    return std::fabs(v) <= std::numeric_limits<float>::max() ? static_cast<double>(v) : 0.0;
}

// The larger of a peak and the magnitude of x; a NaN sample is passed over, as the meter does.
inline double peakOf(double peak, double x)
{
    const double m = std::fabs(x);
    return m > peak ? m : peak;
}

enum AmpMeterChannel : int32_t
{
    kMeterInputLeft = 0,
    kMeterInputRight,
    kMeterOutputLeft,
    kMeterOutputRight,
};

// The four level meters of an engine (input left, input right, output left, output right) and
// the linear levels it publishes after each block. Owned by one engine, used on its thread.
class AmpMeters
{
public:
    AmpMeters();

    // Clears the holds.
    void reset();
    // A rate change: the published values fall to 0, the holds stay.
    void clearValues() { values_.fill(0.0f); }

    float value(int32_t channel) const { return values_[static_cast<size_t>(channel & 3)]; }
    const CLevelMeter& meter(int32_t channel) const { return meters_[static_cast<size_t>(channel & 3)]; }

    // A processed block: its four peaks complete the meters' blocks.
    void takeBlockPeaks(const double (&peaks)[4]);
    // A silent block: the meter pair of a side (input and output) is fed zeros while one of the
    // two still shows something. The output slots then show the inputs' values (lead, drive) or
    // their own (crunch, clean).
    void silentBlock(int32_t frames, bool inputsInOutputSlots);

private:
    // Clears a hold that has fallen to nothing, before its decay reaches the denormals.
    void clearTinyHolds();

    std::array<CLevelMeter, 4> meters_;
    std::array<float, 4> values_{};
};

// Samples an engine renders at a time when its coefficients stand still: a host's whole block
// as a rule, so the skewed parts' first and last steps are few beside the full ones.
inline constexpr int32_t kChunk = 256;

// The outputs of count samples: the bypass mix (mix[k] for sample k: 0 processed, 1 dry) of the
// inputs (finite ones) and the chain's outputs y, the outputs' smallest values written as 0, and
// the peaks (a NaN output is passed over, as peakOf does). Each sample's inputs are read before
// its outputs are written.
#if defined(__SSE2__)
// The left and right channel side by side (maxpd gives its second operand when either is NaN);
// the values are those of the portable form below.
template <typename Mix>
inline void mixOutputs(const float* inL, const float* inR, float* outL, float* outR, const double* y,
                       int32_t count, const Mix& mix, __m128d& peakIn, __m128d& peakOut)
{
    const __m128d sign = _mm_set1_pd(-0.0);
    const __m128d smallest = _mm_set1_pd(kSmallestOutput);
    for (int32_t k = 0; k < count; ++k) {
        const __m128d dryGain = _mm_set1_pd(mix[k]);
        const double wetGain = 1.0 - mix[k];
        const __m128d lr = _mm_cvtps_pd(_mm_unpacklo_ps(_mm_load_ss(inL + k), _mm_load_ss(inR + k)));
        peakIn = _mm_max_pd(_mm_andnot_pd(sign, lr), peakIn);
        const __m128d out = _mm_add_pd(_mm_mul_pd(dryGain, lr), _mm_set1_pd(wetGain * y[k]));
        const __m128d magnitude = _mm_andnot_pd(sign, out);
        peakOut = _mm_max_pd(magnitude, peakOut);
        // Below the smallest normal float: 0 (a NaN stays as it is, as in toOutput).
        const __m128 f = _mm_cvtpd_ps(_mm_andnot_pd(_mm_cmplt_pd(magnitude, smallest), out));
        _mm_store_ss(outR + k, _mm_shuffle_ps(f, f, 1));
        _mm_store_ss(outL + k, f);
    }
}
#else
template <typename Mix>
inline void mixOutputs(const float* inL, const float* inR, float* outL, float* outR, const double* y,
                       int32_t count, const Mix& mix, double (&peaks)[4])
{
    for (int32_t k = 0; k < count; ++k) {
        const double l = inL[k];
        const double r = inR[k];
        peaks[kMeterInputLeft] = peakOf(peaks[kMeterInputLeft], l);
        peaks[kMeterInputRight] = peakOf(peaks[kMeterInputRight], r);
        const double w = (1.0 - mix[k]) * y[k];
        const double yl = mix[k] * l + w;
        const double yr = mix[k] * r + w;
        peaks[kMeterOutputLeft] = peakOf(peaks[kMeterOutputLeft], yl);
        peaks[kMeterOutputRight] = peakOf(peaks[kMeterOutputRight], yr);
        outR[k] = toOutput(yr);
        outL[k] = toOutput(yl);
    }
}
#endif

// The amp input x = left + right of count samples; answers whether all are finite. The sum of
// two floats is finite exactly when both are, and x - x is 0 for a finite x and NaN for any
// other: the bits of those differences are or-ed, so the same pass decides.
inline bool sumInputs(const float* l, const float* r, double* x, int32_t count)
{
#if defined(__SSE2__)
    const __m128d zero = _mm_setzero_pd();
    __m128d any = zero;
    int32_t k = 0;
    for (; k + 1 < count; k += 2) {
        const __m128 l2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(l + k)));
        const __m128 r2 = _mm_castsi128_ps(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(r + k)));
        const __m128d sum = _mm_add_pd(_mm_cvtps_pd(l2), _mm_cvtps_pd(r2));
        _mm_storeu_pd(x + k, sum);
        any = _mm_or_pd(any, _mm_sub_pd(sum, sum));
    }
    if (k < count) {
        const __m128d sum =
            _mm_add_sd(_mm_cvtss_sd(zero, _mm_load_ss(l + k)), _mm_cvtss_sd(zero, _mm_load_ss(r + k)));
        _mm_store_sd(x + k, sum);
        any = _mm_or_pd(any, _mm_sub_pd(sum, sum));
    }
    return _mm_movemask_pd(_mm_cmpeq_pd(any, zero)) == 3;
#else
    bool finite = true;
    for (int32_t k = 0; k < count; ++k) {
        x[k] = static_cast<double>(l[k]) + static_cast<double>(r[k]);
        finite &= std::isfinite(x[k]);
    }
    return finite;
#endif
}

// A chunk with a non-finite input sample: its inputs again into cleanL and cleanR, each
// non-finite sample as silence, and their amp input. A path finite blocks never take.
[[gnu::cold, gnu::noinline]] inline void cleanInputs(const float* l, const float* r, int32_t count,
                                                     float* cleanL, float* cleanR, double* x)
{
    for (int32_t k = 0; k < count; ++k) {
        cleanL[k] = static_cast<float>(inputSample(l[k]));
        cleanR[k] = static_cast<float>(inputSample(r[k]));
        x[k] = static_cast<double>(cleanL[k]) + static_cast<double>(cleanR[k]);
    }
}

// One block of an engine: reads channel 0 and channel lastIn (the same buffer for one input) and
// writes channel 0 and channel lastOut. The engine's chain runs on the amp input x = left + right
// and gives a mono output; the dry part of the bypass mix (0 processed, 1 dry) keeps both input
// channels. With one output and two inputs the output is the left mix. Input and output buffers
// may be the same.
//
// The engine renders a chunk at a time: while its coefficients glide, a chunk of at most
// kGlideChunk samples, their values for each sample worked out first (glide, then
// renderGlidingChunk); while they stand, a chunk of at most kChunk samples on the coefficients as
// they are (renderChunk). For comparing it can render sample by sample (renderSample, which steps
// the smoothers first). An engine whose chain is long may run each part of it over the whole
// chunk before the next, so the processor can overlap the samples; whichever way, the operations
// and values are those of the sample-by-sample path.
template <typename Engine>
inline void runAmpBlock(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut,
                        AmpMeters& meters, Engine& engine)
{
    const float* inL = in[0];
    const float* inR = in[lastIn];
    float* outL = out[0];
    float* outR = out[lastOut];
    // The block's peaks, as the four meters would take them sample by sample.
    double peaks[4] = {0.0, 0.0, 0.0, 0.0};
    double x[kChunk];
    double y[kChunk];
    float cleanL[kChunk];
    float cleanR[kChunk];
#if defined(__SSE2__)
    __m128d peakIn = _mm_setzero_pd(); // left, right
    __m128d peakOut = _mm_setzero_pd();
#endif
    // The amp inputs of a chunk, and the input channels the mix reads: the block's own, or a
    // clean copy when the chunk has a non-finite sample.
    const float* mixL = inL;
    const float* mixR = inR;
    const auto ampInputs = [&](int32_t i, int32_t count) {
        if (sumInputs(inL + i, inR + i, x, count)) {
            mixL = inL + i;
            mixR = inR + i;
        } else {
            cleanInputs(inL + i, inR + i, count, cleanL, cleanR, x);
            mixL = cleanL;
            mixR = cleanR;
        }
    };
    const auto mix = [&](int32_t i, int32_t count, const auto& mixes) {
#if defined(__SSE2__)
        mixOutputs(mixL, mixR, outL + i, outR + i, y, count, mixes, peakIn, peakOut);
#else
        mixOutputs(mixL, mixR, outL + i, outR + i, y, count, mixes, peaks);
#endif
    };
    int32_t i = 0;
    while (i < frames) {
        int32_t count = 1;
        if (engine.renderOneByOne()) {
            ampInputs(i, count);
            y[0] = engine.renderSample(x[0]);
            mix(i, count, StandingValue{engine.bypassMix()});
        } else if (engine.gliding()) {
            count = frames - i < Engine::kGlideChunk ? frames - i : Engine::kGlideChunk;
            engine.glide(count);
            ampInputs(i, count);
            engine.renderGlidingChunk(x, y, count);
            mix(i, count, engine.glidingBypassMix());
        } else {
            count = frames - i < kChunk ? frames - i : kChunk;
            ampInputs(i, count);
            engine.renderChunk(x, y, count);
            mix(i, count, StandingValue{engine.bypassMix()});
        }
        i += count;
    }
#if defined(__SSE2__)
    _mm_storeu_pd(peaks + kMeterInputLeft, peakIn);
    _mm_storeu_pd(peaks + kMeterOutputLeft, peakOut);
#endif
    if (frames > 0) {
        meters.takeBlockPeaks(peaks);
    }
}

// The parts of a chain over a chunk, each a sample behind the one before it: part j runs sample
// k - j beside part 0's sample k, so the processor overlaps the parts' recurrences instead of
// waiting for one sample's whole chain (the loop body has no branch, so the compiler interleaves
// the parts' instructions). Before that loop each part runs alone over the samples it has before
// the next part starts, and after it over those it has left: short loops, so the chunk's edges add
// little code. Part j runs sample i after part j - 1 has, and each part sees its samples in
// order, so the values are those of the parts run one after the other.
template <size_t... J, typename... Parts>
[[gnu::always_inline]] inline void runSkewedStep(int32_t k, std::index_sequence<J...>, Parts&... parts)
{
    (parts(k - static_cast<int32_t>(J)), ...);
}

template <typename... Parts> [[gnu::always_inline]] inline void runSkewed(int32_t count, Parts&&... parts)
{
    constexpr auto kLags = std::index_sequence_for<Parts...>{};
    constexpr auto kParts = static_cast<int32_t>(sizeof...(Parts));
    // Part j runs samples kParts - 1 - j .. count - 1 - j in the loop.
    const auto lead = [count](auto& part, int32_t lag) __attribute__((always_inline))
    {
        const int32_t end = kParts - 1 - lag < count ? kParts - 1 - lag : count;
        for (int32_t i = 0; i < end; ++i) {
            part(i);
        }
    };
    const auto tail = [count](auto& part, int32_t lag) __attribute__((always_inline))
    {
        for (int32_t i = (count > kParts - 1 ? count : kParts - 1) - lag; i < count; ++i) {
            part(i);
        }
    };
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline))
    {
        (lead(parts, static_cast<int32_t>(J)), ...);
    }
    (kLags);
    for (int32_t k = kParts - 1; k < count; ++k) {
        runSkewedStep(k, kLags, parts...);
    }
    [&]<size_t... J>(std::index_sequence<J...>) __attribute__((always_inline))
    {
        (tail(parts, static_cast<int32_t>(J)), ...);
    }
    (kLags);
}

// The silent-input path: both outputs receive the channel sum (a non-finite input as silence),
// the engine's chain does not run.
void runSilentAmpBlock(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut,
                       AmpMeters& meters, bool inputsInOutputSlots);

} // namespace AmpDsp
