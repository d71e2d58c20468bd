// What every amp engine must do whatever its model, checked on the crunch, clean and drive engines
// (the lead's own tests cover it): finite and bounded output for every setting and signal, the
// bypass mix, the silent paths, smoothing that ends, no denormals in a long silence, a noise
// generator of its own, and blocks with fewer outputs than inputs. The channel-count cases run on
// all four engines.
#include "plugins/guitaramp/dsp/VstVintoraClean.h"
#include "plugins/guitaramp/dsp/VstVintoraCrunch.h"
#include "plugins/guitaramp/dsp/VstVintoraDrive.h"
#include "plugins/guitaramp/dsp/VstVintoraLead.h"
#include "plugins/guitaramp/tests/AmpEngineTestSupport.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <utility>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

using AmpTest::EngineRig;
using AmpTest::kBlock;
using AmpTest::noise;
using AmpTest::sine;
using AmpTest::tailRms;

using Settings = std::vector<std::pair<int32_t, int32_t>>;

struct Setting
{
    const char* name;
    Settings parameters;
};

// Per model: the knobs that make it loud, its extreme settings and how its silent path reports.
template <typename Engine> struct Model;

template <> struct Model<VstVintoraCrunch>
{
    static constexpr int32_t kGain = VstVintoraCrunch::kGain;
    static constexpr int32_t kOutput = VstVintoraCrunch::kOutput;
    static constexpr bool kInputsInOutputSlots = false;
    static std::vector<Setting> settings()
    {
        return {
            {"gain0", {{1, 0}}},
            {"gain0bright", {{0, 1}, {1, 0}}},
            {"gain100normal", {{0, 0}, {1, 100}}},
            {"gain100bright", {{0, 1}, {1, 100}}},
            {"program", {{0, 1}, {1, 46}, {2, 53}, {3, 70}, {4, 47}, {5, 28}, {6, 47}}},
            {"allUp", {{0, 1}, {1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}, {6, 127}}},
            {"allDown", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}}},
            {"pastRange", {{0, 9}, {1, 65535}, {2, 65535}, {3, 65535}, {4, 65535}, {5, 65535}, {6, 65535}}},
        };
    }
};

template <> struct Model<VstVintoraClean>
{
    static constexpr int32_t kGain = VstVintoraClean::kVolume;
    static constexpr int32_t kOutput = VstVintoraClean::kOutput;
    static constexpr bool kInputsInOutputSlots = false;
    static std::vector<Setting> settings()
    {
        return {
            {"volume0", {{0, 0}}},
            {"distortion100", {{0, 100}, {1, 100}}},
            {"distortion30", {{0, 80}, {1, 30}, {8, 2}}},
            {"program", {{0, 19}, {1, 0}, {2, 40}, {3, 50}, {4, 61}, {5, 30}, {6, 64}, {7, 50}, {8, 1}}},
            {"vibratoFast", {{0, 100}, {1, 60}, {7, 100}, {8, 2}, {9, 100}, {10, 100}}},
            {"chorusBlend0", {{0, 100}, {7, 0}, {8, 0}}},
            {"allUp", {{0, 100}, {1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}, {6, 127}, {7, 100}}},
            {"allDown", {{0, 0}, {1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}, {9, 0}, {10, 0}}},
            {"pastRange",
             {{0, 65535},
              {1, 65535},
              {2, 65535},
              {5, 65535},
              {6, 65535},
              {7, 65535},
              {8, 7},
              {9, 65535},
              {10, 65535}}},
        };
    }
};

