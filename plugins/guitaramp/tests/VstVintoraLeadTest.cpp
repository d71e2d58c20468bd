// The lead engine as its plug-in core drives it: rates and oversampling, bounded output over
// every gain and signal, the bypass mix, the silent path, smoothing, and no denormals in a long
// silence after an impulse.
#include "plugins/guitaramp/dsp/VstVintoraLead.h"

#include <gtest/gtest.h>

#include <cfenv>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace {

constexpr int32_t kBlock = 256;

// Drives an engine block by block over a mono or stereo signal, in place like a host may.
struct Rig
{
    explicit Rig(double rate) { engine.setSampleRate(rate); }

    void set(int32_t index, int32_t value)
    {
        engine.setParameter(index, value);
        engine.setSmoothingActive(true);
    }

    // Processes left and right (the same buffer for mono) in place, in blocks.
    void run(std::vector<float>& left, std::vector<float>& right, bool mono)
    {
        for (size_t start = 0; start < left.size(); start += kBlock) {
            const auto frames = static_cast<int32_t>(std::min<size_t>(kBlock, left.size() - start));
            float* channels[2] = {left.data() + start, right.data() + start};
            engine.process(channels, channels, frames, mono ? 0 : 1);
        }
    }

    std::vector<float> runMono(std::vector<float> signal)
    {
        run(signal, signal, true);
        return signal;
    }

    void settle()
    {
        std::vector<float> silence(kBlock, 0.0f);
        for (int32_t i = 0; i < 4000 && engine.smoothingActive(); ++i) {
            runMono(silence);
        }
        ASSERT_FALSE(engine.smoothingActive());
    }

    VstVintoraLead engine;
};

std::vector<float> sine(double rate, double f, double amplitude, double seconds)
{
    std::vector<float> v(static_cast<size_t>(rate * seconds));
    for (size_t n = 0; n < v.size(); ++n) {
        v[n] = static_cast<float>(amplitude * std::sin(2.0 * 3.141592653589793 * f * n / rate));
    }
    return v;
}

std::vector<float> noise(double rate, double amplitude, double seconds, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> d(-1.0f, 1.0f);
    std::vector<float> v(static_cast<size_t>(rate * seconds));
    for (float& x : v) {
        x = static_cast<float>(amplitude) * d(rng);
    }
    return v;
}

TEST(VstVintoraLead, OversamplesUpTo48kHz)
{
    VstVintoraLead fresh;
    EXPECT_EQ(fresh.sampleRate(), 44100.0);
    EXPECT_EQ(fresh.oversamplingFactor(), 1.0);
    const struct
    {
        double rate;
        double factor;
    } cases[] = {{22050.0, 2.0}, {44100.0, 2.0}, {48000.0, 2.0},
                 {48001.0, 1.0}, {88200.0, 1.0}, {192000.0, 1.0}};
    for (const auto& c : cases) {
        Rig rig(c.rate);
        EXPECT_EQ(rig.engine.oversamplingFactor(), c.factor) << c.rate;
        rig.runMono(noise(c.rate, 0.5, 0.05, 1));
        // The decimation filter's history fills only when it runs.
        double history = 0.0;
        for (double v : rig.engine.signalState().history.ring) {
            history += std::fabs(v);
        }
        EXPECT_EQ(history > 0.0, c.factor == 2.0) << c.rate;
    }
}

TEST(VstVintoraLead, DelayLineFitsTheLongestCabinetAtEachRate)
{
    const struct
    {
        double rate;
        int32_t length;
    } cases[] = {{44100.0, 2048}, {48000.0, 2048}, {96000.0, 4096}, {192000.0, 8192}};
    for (const auto& c : cases) {
        Rig rig(c.rate);
        EXPECT_EQ(rig.engine.cabinetDelay().length(), c.length) << c.rate;
        EXPECT_EQ(rig.engine.cabinet().delay2, static_cast<int32_t>(22.6f * c.rate * 0.001 + 0.5)) << c.rate;
    }
}

TEST(VstVintoraLead, IgnoresRatesThatAreNotPositiveNumbers)
{
    Rig rig(48000.0);
    for (double bad :
         {0.0, -44100.0, std::numeric_limits<double>::quiet_NaN(), std::numeric_limits<double>::infinity()}) {
        EXPECT_EQ(rig.engine.setSampleRate(bad), 0);
        EXPECT_EQ(rig.engine.sampleRate(), 48000.0);
    }
}

struct Setting
{
    const char* name;
    std::vector<std::pair<int32_t, int32_t>> parameters;
};

// Every gain, both types, the tone and presence extremes and values past the knobs' range.
const Setting kSettings[] = {
    {"gain0", {{1, 0}}},
    {"gain25", {{1, 25}}},
    {"gain50", {{1, 50}}},
    {"gain75", {{1, 75}}},
    {"gain100", {{1, 100}}},
    {"low100", {{0, 1}, {1, 100}}},
    {"program", {{1, 100}, {2, 49}, {3, 30}, {4, 80}, {5, 66}, {6, 29}, {7, 42}}},
    {"allUp", {{1, 100}, {2, 100}, {3, 100}, {4, 100}, {5, 100}, {6, 100}, {7, 127}}},
    {"allDown", {{1, 0}, {2, 0}, {3, 0}, {4, 0}, {5, 0}, {6, 0}, {7, 0}}},
    {"pastRange",
     {{0, 7}, {1, 65535}, {2, 65535}, {3, 65535}, {4, 65535}, {5, 65535}, {6, 65535}, {7, 65535}}},
};

