// What the four amp engines share around their own chains: the parameter table, the smoothers
// (bypass mix first, then a tone-stack group), the cabinet with its reflection delay line, the
// anti-denormal noise, the meters, the set-up sequence of a rate change and the block entry points.
// Each engine supplies a layout, from which the engine class inherits its names:
//
//   kParameterCount, kDefaults (uint16_t[kParameterCount]), kSmootherCount, kOversampled (power
//   stages at twice the rate up to 48 kHz), kSilentInputsInOutputSlots (see
//   AmpMeters::silentBlock), the parameter indices kCabinetSelection, kResonanceAmount and
//   kCabinetVariant, and the smoother indices kBypassMix (0) and kToneStack;
//
// and its own stages, states and designers: a SignalState member state_, designFixedStages(fs),
// updateEngineParameter(fs, i) for every parameter but the cabinet's, and renderChunk(x, y, count).
#pragma once

#include "plugins/guitaramp/dsp/AmpCabinet.h"
#include "plugins/guitaramp/dsp/AmpEngineIo.h"
#include "plugins/guitaramp/dsp/AmpGains.h"
#include "plugins/guitaramp/dsp/AmpNoise.h"
#include "plugins/guitaramp/dsp/AmpSmoothedCoefs.h"
#include "plugins/guitaramp/dsp/AmpSmoother.h"
#include "plugins/guitaramp/dsp/CabinetDelay.h"
#include "plugins/guitaramp/dsp/Oversampling.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <iterator>
#include <tuple>
#include <type_traits>
#include <utility>
#include <vector>