template <> struct Model<VstVintoraDrive>
{
    static constexpr int32_t kGain = VstVintoraDrive::kGain;
    static constexpr int32_t kOutput = VstVintoraDrive::kOutput;
    static constexpr bool kInputsInOutputSlots = true;
    static std::vector<Setting> settings()
    {
        std::vector<Setting> s = {
            {"program", {{0, 3}, {1, 75}, {2, 40}, {3, 80}, {4, 50}, {5, 40}, {6, 90}, {7, 43}}},
            {"allDown", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
            {"pastRange",
             {{0, 99}, {1, 65535}, {2, 65535}, {3, 65535}, {4, 65535}, {5, 65535}, {6, 65535}, {7, 65535}}},
        };
        static const char* const kNames[] = {"raw1", "raw2", "vintage1", "vintage2", "modern1", "modern2"};
        for (int32_t type = 0; type < 6; ++type) {
            s.push_back({kNames[type], {{0, type}, {1, 100}, {2, 100}, {3, 100}, {6, 100}, {7, 127}}});
        }
        return s;
    }
};

template <typename Engine> class AmpEngineProperties : public ::testing::Test
{
};

using NewEngines = ::testing::Types<VstVintoraCrunch, VstVintoraClean, VstVintoraDrive>;
TYPED_TEST_SUITE(AmpEngineProperties, NewEngines);

TYPED_TEST(AmpEngineProperties, OutputIsFiniteAndBoundedForEverySettingAndSignal)
{
    for (double rate : {44100.0, 96000.0}) {
        const std::vector<std::pair<const char*, std::vector<float>>> signals = {
            {"silence", std::vector<float>(static_cast<size_t>(rate * 0.2), 0.0f)},
            {"sine110", sine(rate, 110.0, 1.0, 0.2)},
            {"sine1k", sine(rate, 1000.0, 0.5, 0.2)},
            {"sine7k", sine(rate, 7000.0, 1.0, 0.2)},
            {"noise", noise(rate, 1.0, 0.2, 7)},
            {"quietNoise", noise(rate, 0.001, 0.2, 8)},
        };
        for (const Setting& setting : Model<TypeParam>::settings()) {
            EngineRig<TypeParam> rig(rate);
            for (const auto& [index, value] : setting.parameters) {
                rig.set(index, value);
            }
            for (const auto& [name, signal] : signals) {
                const std::vector<float> out = rig.runMono(signal);
                for (size_t n = 0; n < out.size(); ++n) {
                    ASSERT_TRUE(std::isfinite(out[n]) && std::fabs(out[n]) <= 1.0f)
                        << rate << " " << setting.name << " " << name << " sample " << n << ": " << out[n];
                }
                for (int32_t m = 0; m < 4; ++m) {
                    ASSERT_TRUE(std::isfinite(rig.engine.meterValue(m)));
                }
            }
        }
    }
}

TYPED_TEST(AmpEngineProperties, GainAndOutputControlsAreAudible)
{
    const auto level = [](Settings parameters) {
        EngineRig<TypeParam> rig(48000.0);
        for (const auto& [index, value] : parameters) {
            rig.set(index, value);
        }
        EXPECT_TRUE(rig.settle());
        return tailRms(rig.runMono(sine(48000.0, 220.0, 0.02, 0.5)));
    };
    constexpr int32_t gain = Model<TypeParam>::kGain;
    constexpr int32_t output = Model<TypeParam>::kOutput;
    const double quiet = level({{gain, 10}});
    EXPECT_GT(quiet, 0.0);
    EXPECT_GT(level({{gain, 90}}), 1.5 * quiet);
    EXPECT_GT(level({{gain, 50}, {output, 127}}), 2.0 * level({{gain, 50}, {output, 30}}));
    EXPECT_EQ(level({{gain, 50}, {output, 0}}), 0.0);
}

TYPED_TEST(AmpEngineProperties, SilenceInGivesSilenceOut)
{
    // The anti-denormal offsets stay inside the states: what leaves the engine is exact zero.
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        EngineRig<TypeParam> rig(rate);
        rig.set(Model<TypeParam>::kGain, 100);
        const std::vector<float> out = rig.runMono(std::vector<float>(static_cast<size_t>(rate * 0.5), 0.0f));
        for (size_t n = 0; n < out.size(); ++n) {
            ASSERT_EQ(out[n], 0.0f) << rate << " sample " << n;
        }
    }
}

TYPED_TEST(AmpEngineProperties, FullBypassMixPassesTheInput)
{
    EngineRig<TypeParam> rig(44100.0);
    rig.set(Model<TypeParam>::kGain, 100);
    rig.setBypass(1.0);
    ASSERT_TRUE(rig.settle());
    std::vector<float> left = noise(44100.0, 0.8, 0.1, 3);
    std::vector<float> right = noise(44100.0, 0.8, 0.1, 4);
    left[10] = 1e-39f; // below the smallest normal float
    const std::vector<float> inL = left;
    const std::vector<float> inR = right;
    rig.run(left, right, false);
    EXPECT_EQ(left[10], 0.0f);
    for (size_t n = 0; n < left.size(); ++n) {
        if (n != 10) {
            ASSERT_EQ(left[n], inL[n]) << n;
        }
        ASSERT_EQ(right[n], inR[n]) << n;
    }
}

