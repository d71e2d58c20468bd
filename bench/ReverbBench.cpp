// The reverb core on 10 s of 48 kHz stereo noise in 256-frame blocks with a parameter change
// every 100 ms, per type: the real-time factor ("rtf", seconds of audio per second of work) and
// the allocations made after warm-up. A second run times silence after an impulse and 60 s of
// silence, which must cost no more than noise (no denormal slow-down).
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/tests/AllocationCounter.h"
#include "plugins/reverb/dsp/CSReverb.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

constexpr int32_t kRate = 48000;
constexpr int32_t kBlock = 256;
constexpr int32_t kSeconds = 10;
constexpr int32_t kFrames = kRate * kSeconds;
constexpr int32_t kChangeEvery = kRate / 10;

// Plain values of the parameters 0 to 11 per type: the factory programs of each build.
constexpr float kPrograms[3][CSReverb::kParameterCount] = {{23, 2, 27, 29, 10, 4, 50, 8, 12, 32, 127, 0},
                                                           {6, 2, 15, 15, 8, 6, 47, 7, 11, 32, 127, 0},
                                                           {21, 2, 5, 18, 8, 12, 52, 9, 10, 32, 127, 0}};

// A core set up as a host would: rate, block size, its program.
struct Rig
{
    explicit Rig(int16_t type) : core(&effect, type)
    {
        effect.createMeterBuffer(2);
        core.setSampleRateOld(kRate);
        core.setBlockSizeOld(kBlock);
        for (int32_t i = 0; i < CSReverb::kParameterCount; ++i) {
            core.setParameterOld(i, kPrograms[type][i]);
        }
        core.setProgramOld(0);
    }

    void run(float* left, float* right, int32_t frames)
    {
        float* inputs[2] = {left, right};
        float* outputs[2] = {outL.data(), outR.data()};
        ZProcessData data{
            kZProcessRealtime, kZSample32, inputs, outputs, nullptr, 2, 2, 0, frames, 0, 0, nullptr};
        core.process(&data);
    }

    ZOldEffect effect{nullptr};
    CSReverb core;
    std::vector<float> outL = std::vector<float>(kBlock);
    std::vector<float> outR = std::vector<float>(kBlock);
};

std::vector<float> noise(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> sample(-0.5f, 0.5f);
    std::vector<float> samples(kFrames);
    for (float& x : samples) {
        x = sample(rng);
    }
    return samples;
}

void reverbNoise(benchmark::State& state)
{
    const auto type = static_cast<int16_t>(state.range(0));
    std::vector<float> left = noise(1);
    std::vector<float> right = noise(2);
    Rig rig(type);
    // Warm-up: one pass, so every page of the delay memory has been touched.
    for (int32_t frame = 0; frame < kFrames; frame += kBlock) {
        rig.run(left.data() + frame, right.data() + frame, kBlock);
    }
    int32_t change = 0;
    int64_t allocations = 0;
    for (auto _ : state) {
        AllocationCounter::arm();
        for (int32_t frame = 0; frame < kFrames; frame += kBlock) {
            if (frame % kChangeEvery < kBlock) {
                // Walk through all parameters, around each program value.
                const int32_t index = change % 11;
                const float offset = static_cast<float>((change / 11) % 3) - 1.0f;
                rig.core.setParameterOld(index, kPrograms[type][index] + offset);
                ++change;
            }
            rig.run(left.data() + frame, right.data() + frame, kBlock);
        }
        allocations += AllocationCounter::disarm();
        benchmark::DoNotOptimize(rig.outL.data());
    }
    state.counters["rtf"] =
        benchmark::Counter(static_cast<double>(kSeconds), benchmark::Counter::kIsIterationInvariantRate);
    state.counters["allocs"] = static_cast<double>(allocations);
}
BENCHMARK(reverbNoise)->ArgName("type")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

void reverbSilenceAfterImpulse(benchmark::State& state)
{
    const auto type = static_cast<int16_t>(state.range(0));
    std::vector<float> silence(kBlock, 0.0f);
    std::vector<float> impulse(kBlock, 0.0f);
    impulse[0] = 1.0f;
    Rig rig(type);
    rig.core.setParameterOld(0, 69.0f); // the longest tail
    rig.run(impulse.data(), impulse.data(), kBlock);
    for (int32_t frame = 0; frame < 60 * kRate; frame += kBlock) {
        rig.run(silence.data(), silence.data(), kBlock);
    }
    for (auto _ : state) {
        for (int32_t frame = 0; frame < kFrames; frame += kBlock) {
            rig.run(silence.data(), silence.data(), kBlock);
        }
        benchmark::DoNotOptimize(rig.outL.data());
    }
    state.counters["rtf"] =
        benchmark::Counter(static_cast<double>(kSeconds), benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(reverbSilenceAfterImpulse)->ArgName("type")->Arg(0)->Arg(1)->Arg(2)->Unit(benchmark::kMillisecond);

} // namespace