namespace AmpDsp {

// Called by its plug-in core only, on the host's processing thread; it creates no threads and
// takes no locks. Only setSampleRate allocates (the delay lines), and not when a line's length
// stays the same.
template <typename Engine, typename Layout> class AmpEngine : public Layout
{
public:
    using Layout::kParameterCount;

    enum MeterChannel : int32_t
    {
        kInputLeft = kMeterInputLeft,
        kInputRight = kMeterInputRight,
        kOutputLeft = kMeterOutputLeft,
        kOutputRight = kMeterOutputRight,
    };

    AmpEngine() = default;
    virtual ~AmpEngine() = default;

    AmpEngine(const AmpEngine&) = delete;
    AmpEngine& operator=(const AmpEngine&) = delete;

    // Clears the meters' hold.
    int32_t reset()
    {
        meters_.reset();
        return 0;
    }
    // 0 processed, 1 dry.
    int32_t setBypassMix(double mix)
    {
        target(Layout::kBypassMix) = mix;
        return 0;
    }
    int32_t setSmoothingActive(bool on)
    {
        smoothing_ = on;
        return 0;
    }
    // Stores the value and re-designs what depends on it; indices past the table are ignored.
    int32_t setParameter(int32_t index, int32_t value)
    {
        if (index < 0 || index >= kParameterCount) {
            return 0;
        }
        parameters_[static_cast<size_t>(index)] = static_cast<uint16_t>(value);
        updateParameter(sampleRate_, index);
        return 0;
    }
    // Clears the signal state, sizes the delay lines, designs every stage and snaps every
    // smoother to its target. A rate that is not a positive finite number is ignored.
    int32_t setSampleRate(double fs)
    {
        if (!(fs > 0.0) || !std::isfinite(fs)) {
            return 0;
        }
        configure(fs, Layout::kOversampled && fs <= 48000.0 ? 2.0 : 1.0);
        return 0;
    }
    // Processes a block: channel 0 and channel last (the same for mono). The processed signal is
    // mono (the amp input is left + right); the dry part of the bypass mix keeps both channels.
    int32_t process(float** in, float** out, int32_t frames, int32_t last)
    {
        return process(in, out, frames, last, last);
    }
    // The same with input and output channels counted apart: reads channels 0 and lastIn, writes
    // channels 0 and lastOut (see runAmpBlock).
    int32_t process(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut)
    {
        if (validBlock(in, out, frames, lastIn, lastOut)) {
            runAmpBlock(in, out, frames, lastIn, lastOut, meters_, engine());
        }
        return 0;
    }
    // For blocks flagged silent: passes the channel sum through and lets the meters fall.
    int32_t processSilent(float** in, float** out, int32_t frames, int32_t last)
    {
        return processSilent(in, out, frames, last, last);
    }
    int32_t processSilent(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut)
    {
        if (validBlock(in, out, frames, lastIn, lastOut)) {
            runSilentAmpBlock(in, out, frames, lastIn, lastOut, meters_, Layout::kSilentInputsInOutputSlots);
        }
        return 0;
    }

    // Linear levels after the last block: input left, input right, output left, output right.
    float meterValue(int32_t channel) const { return meters_.value(channel); }
    const CLevelMeter& levelMeter(int32_t channel) const { return meters_.meter(channel); }

    double sampleRate() const { return sampleRate_; }
    // 2 while the power stages run at twice the rate, else 1.
    double oversamplingFactor() const { return factor_; }
    uint16_t parameter(int32_t index) const { return parameters_[static_cast<size_t>(index)]; }
    bool smoothingActive() const { return smoothing_; }
    const Smoother& smoother(int32_t index) const { return smoothers_[static_cast<size_t>(index)]; }
    const CabinetBlock& cabinet() const { return cabinet_; }
    const CabinetDelay& cabinetDelay() const { return delay_; }

    // The rendering runAmpBlock drives. Sample by sample (for comparing): the smoothers step
    // before each sample while the coefficients glide. Else in chunks: while the coefficients
    // glide, glide(count) steps the smoothers over a chunk first, row i of the glide holding their
    // values for sample i, and renderGlidingChunk reads them by sample; while they stand,
    // renderChunk reads them once. All three give the same values.
    static constexpr int32_t kGlideChunk = kChunk;
    // A glide row: every smoother's value, padded to whole lane groups. The tone stack's mixes'
    // difference by sample (see prepareGlidingToneStack) goes into the padding where there is some
    // (then the chunk's loop reads it through the row, with no pointer of its own), else into an
    // array of its own.
    static constexpr int32_t kGlideRow =
        (Layout::kSmootherCount + kSmootherLaneGroup - 1) / kSmootherLaneGroup * kSmootherLaneGroup;
    static constexpr bool kMixDifferenceInRow = Layout::kSmootherCount < kGlideRow;
    static constexpr int32_t kMixDifferenceStride = kMixDifferenceInRow ? kGlideRow : 1;
    bool renderOneByOne() const { return !chunked_; }
    bool gliding() const { return smoothing_; }
    double renderSample(double x)
    {
        if (smoothing_) {
            const bool reached = stepSmoothers(smoothers_);
            readToneStack(&smoothers_[Layout::kToneStack], toneStack_);
            if (reached) {
                smoothing_ = false;
            }
        }
        double y = 0.0;
        engine().renderChunk(&x, &y, 1);
        return y;
    }
    // Steps the smoothers over count (1..kGlideChunk) samples, the glide's rows; smoothing ends
    // when all have arrived.
    void glide(int32_t count)
    {
        alignas(32) double target[kGlideRow] = {};
        alignas(32) double k[kGlideRow] = {};
        alignas(32) double minStep[kGlideRow] = {};
        alignas(32) double start[kGlideRow] = {};
        for (size_t j = 0; j < smoothers_.size(); ++j) {
            target[j] = smoothers_[j].target;
            k[j] = smoothers_[j].k;
            minStep[j] = smoothers_[j].minStep;
            start[j] = smoothers_[j].current;
        }
        // A smoother that has arrived stays, so the glide runs the whole chunk and the values
        // after its last step tell whether all have arrived.
        glideSmoothers(start, target, k, minStep, kGlideRow, glide_.data(), kGlideRow, count);
        const double* last = glide_.data() + static_cast<size_t>(count - 1) * kGlideRow;
        bool reached = true;
        for (size_t j = 0; j < smoothers_.size(); ++j) {
            smoothers_[j].current = last[j];
            reached &= last[j] == target[j];
        }
        readToneStack(&smoothers_[Layout::kToneStack], toneStack_);
        if (reached) {
            smoothing_ = false;
        }
        prepareGlidingToneStack<kGlideRow, kMixDifferenceStride>(glide_.data(), Layout::kToneStack,
                                                                 mixDifference(), count);
    }
    // The smoothed bypass mix as the chunk last rendered left it, and by sample over the glide.
    double bypassMix() const { return current(Layout::kBypassMix); }
    GlidingValue<kGlideRow> glidingBypassMix() const { return glidingValues().value(Layout::kBypassMix); }
    // Off: every sample is rendered on its own, the smoothers stepped before it (for comparing).
    void setChunkedRendering(bool on) { chunked_ = on; }

protected:
    // The defaults, and the stages designed for 44100 Hz without oversampling, so the engine is
    // safe to run even before its first rate change. Called by the engine's constructor.
    void initialise()
    {
        std::copy(std::begin(Layout::kDefaults), std::end(Layout::kDefaults), parameters_.begin());
        configure(44100.0, 1.0);
    }

    double current(int32_t index) const { return smoothers_[static_cast<size_t>(index)].current; }
    // What a chunk reads its smoothed values from: the smoothers as they stand, or the glide.
    StandingValues standingValues() const { return {smoothers_.data(), toneStack_}; }
    GlidingValues<kGlideRow, Layout::kToneStack, kMixDifferenceStride> glidingValues() const
    {
        return {glide_.data(), mixDifference(), toneStack_.hiRate};
    }
    double& target(int32_t index) { return smoothers_[static_cast<size_t>(index)].target; }

    // The tone stack's smoothed values and its plain hiRate from a design whose integrator pair
    // (e, d) is scaled first.
    void setToneStack(ToneStackDesign t, double scale)
    {
        t.e *= scale;
        t.d *= scale;
        const ToneStackCoefs c = packToneStack(t);
        setToneStackTargets(&smoothers_[Layout::kToneStack], c);
        toneStack_.hiRate = c.hiRate;
    }

    // The INPUT TRIM gain and the OUTPUT TRIM factor of a setting.
    static double inputTrimGain(uint16_t setting)
    {
        return (static_cast<int16_t>(gainFromTable(setting, 4)) >> 2) * (1.0 / 32768.0);
    }
    static double outputTrimFactor(uint16_t setting)
    {
        return tenPowFortieth(static_cast<int16_t>(2 * (setting - 64)));
    }

    // The lead's and the drive's chain over a chunk: the preamp at the host rate, then the power
    // stage on the preamp's output (oversampled: on the midpoint of two samples and on the newer
    // one, the pair decimated), then the cabinet, on the smoothed values of values (standing or
    // gliding). The preamp and the power stage's front half are chains of parts, part(v, offset, i)
    // each answering the next one's input (i: the sample at the host rate, for the smoothed
    // values); the power stage's front answers the value its one-sample delay takes in and
    // powerBack(delayed, offset, i) runs on the value the delay gives out; delayed is the delay's
    // state. The offsets are drawn in that order, the power stage's twice when oversampled (each
    // call's offset serves all its parts). Every part runs skewed (runSkewed), each over its own
    // states.
    template <typename Values, typename... PreampParts, typename... FrontParts, typename PowerBack>
    LX62_AMP_INLINE void renderPreampPowerCabinet(
        const Values& values, const double* x, double* y, int32_t count, std::tuple<PreampParts&...> preamp,
        std::tuple<FrontParts&...> powerFront, PowerBack&& powerBack, double& delayed, double& previousPreamp,
        OversamplingHistory& history, const double* taps, SpeakerState& speaker, double outputTrim)
    {
        constexpr auto kPreampParts = static_cast<int32_t>(sizeof...(PreampParts));
        constexpr auto kFrontParts = static_cast<int32_t>(sizeof...(FrontParts));
        const bool twice = factor_ == 2.0;
        // Per sample: the preamp's offset, the power stage's (two when oversampled), the cabinet's.
        const int32_t stride = twice ? 4 : 3;
        double offsets[AmpNoise::kMaxBatch];
        static_assert(4 * kChunk <= AmpNoise::kMaxBatch);
        noise_.fill<4 * kChunk>(offsets, stride * count);
        // Each preamp part's outputs; the last part's are the power stage's inputs.
        double preampValues[kPreampParts][kChunk];
        const double* p = preampValues[kPreampParts - 1];
        // Each front part's outputs, one per power call. The last part's are the power stage's delay
        // line over the chunk: its entry 0 is the delay's state, call j writes entry j + 1 and back
        // call j reads entry j.
        double frontValues[kFrontParts][2 * kChunk + 1];
        double* front = frontValues[kFrontParts - 1];
        front[0] = delayed;
        double r[kChunk];
        double v[kChunk];
        const CabinetBlock cabinet = cabinet_;
        // Powers of two moved onto the constants: the same products, one multiplication fewer.
        const auto outputGain = values.value(Layout::kOutputGain, 0.25);
        const double outputGain16 = outputTrim * 16.0;
        CabinetDelay& delay = delay_;
        const auto preampPart = [&](auto k) __attribute__((always_inline))
        {
            constexpr int32_t kPart = decltype(k)::value;
            return [&](int32_t i) __attribute__((always_inline))
            {
                const double in = kPart == 0 ? x[i] : preampValues[kPart > 0 ? kPart - 1 : 0][i];
                preampValues[kPart][i] = std::get<kPart>(preamp)(in, offsets[stride * i], i);
            };
        };
        // One loop for each rate factor: a branch in the loop body would part the instructions the
        // compiler interleaves.
        const auto run = [&](auto twiceTag) __attribute__((always_inline))
        {
            constexpr bool kTwice = decltype(twiceTag)::value;
            constexpr int32_t kCalls = kTwice ? 2 : 1;
            // The last front part writes one entry further on, into the delay line.
            const auto frontPart = [&](auto k) __attribute__((always_inline))
            {
                constexpr int32_t kPart = decltype(k)::value;
                constexpr int32_t kShift = kPart == kFrontParts - 1 ? 1 : 0;
                return [&](int32_t i) __attribute__((always_inline))
                {
#pragma GCC unroll 2
                    for (int32_t c = 0; c < kCalls; ++c) {
                        const int32_t j = kCalls * i + c;
                        double in = 0.0;
                        if constexpr (kPart == 0) {
                            in = kTwice && c == 0 ? (p[i] + previousPreamp) / 2.0 : p[i];
                        } else {
                            in = frontValues[kPart - 1][j];
                        }
                        frontValues[kPart][j + kShift] =
                            std::get<kPart>(powerFront)(in, offsets[stride * i + 1 + c], i);
                    }
                    if constexpr (kPart == 0 && kTwice) {
                        previousPreamp = p[i];
                    }
                };
            };
            const auto back = [&](int32_t i) __attribute__((always_inline))
            {
                if constexpr (kTwice) {
                    const double a = powerBack(front[2 * i], offsets[4 * i + 1], i);
                    const double b = powerBack(front[2 * i + 1], offsets[4 * i + 2], i);
                    v[i] = decimateFir(b, a, taps, history);
                } else {
                    v[i] = powerBack(front[i], offsets[3 * i + 1], i);
                }
            };
            const auto reflections = [&](int32_t i) __attribute__((always_inline))
            {
                r[i] = speakerReflections(limit(v[i] * outputGain[i]), cabinet, speaker, delay);
                speaker.addReflectionOffset(offsets[stride * i + stride - 1]);
                delay.advanceDelay();
            };
            const auto filters = [&](int32_t i) __attribute__((always_inline))
            {
                const double s = speakerFilters(r[i], cabinet, speaker);
                speaker.addFilterOffset(offsets[stride * i + stride - 1]);
                y[i] = limit(s * outputGain16);
            };
            [&]<int32_t... P, int32_t... F>(std::integer_sequence<int32_t, P...>,
                                            std::integer_sequence<int32_t, F...>)
                __attribute__((always_inline))
            {
                runSkewed(count, preampPart(std::integral_constant<int32_t, P>{})...,
                          frontPart(std::integral_constant<int32_t, F>{})..., back, reflections, filters);
            }
            (std::make_integer_sequence<int32_t, kPreampParts>{},
             std::make_integer_sequence<int32_t, kFrontParts>{});
        };
        if (twice) {
            run(std::true_type{});
            delayed = front[2 * count];
        } else {
            run(std::false_type{});
            delayed = front[count];
        }
    }

    // Appends a delay line's samples (nothing without a buffer), for collectStateValues.
    static void appendLine(const CabinetDelay& line, std::vector<double>& values)
    {
        if (line.length() > 0) {
            values.insert(values.end(), line.data(), line.data() + line.length());
        }
    }
    static void appendSpeaker(const SpeakerState& k, std::vector<double>& values)
    {
        values.insert(values.end(),
                      {k.refl, k.ap, k.x1, k.x2, k.y1, k.y2, k.yA1, k.yA2, k.yB1, k.yB2, k.band, k.low});
    }

    double sampleRate_ = 44100.0;
    double factor_ = 1.0;
    std::array<uint16_t, kParameterCount> parameters_{};
    bool smoothing_ = false;
    bool chunked_ = true;

    // Moved by the controls: the smoothed values, and the tone stack's as its stage reads them
    // (with its plain hiRate).
    std::array<Smoother, Layout::kSmootherCount> smoothers_{};
    ToneStackCoefs toneStack_;
    CabinetBlock cabinet_;

    CabinetDelay delay_;
    AmpNoise noise_;
    AmpMeters meters_;

private:
    alignas(32) std::array<double, static_cast<size_t>(kGlideChunk) * kGlideRow> glide_{};
    std::array<double, kMixDifferenceInRow ? 0 : kGlideChunk> glideMixDifference_{};

    const double* mixDifference() const
    {
        if constexpr (kMixDifferenceInRow) {
            return glide_.data() + Layout::kSmootherCount;
        } else {
            return glideMixDifference_.data();
        }
    }
    double* mixDifference() { return const_cast<double*>(std::as_const(*this).mixDifference()); }

    static constexpr double kSmootherFrequency = 4.547284088;
    static constexpr double kSmootherMinStep = 1.2e-7;

    Engine& engine()
    {
        return static_cast<Engine&>(*this);
    }

    static bool validBlock(float** in, float** out, int32_t frames, int32_t lastIn, int32_t lastOut)
    {
        return in != nullptr && out != nullptr && frames >= 0 && lastIn >= 0 && lastOut >= 0;
    }

    void configure(double fs, double factor)
    {
        sampleRate_ = fs;
        factor_ = factor;
        engine().state_ = {};
        // On failure the line has no buffer and the reflections are silent.
        delay_.allocateDelay(static_cast<int32_t>(std::fmin(
            fs * maxCabinetDelaySeconds() + 0.5, static_cast<double>(CabinetDelay::kMaxLength) + 1.0)));
        cabinet_.reflWrite = 0;
        cabinet_.apCoef = allpassCoef(fs, 100.0);
        engine().designFixedStages(fs);
        for (int32_t i = 0; i <= Layout::kCabinetVariant; ++i) {
            updateParameter(fs, i);
        }
        for (Smoother& s : smoothers_) {
            initSmoother(fs, kSmootherFrequency, kSmootherMinStep, s);
        }
        readToneStack(&smoothers_[Layout::kToneStack], toneStack_);
        // The framework's level meter is a plain block peak with nothing tuned to the rate, so
        // its re-tuning leaves it as it is.
        meters_.clearValues();
    }

    void updateParameter(double fs, int32_t index)
    {
        switch (index) {
        case Layout::kCabinetSelection:
        case Layout::kCabinetVariant:
            designCabinet(fs, cabinetRecord(), parameters_[Layout::kResonanceAmount], cabinet_);
            break;
        case Layout::kResonanceAmount:
            setCabinetResonance(cabinetRecord(), parameters_[Layout::kResonanceAmount], cabinet_);
            break;
        default:
            engine().updateEngineParameter(fs, index);
            break;
        }
    }

    const CabinetRecord& cabinetRecord() const
    {
        return kCabinetRecords[cabinetRecordIndex(parameters_[Layout::kCabinetSelection],
                                                  parameters_[Layout::kCabinetVariant])];
    }
};

} // namespace AmpDsp