TYPED_TEST(AmpEngineProperties, SmoothingEndsWhenEveryCoefficientHasArrived)
{
    EngineRig<TypeParam> rig(48000.0);
    // The settings kept: a loop over a member of the temporary list would outlive it.
    const std::vector<Setting> settings = Model<TypeParam>::settings();
    for (const auto& [index, value] : settings.back().parameters) {
        rig.set(index, value);
    }
    rig.setBypass(0.3);
    EXPECT_TRUE(rig.engine.smoothingActive());
    ASSERT_TRUE(rig.settle());
    for (int32_t i = 0; i < TypeParam::kSmootherCount; ++i) {
        EXPECT_EQ(rig.engine.smoother(i).current, rig.engine.smoother(i).target) << i;
    }
    EXPECT_EQ(rig.engine.smoother(TypeParam::kBypassMix).current, 0.3);
}

TYPED_TEST(AmpEngineProperties, SilentPathPassesTheChannelSumAndLetsTheMetersFall)
{
    EngineRig<TypeParam> rig(48000.0);
    rig.set(Model<TypeParam>::kGain, 80);
    std::vector<float> left = sine(48000.0, 200.0, 0.5, 0.2);
    std::vector<float> right = sine(48000.0, 200.0, 0.25, 0.2);
    rig.run(left, right, false);
    EXPECT_NEAR(rig.engine.meterValue(AmpDsp::kMeterInputLeft), 0.5, 0.01);
    EXPECT_NEAR(rig.engine.meterValue(AmpDsp::kMeterInputRight), 0.25, 0.01);
    EXPECT_GT(rig.engine.meterValue(AmpDsp::kMeterOutputLeft), 0.001);

    std::vector<float> inL(kBlock, 0.0f);
    std::vector<float> inR(kBlock, 0.0f);
    inL[3] = 0.25f;
    inR[3] = 0.5f;
    std::vector<float> outL(kBlock, 9.0f);
    std::vector<float> outR(kBlock, 9.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    std::vector<float> previous(4);
    for (int32_t m = 0; m < 4; ++m) {
        previous[static_cast<size_t>(m)] = rig.engine.meterValue(m);
    }
    for (int32_t block = 0; block < 200; ++block) {
        rig.engine.processSilent(in, out, kBlock, 1);
        for (int32_t m = 0; m < 4; ++m) {
            // Output slots that show the inputs start from the input level.
            if (block > 0 || m < 2 || !Model<TypeParam>::kInputsInOutputSlots) {
                EXPECT_LE(rig.engine.meterValue(m), previous[static_cast<size_t>(m)]) << m;
            }
            previous[static_cast<size_t>(m)] = rig.engine.meterValue(m);
        }
        if (Model<TypeParam>::kInputsInOutputSlots) {
            EXPECT_EQ(rig.engine.meterValue(AmpDsp::kMeterOutputLeft),
                      rig.engine.meterValue(AmpDsp::kMeterInputLeft));
            EXPECT_EQ(rig.engine.meterValue(AmpDsp::kMeterOutputRight),
                      rig.engine.meterValue(AmpDsp::kMeterInputRight));
        }
    }
    EXPECT_EQ(outL[3], 0.75f);
    EXPECT_EQ(outR[3], 0.75f);
    EXPECT_EQ(outL[0], 0.0f);
    // They stop just under 2^-11 instead of falling for ever.
    EXPECT_LT(previous[AmpDsp::kMeterInputLeft], 0.00048828125f);
    EXPECT_GT(previous[AmpDsp::kMeterInputLeft], 0.00048828125f * 0.9f);
    if (!Model<TypeParam>::kInputsInOutputSlots) {
        // Each meter in its own slot: the output meter fell from its own level.
        EXPECT_LT(previous[AmpDsp::kMeterOutputLeft], 0.00048828125f);
    }
}

TYPED_TEST(AmpEngineProperties, ABadInputSampleDoesNotStayInTheState)
{
    EngineRig<TypeParam> rig(48000.0);
    rig.set(Model<TypeParam>::kGain, 60);
    std::vector<float> signal = sine(48000.0, 330.0, 0.5, 0.5);
    signal[1000] = std::numeric_limits<float>::quiet_NaN();
    signal[1001] = std::numeric_limits<float>::infinity();
    const std::vector<float> out = rig.runMono(signal);
    for (size_t n = 1100; n < out.size(); ++n) {
        ASSERT_TRUE(std::isfinite(out[n])) << n;
    }
    std::vector<double> state;
    rig.engine.collectStateValues(state);
    for (double v : state) {
        ASSERT_TRUE(std::isfinite(v));
    }
}

TYPED_TEST(AmpEngineProperties, IgnoresRatesThatAreNotPositiveNumbersAndIndicesPastItsTable)
{
    EngineRig<TypeParam> rig(48000.0);
    for (double bad :
         {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(rig.engine.setSampleRate(bad), 0);
        EXPECT_EQ(rig.engine.sampleRate(), 48000.0);
    }
    for (int32_t index : {-1, TypeParam::kParameterCount, 1000}) {
        EXPECT_EQ(rig.engine.setParameter(index, 5), 0);
    }
    EXPECT_TRUE(std::isfinite(rig.runMono(sine(48000.0, 100.0, 0.5, 0.01)).back()));
}

#if defined(__SSE2__)
// The SSE status word's sticky flags: denormal operand (0x02) and underflow (0x10).
constexpr unsigned kDenormalFlags = 0x02 | 0x10;
#endif

TYPED_TEST(AmpEngineProperties, NoDenormalsInALongSilenceAfterAnImpulse)
{
    for (int32_t gain : {0, 100}) {
        EngineRig<TypeParam> rig(48000.0);
        rig.set(Model<TypeParam>::kGain, gain);
        ASSERT_TRUE(rig.settle());
        std::vector<float> block(kBlock, 0.0f);
        block[0] = 1.0f;
        rig.runMono(block);

#if defined(__SSE2__)
        _mm_setcsr(_mm_getcsr() & ~kDenormalFlags);
#endif
        std::feclearexcept(FE_UNDERFLOW);
        std::vector<float> silence(kBlock, 0.0f);
        bool outputsNormal = true;
        for (int32_t b = 0; b < 60 * 48000 / kBlock; ++b) {
            std::fill(silence.begin(), silence.end(), 0.0f);
            rig.runMono(silence);
            for (float y : silence) {
                outputsNormal = outputsNormal && std::fpclassify(y) != FP_SUBNORMAL;
            }
        }
        // No operation in the whole minute met or made a denormal.
#if defined(__SSE2__)
        EXPECT_EQ(_mm_getcsr() & kDenormalFlags, 0u) << "gain " << gain;
#endif
        EXPECT_FALSE(std::fetestexcept(FE_UNDERFLOW)) << "gain " << gain;
        EXPECT_TRUE(outputsNormal) << "gain " << gain;
        std::vector<double> state;
        rig.engine.collectStateValues(state);
        for (size_t i = 0; i < state.size(); ++i) {
            EXPECT_NE(std::fpclassify(state[i]), FP_SUBNORMAL) << "gain " << gain << " value " << i;
        }
        for (int32_t m = 0; m < 4; ++m) {
            EXPECT_NE(std::fpclassify(rig.engine.levelMeter(m).held()), FP_SUBNORMAL) << m;
        }
    }
}

TYPED_TEST(AmpEngineProperties, EachEngineHasItsOwnNoise)
{
    // In silence the states are made of the anti-denormal offsets: two engines keep the same ones
    // to the last bit even while a third runs in between, so no generator is shared.
    EngineRig<TypeParam> a(48000.0);
    EngineRig<TypeParam> b(48000.0);
    EngineRig<TypeParam> c(48000.0);
    const std::vector<float> signal(kBlock, 0.0f);
    for (int32_t block = 0; block < 20; ++block) {
        a.runMono(signal);
        b.runMono(signal);
        c.runMono(signal);
    }
    std::vector<double> first;
    std::vector<double> second;
    a.engine.collectStateValues(first);
    b.engine.collectStateValues(second);
    ASSERT_EQ(first.size(), second.size());
    bool offsetsPresent = false;
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << i;
        offsetsPresent = offsetsPresent || first[i] != 0.0;
    }
    EXPECT_TRUE(offsetsPresent);
}

// --- Channel counts, on all four engines ----------------------------------------------------------

template <typename Engine> class AmpEngineChannels : public ::testing::Test
{
};

using AllEngines = ::testing::Types<VstVintoraLead, VstVintoraCrunch, VstVintoraClean, VstVintoraDrive>;
TYPED_TEST_SUITE(AmpEngineChannels, AllEngines);

TYPED_TEST(AmpEngineChannels, FewerOutputsThanInputsWriteOnlyTheOutputsThereAre)
{
    // Two inputs, one output: the amp still hears both inputs, and the one output is the left mix.
    EngineRig<TypeParam> stereo(48000.0);
    EngineRig<TypeParam> narrow(48000.0);
    for (auto* rig : {&stereo, &narrow}) {
        rig->setBypass(0.5);
        ASSERT_TRUE(rig->settle());
    }
    std::vector<float> left = sine(48000.0, 300.0, 0.4, 0.05);
    std::vector<float> right = sine(48000.0, 500.0, 0.3, 0.05);
    std::vector<float> outL(left.size(), 0.0f);
    std::vector<float> outR(left.size(), 0.0f);
    std::vector<float> only(left.size(), 0.0f);
    std::vector<float> guard(left.size(), 7.0f);
    for (size_t start = 0; start < left.size(); start += kBlock) {
        const auto frames = static_cast<int32_t>(std::min<size_t>(kBlock, left.size() - start));
        float* in[2] = {left.data() + start, right.data() + start};
        float* out[2] = {outL.data() + start, outR.data() + start};
        stereo.engine.process(in, out, frames, 1, 1);
        // The second output pointer is the guard: nothing may write there.
        float* one[2] = {only.data() + start, guard.data() + start};
        narrow.engine.process(in, one, frames, 1, 0);
    }
    EXPECT_EQ(only, outL);
    EXPECT_EQ(guard, std::vector<float>(left.size(), 7.0f));
    EXPECT_NE(outL, outR);

    // One input, two outputs: both are written (the input counts twice).
    EngineRig<TypeParam> mono(48000.0);
    std::vector<float> a(kBlock, 9.0f);
    std::vector<float> b(kBlock, 9.0f);
    float* in[1] = {left.data()};
    float* out[2] = {a.data(), b.data()};
    mono.engine.process(in, out, kBlock, 0, 1);
    EXPECT_EQ(a, b);
    EXPECT_EQ(std::count(a.begin(), a.end(), 9.0f), 0);
    mono.engine.processSilent(in, out, kBlock, 0, 1);
    EXPECT_EQ(a[5], 2.0f * left[5]);
    EXPECT_EQ(b[5], 2.0f * left[5]);
}

#if defined(__SSE2__)
// The block's outputs with both channels side by side: the mix, the smallest values as 0, NaN
// passed to the output but over in the peaks, and the peaks of every channel, as sample by sample.
TEST(AmpBlockOutputs, BothChannelsSideBySideGiveTheSampleBySampleValues)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<float> inL = {0.5f, -0.9f, nan, 1e-39f, 0.0f, -0.25f, 0.75f};
    const std::vector<float> inR = {-0.1f, 0.2f, 0.3f, -1e-39f, nan, 0.6f, -0.8f};
    const std::vector<double> y = {0.1, -0.95, 0.2, 1e-300, -2e-39, std::nan(""), -0.3};
    for (double mix : {0.0, 0.3, 1.0}) {
        std::vector<float> outL(inL.size());
        std::vector<float> outR(inR.size());
        __m128d peakIn = _mm_setzero_pd();
        __m128d peakOut = _mm_setzero_pd();
        AmpDsp::mixOutputs(inL.data(), inR.data(), outL.data(), outR.data(), y.data(),
                           static_cast<int32_t>(y.size()), AmpDsp::StandingValue{mix}, peakIn, peakOut);
        double peaks[4] = {};
        for (size_t k = 0; k < y.size(); ++k) {
            const double l = inL[k];
            const double r = inR[k];
            peaks[0] = AmpDsp::peakOf(peaks[0], l);
            peaks[1] = AmpDsp::peakOf(peaks[1], r);
            const double w = (1.0 - mix) * y[k];
            const float el = AmpDsp::toOutput(mix * l + w);
            const float er = AmpDsp::toOutput(mix * r + w);
            peaks[2] = AmpDsp::peakOf(peaks[2], mix * l + w);
            peaks[3] = AmpDsp::peakOf(peaks[3], mix * r + w);
            if (std::isnan(el)) {
                EXPECT_TRUE(std::isnan(outL[k])) << mix << " " << k;
            } else {
                EXPECT_EQ(outL[k], el) << mix << " " << k;
                EXPECT_EQ(std::signbit(outL[k]), std::signbit(el)) << mix << " " << k;
            }
            if (std::isnan(er)) {
                EXPECT_TRUE(std::isnan(outR[k])) << mix << " " << k;
            } else {
                EXPECT_EQ(outR[k], er) << mix << " " << k;
            }
        }
        double got[4];
        _mm_storeu_pd(got, peakIn);
        _mm_storeu_pd(got + 2, peakOut);
        for (int32_t c = 0; c < 4; ++c) {
            EXPECT_EQ(got[c], peaks[c]) << mix << " " << c;
        }
    }
}
#endif