TEST(VstVintoraLead, OutputIsFiniteAndBoundedForEverySettingAndSignal)
{
    for (double rate : {48000.0, 96000.0}) {
        const std::vector<std::pair<const char*, std::vector<float>>> signals = {
            {"silence", std::vector<float>(static_cast<size_t>(rate * 0.3), 0.0f)},
            {"sine110", sine(rate, 110.0, 1.0, 0.3)},
            {"sine1k", sine(rate, 1000.0, 0.5, 0.3)},
            {"sine7k", sine(rate, 7000.0, 1.0, 0.3)},
            {"noise", noise(rate, 1.0, 0.3, 7)},
            {"quietNoise", noise(rate, 0.001, 0.3, 8)},
        };
        for (const Setting& setting : kSettings) {
            Rig rig(rate);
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

TEST(VstVintoraLead, GainAndOutputControlsAreAudible)
{
    const auto level = [](std::vector<std::pair<int32_t, int32_t>> parameters) {
        Rig rig(48000.0);
        for (const auto& [index, value] : parameters) {
            rig.set(index, value);
        }
        rig.settle();
        const std::vector<float> out = rig.runMono(sine(48000.0, 220.0, 0.05, 0.5));
        double sum = 0.0;
        for (size_t n = out.size() / 2; n < out.size(); ++n) {
            sum += static_cast<double>(out[n]) * out[n];
        }
        return std::sqrt(sum / static_cast<double>(out.size() / 2));
    };
    const double quiet = level({{1, 10}});
    const double loud = level({{1, 90}});
    EXPECT_GT(quiet, 0.0);
    EXPECT_GT(loud, 2.0 * quiet);
    EXPECT_GT(level({{1, 50}, {7, 127}}), 2.0 * level({{1, 50}, {7, 30}}));
    EXPECT_EQ(level({{1, 50}, {7, 0}}), 0.0);
}

TEST(VstVintoraLead, OppositeChannelsGiveTheAmpNoInput)
{
    Rig rig(48000.0);
    rig.set(1, 100);
    rig.settle();
    std::vector<float> left = sine(48000.0, 440.0, 0.5, 0.2);
    std::vector<float> right = left;
    for (float& x : right) {
        x = -x;
    }
    rig.run(left, right, false);
    for (size_t n = 0; n < left.size(); ++n) {
        ASSERT_EQ(left[n], 0.0f) << n;
        ASSERT_EQ(right[n], 0.0f) << n;
    }

    // Half way to dry, the dry half keeps both channels.
    rig.engine.setBypassMix(0.5);
    rig.engine.setSmoothingActive(true);
    rig.settle();
    left = sine(48000.0, 440.0, 0.5, 0.1);
    right = left;
    for (float& x : right) {
        x = -x;
    }
    const std::vector<float> input = left;
    rig.run(left, right, false);
    for (size_t n = 0; n < left.size(); ++n) {
        ASSERT_EQ(left[n], 0.5f * input[n]) << n;
        ASSERT_EQ(right[n], -0.5f * input[n]) << n;
    }
}

TEST(VstVintoraLead, FullBypassMixPassesTheInput)
{
    Rig rig(44100.0);
    rig.set(1, 100);
    rig.engine.setBypassMix(1.0);
    rig.engine.setSmoothingActive(true);
    rig.settle();
    std::vector<float> left = noise(44100.0, 0.8, 0.1, 3);
    std::vector<float> right = noise(44100.0, 0.8, 0.1, 4);
    left[10] = 1e-39f; // below the smallest normal float
    right[11] = -1e-40f;
    const std::vector<float> inL = left;
    const std::vector<float> inR = right;
    rig.run(left, right, false);
    for (size_t n = 0; n < left.size(); ++n) {
        if (n == 10 || n == 11) {
            EXPECT_EQ(left[n] == 0.0f, n == 10);
            EXPECT_EQ(right[n] == 0.0f, n == 11);
            continue;
        }
        ASSERT_EQ(left[n], inL[n]) << n;
        ASSERT_EQ(right[n], inR[n]) << n;
    }
}

TEST(VstVintoraLead, SmoothingEndsWhenEveryCoefficientHasArrived)
{
    Rig rig(48000.0);
    for (int32_t index = 0; index <= 7; ++index) {
        rig.set(index, index == 0 ? 1 : 90);
    }
    rig.engine.setBypassMix(0.3);
    EXPECT_TRUE(rig.engine.smoothingActive());
    rig.settle();
    for (int32_t i = 0; i < VstVintoraLead::kSmootherCount; ++i) {
        EXPECT_EQ(rig.engine.smoother(i).current, rig.engine.smoother(i).target) << i;
    }
    // TYPE Low: no tube, a little of the dry input.
    EXPECT_EQ(rig.engine.smoother(VstVintoraLead::kTubeWeight).current, 0.0);
    EXPECT_EQ(rig.engine.smoother(VstVintoraLead::kDryWeight).current, 0.0181884765625);
}

TEST(VstVintoraLead, TrimsWaitForTheNextRateChange)
{
    Rig reference(48000.0);
    Rig trimmed(48000.0);
    trimmed.set(VstVintoraLead::kOutputTrim, 70);
    trimmed.set(VstVintoraLead::kInputTrim, 60);
    const std::vector<float> signal = sine(48000.0, 200.0, 0.3, 0.1);
    EXPECT_EQ(trimmed.runMono(signal), reference.runMono(signal));

    trimmed.engine.setSampleRate(48000.0);
    reference.engine.setSampleRate(48000.0);
    EXPECT_NE(trimmed.runMono(signal), reference.runMono(signal));
    EXPECT_EQ(trimmed.engine.parameter(VstVintoraLead::kOutputTrim), 70);
}

TEST(VstVintoraLead, IgnoresParameterIndicesPastItsTable)
{
    Rig rig(48000.0);
    for (int32_t index : {-1, 13, 1000}) {
        EXPECT_EQ(rig.engine.setParameter(index, 5), 0);
    }
    EXPECT_TRUE(std::isfinite(rig.runMono(sine(48000.0, 100.0, 0.5, 0.01)).back()));
}

TEST(VstVintoraLead, ABadInputSampleDoesNotStayInTheState)
{
    Rig rig(48000.0);
    rig.set(1, 60);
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

TEST(VstVintoraLead, MetersFollowTheLevelsAndFallInSilentBlocks)
{
    Rig rig(48000.0);
    rig.set(1, 80);
    std::vector<float> left = sine(48000.0, 200.0, 0.5, 0.2);
    std::vector<float> right = sine(48000.0, 200.0, 0.25, 0.2);
    rig.run(left, right, false);
    EXPECT_NEAR(rig.engine.meterValue(VstVintoraLead::kInputLeft), 0.5, 0.01);
    EXPECT_NEAR(rig.engine.meterValue(VstVintoraLead::kInputRight), 0.25, 0.01);
    EXPECT_GT(rig.engine.meterValue(VstVintoraLead::kOutputLeft), 0.01);

    // Silent blocks pass the channel sum and let the input meters fall; the output slots copy them.
    std::vector<float> inL(kBlock, 0.0f);
    std::vector<float> inR(kBlock, 0.0f);
    inL[3] = 0.25f;
    inR[3] = 0.5f;
    std::vector<float> outL(kBlock, 9.0f);
    std::vector<float> outR(kBlock, 9.0f);
    float* in[2] = {inL.data(), inR.data()};
    float* out[2] = {outL.data(), outR.data()};
    float previous = rig.engine.meterValue(VstVintoraLead::kInputLeft);
    for (int32_t block = 0; block < 200; ++block) {
        rig.engine.processSilent(in, out, kBlock, 1);
        const float now = rig.engine.meterValue(VstVintoraLead::kInputLeft);
        EXPECT_LE(now, previous);
        previous = now;
        EXPECT_EQ(rig.engine.meterValue(VstVintoraLead::kOutputLeft), now);
        EXPECT_EQ(rig.engine.meterValue(VstVintoraLead::kOutputRight),
                  rig.engine.meterValue(VstVintoraLead::kInputRight));
    }
    EXPECT_EQ(outL[3], 0.75f);
    EXPECT_EQ(outR[3], 0.75f);
    EXPECT_EQ(outL[0], 0.0f);
    // They stop just under 2^-11 instead of falling for ever.
    EXPECT_LT(previous, 0.00048828125f);
    EXPECT_GT(previous, 0.00048828125f * 0.9f);
}

#if defined(__SSE2__)
// The SSE status word's sticky flags: denormal operand (0x02) and underflow (0x10).
constexpr unsigned kDenormalFlags = 0x02 | 0x10;
#endif

TEST(VstVintoraLead, NoDenormalsInALongSilenceAfterAnImpulse)
{
    for (int32_t gain : {0, 50, 100}) {
        Rig rig(48000.0);
        rig.set(1, gain);
        rig.set(6, 50);
        rig.settle();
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
            EXPECT_NE(std::fpclassify(rig.engine.meterValue(m)), FP_SUBNORMAL) << m;
        }
    }
}

TEST(VstVintoraLead, EachEngineHasItsOwnNoise)
{
    // Two engines fed silence keep the same states to the last bit (in silence the states are made
    // of the anti-denormal offsets), even while a third one runs in between: no generator is
    // shared, so no engine moves another's draws.
    Rig a(48000.0);
    Rig b(48000.0);
    Rig c(48000.0);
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
    for (size_t i = 0; i < first.size(); ++i) {
        ASSERT_EQ(first[i], second[i]) << i;
    }
}

} // namespace
