// The reverb core on 10 s of 48 kHz stereo noise in 256-frame blocks with a parameter change
// every 100 ms, per type: the real-time factor ("rtf", seconds of audio per second of work) and
// the allocations made after warm-up. A second run times silence after an impulse and 60 s of
// silence, which must cost no more than noise (no denormal slow-down). Then, beside the reference
// core (the code before the speed work): what one parameter change costs, and a block of each of
// 1, 8 or 32 instances run in turn on one core, with and without a parameter changed every block.
// With the instances, the delay memory a block touches; last, one core's memory bandwidth.
#include "framework/core/effect/ZOldEffect.h"
#include "framework/core/tests/AllocationCounter.h"
#include "plugins/reverb/dsp/CEmuSReverb.h"
#include "plugins/reverb/dsp/CSReverb.h"
#include "plugins/reverb/reference/CSReverb.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <memory>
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
template <typename Core> struct RigOf
{
    explicit RigOf(int16_t type) : core(&effect, type)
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
    Core core;
    std::vector<float> outL = std::vector<float>(kBlock);
    std::vector<float> outR = std::vector<float>(kBlock);
};
using Rig = RigOf<CSReverb>;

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

// The parameter change of a host's automation: one parameter's step set one up from its program
// value and back, alternately (the eleven reverb parameters; 11 is Bypass).
template <typename Core> void changeParameter(RigOf<Core>& rig, int16_t type, int32_t index, int64_t count)
{
    rig.core.setParameterOld(index, kPrograms[type][index] + static_cast<float>(count % 2));
}

// One parameter change alone (the layer's registers and whatever the emulation prepares from them).
template <typename Core> void reverbParameterChange(benchmark::State& state)
{
    const auto type = static_cast<int16_t>(state.range(0));
    const auto index = static_cast<int32_t>(state.range(1));
    RigOf<Core> rig(type);
    int64_t count = 0;
    for (auto _ : state) {
        changeParameter(rig, type, index, ++count);
    }
}
void parameterArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "parameter"});
    for (int64_t type = 0; type < 3; ++type) {
        for (int64_t index = 0; index < CSReverb::kBypass; ++index) {
            b->Args({type, index});
        }
    }
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(reverbParameterChange<CSReverb>)->Apply(parameterArguments);
BENCHMARK(reverbParameterChange<ReverbReference::CSReverb>)->Apply(parameterArguments);

// What one instance's block touches of its delay memory: each address register walks a block's
// words down from its word, words the register next below it touched that many samples before.
// KB: the distinct words; streams: the registers whose words no other register touched earlier in
// the block (once many instances run, they come from outside the core's own caches).
struct DelayWordsTouched
{
    double kilobytes = 0.0;
    int32_t streams = 0;
};
template <typename Emulation> DelayWordsTouched delayWordsTouched(const Emulation& emulation)
{
    const auto words = static_cast<uint32_t>(emulation.activeWords());
    std::array<uint32_t, CLogicalRegs::kAddressCount> offsets{};
    for (uint16_t r = 0; r < offsets.size(); ++r) {
        offsets[r] = emulation.getWordOffset(r);
    }
    std::sort(offsets.begin(), offsets.end());
    DelayWordsTouched touched;
    for (size_t n = 0; n < offsets.size(); ++n) {
        const uint32_t gap = n == 0 ? offsets[0] + words - offsets.back() : offsets[n] - offsets[n - 1];
        touched.kilobytes += static_cast<double>(std::min<uint32_t>(gap, kBlock) * sizeof(double)) / 1024.0;
        touched.streams += gap > static_cast<uint32_t>(kBlock) ? 1 : 0;
    }
    return touched;
}

// Instances of one type run one block each in turn, as a host runs several on one core; with
// "change" each takes a parameter change before its block (the next parameter at each block).
// "block" is the time of one instance's block, the change included.
template <typename Core> void reverbInstances(benchmark::State& state)
{
    const auto type = static_cast<int16_t>(state.range(0));
    const auto count = static_cast<size_t>(state.range(1));
    const bool change = state.range(2) != 0;
    std::vector<float> left = noise(1);
    std::vector<float> right = noise(2);
    std::vector<std::unique_ptr<RigOf<Core>>> rigs;
    for (size_t k = 0; k < count; ++k) {
        rigs.push_back(std::make_unique<RigOf<Core>>(type));
    }
    int32_t frame = 0;
    int64_t changes = 0;
    const auto round = [&] {
        for (const auto& rig : rigs) {
            if (change) {
                changeParameter(*rig, type, static_cast<int32_t>(changes % CSReverb::kBypass), changes / 11);
                ++changes;
            }
            rig->run(left.data() + frame, right.data() + frame, kBlock);
        }
        frame = frame + kBlock < kFrames ? frame + kBlock : 0;
    };
    // Two seconds first, so that every instance has touched the delay words it runs on.
    for (int32_t block = 0; block < 2 * kRate / kBlock; ++block) {
        round();
    }
    for (auto _ : state) {
        round();
    }
    state.counters["block"] =
        benchmark::Counter(static_cast<double>(count),
                           benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
    // Only the emulation that lays out its memory tells where the words lie (not the reference core,
    // nor the code before the speed work that bench/reverb_before_after.sh builds this file against).
    if constexpr (requires(const Core& core) { core.getEmulation()->getWordOffset(0); }) {
        const DelayWordsTouched touched = delayWordsTouched(*rigs.front()->core.getEmulation());
        state.counters["KB"] = touched.kilobytes;
        state.counters["streams"] = touched.streams;
    }
}
void instanceArguments(benchmark::internal::Benchmark* b)
{
    b->ArgNames({"type", "instances", "change"});
    for (int64_t type = 0; type < 3; ++type) {
        for (int64_t instances : {1, 8, 32}) {
            for (int64_t change = 0; change < 2; ++change) {
                b->Args({type, instances, change});
            }
        }
    }
    b->Unit(benchmark::kMicrosecond);
}
BENCHMARK(reverbInstances<CSReverb>)->Apply(instanceArguments);
BENCHMARK(reverbInstances<ReverbReference::CSReverb>)->Apply(instanceArguments);

// One core reading an array and writing another of that many MB: two of 4 MB lie in the shared
// cache, two of 256 MB come from memory. "GBps" counts the bytes read and written.
void oneCoreBandwidth(benchmark::State& state)
{
    using Words = double __attribute__((vector_size(16)));
    const size_t count = static_cast<size_t>(state.range(0)) * 1024 * 1024 / sizeof(Words);
    std::vector<Words> from(count, Words{} + 1.0);
    std::vector<Words> to(count);
    for (auto _ : state) {
        for (size_t i = 0; i < count; ++i) {
            to[i] = from[i] + 1.0;
        }
        benchmark::DoNotOptimize(to.data());
        benchmark::ClobberMemory();
    }
    state.counters["GBps"] = benchmark::Counter(static_cast<double>(2 * count * sizeof(Words)) / 1e9,
                                                benchmark::Counter::kIsIterationInvariantRate);
}
BENCHMARK(oneCoreBandwidth)->ArgName("MB")->Arg(4)->Arg(256)->Unit(benchmark::kMillisecond);

} // namespace