// The amp inputs of a chunk: the channel sums, and whether all are finite; one infinite or NaN
// sample at any place of a chunk of any length (both lanes, and the odd last sample) is found,
// while the largest and the smallest floats pass.
TEST(AmpBlockInputs, SumsAndFindsANonFiniteSampleAnywhere)
{
    const float bads[] = {std::numeric_limits<float>::infinity(), -std::numeric_limits<float>::infinity(),
                          std::numeric_limits<float>::quiet_NaN()};
    for (int32_t count = 1; count <= 6; ++count) {
        std::vector<float> l(static_cast<size_t>(count), 0.5f);
        std::vector<float> r(static_cast<size_t>(count), -0.25f);
        l[0] = std::numeric_limits<float>::max();
        r[0] = std::numeric_limits<float>::max();
        r[static_cast<size_t>(count - 1)] = -std::numeric_limits<float>::denorm_min();
        std::vector<double> x(static_cast<size_t>(count));
        EXPECT_TRUE(AmpDsp::sumInputs(l.data(), r.data(), x.data(), count)) << count;
        for (size_t k = 0; k < x.size(); ++k) {
            EXPECT_EQ(x[k], static_cast<double>(l[k]) + static_cast<double>(r[k])) << count << " " << k;
        }
        for (size_t at = 0; at < x.size(); ++at) {
            for (float bad : bads) {
                for (std::vector<float>* channel : {&l, &r}) {
                    const float kept = (*channel)[at];
                    (*channel)[at] = bad;
                    EXPECT_FALSE(AmpDsp::sumInputs(l.data(), r.data(), x.data(), count))
                        << count << " " << at << " " << bad;
                    (*channel)[at] = kept;
                }
            }
        }
    }
}

// Runs runSkewed over count samples with parts parts and answers the calls made, as (part, index).
template <size_t... Part>
std::vector<std::pair<int32_t, int32_t>> skewedCalls(int32_t count, std::index_sequence<Part...>)
{
    std::vector<std::pair<int32_t, int32_t>> calls;
    const auto part = [&calls](int32_t which) {
        return [&calls, which](int32_t i) { calls.emplace_back(which, i); };
    };
    AmpDsp::runSkewed(count, part(static_cast<int32_t>(Part))...);
    return calls;
}

TEST(AmpSkewedParts, EverySampleRunsThroughEachPartOnceAndInOrder)
{
    // The parts run a sample apart: each must see every index once, in order, and only after
    // the part before it has produced that index, for every chunk length up to a full chunk.
    for (int32_t parts : {1, 3, 9}) {
        for (int32_t count : {0, 1, 2, 3, 4, 7, 8, 9, 10, AmpDsp::kChunk}) {
            const auto calls = parts == 1   ? skewedCalls(count, std::make_index_sequence<1>{})
                               : parts == 3 ? skewedCalls(count, std::make_index_sequence<3>{})
                                            : skewedCalls(count, std::make_index_sequence<9>{});
            ASSERT_EQ(calls.size(), static_cast<size_t>(parts * count)) << parts << " parts, count " << count;
            std::vector<int32_t> next(static_cast<size_t>(parts), 0);
            for (const auto& [part, index] : calls) {
                EXPECT_EQ(index, next[static_cast<size_t>(part)]) << "count " << count << " part " << part;
                if (part > 0) {
                    EXPECT_LT(index, next[static_cast<size_t>(part - 1)])
                        << "count " << count << " part " << part;
                }
                ++next[static_cast<size_t>(part)];
            }
        }
    }
}

template <typename Engine> class AmpEngineChunks : public ::testing::Test
{
};

using AllEngines = ::testing::Types<VstVintoraLead, VstVintoraCrunch, VstVintoraClean, VstVintoraDrive>;
TYPED_TEST_SUITE(AmpEngineChunks, AllEngines);

TYPED_TEST(AmpEngineChunks, RenderExactlyAsSingleSamples)
{
    // A chunk keeps the states in locals and stores them back at its end; while the controls
    // glide it reads each sample's smoothed values from a glide stepped before the chunk. Sample
    // by sample the smoothers step before each sample. The results must be the same to the last
    // bit: over controls moved one or several at a time (some while others still glide), bypass
    // moves, glides that end inside a chunk, blocks shorter and longer than a chunk and about its
    // lengths, quiet and loud passages, with and without the oversampled power stage, at the
    // rates a host runs most (48 kHz is the benchmarks').
    constexpr int32_t kRandomLengths = 0;
    const int32_t controls = TypeParam::kCabinetSelection;
    for (double rate : {44100.0, 48000.0, 96000.0}) {
        for (int32_t length : {kRandomLengths, 1, 63, 64, 65, 255, 256, 257, 700}) {
            EngineRig<TypeParam> chunks(rate);
            EngineRig<TypeParam> single(rate);
            single.engine.setChunkedRendering(false);
            std::mt19937 rng(11);
            std::uniform_real_distribution<float> d(-1.0f, 1.0f);
            const int32_t moveEvery = 2500;
            int32_t sinceMove = moveEvery;
            int32_t done = 0;
            for (int32_t block = 0; done < 40000; ++block) {
                const auto frames = length == kRandomLengths ? static_cast<int32_t>(1 + rng() % 300) : length;
                const float level = (done / 6000) % 2 != 0 ? 0.9f : 0.02f;
                std::vector<float> a(static_cast<size_t>(frames));
                for (float& v : a) {
                    v = level * d(rng);
                }
                std::vector<float> b = a;
                if (sinceMove >= moveEvery) {
                    sinceMove = 0;
                    for (auto moves = 1 + rng() % 3; moves > 0; --moves) {
                        const auto index = static_cast<int32_t>(rng() % static_cast<uint32_t>(controls));
                        const auto value = static_cast<int32_t>(rng() % 101);
                        chunks.set(index, value);
                        single.set(index, value);
                    }
                    if (rng() % 4 == 0) {
                        const double mix = (rng() % 5) / 4.0;
                        chunks.setBypass(mix);
                        single.setBypass(mix);
                    }
                }
                float* ca[1] = {a.data()};
                float* cb[1] = {b.data()};
                chunks.engine.process(ca, ca, frames, 0);
                single.engine.process(cb, cb, frames, 0);
                ASSERT_EQ(a, b) << rate << " length " << length << " block " << block;
                ASSERT_EQ(chunks.engine.smoothingActive(), single.engine.smoothingActive())
                    << rate << " length " << length << " block " << block;
                for (int32_t c = 0; c < 4; ++c) {
                    ASSERT_EQ(chunks.engine.meterValue(c), single.engine.meterValue(c));
                }
                done += frames;
                sinceMove += frames;
            }
            std::vector<double> chunkStates;
            std::vector<double> singleStates;
            chunks.engine.collectStateValues(chunkStates);
            single.engine.collectStateValues(singleStates);
            EXPECT_EQ(chunkStates, singleStates) << rate << " length " << length;
            for (int32_t j = 0; j < TypeParam::kSmootherCount; ++j) {
                EXPECT_EQ(chunks.engine.smoother(j).current, single.engine.smoother(j).current) << j;
            }
        }
    }
}

} // namespace
