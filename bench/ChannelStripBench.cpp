// Real-time factor of the channel strip: 10 s of 48 kHz noise in 256-frame blocks with an EQ
// parameter changing every block, so a band cross-fade is always running. Allocations made while
// processing are counted after a warm-up block and must stay 0.
#include "framework/core/effect/ZOldEffect.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "plugins/channelstrip/dsp/Channel_Strip.h"
#include "framework/core/tests/AllocationCounter.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cstdint>
#include <vector>

namespace {

constexpr double kRate = 48000.0;
constexpr int32_t kSeconds = 10;
constexpr int32_t kFrames = static_cast<int32_t>(kRate) * kSeconds;
constexpr int32_t kBlock = 256;

constexpr std::array<float, kCsParameterCount> kInit1 = {100, 221, 164, 120, 1,  100, 100, 60, 180, 20, 112,
                                                         180, 84,  180, 20,  32, 180, 180, 0,  0,   0,  0};

std::vector<float> noise(uint32_t seed)
{
    std::vector<float> v(static_cast<size_t>(kFrames));
    for (float& x : v) {
        seed = seed * 1664525u + 1013904223u;
        x = static_cast<float>(0.25 * (static_cast<int32_t>(seed) / 2147483648.0));
    }
    return v;
}

void channelStrip10Seconds(benchmark::State& state)
{
    const ChannelStripLayout layout =
        state.range(0) == 2 ? ChannelStripLayout::Stereo : ChannelStripLayout::Mono;
    const int32_t channels = state.range(0) == 2 ? 2 : 1;
    const std::vector<float> in[2] = {noise(1), noise(2)};
    std::vector<float> out[2] = {std::vector<float>(in[0].size()), std::vector<float>(in[1].size())};

    ZOldEffect effect(nullptr);
    effect.createMeterBuffer(3);
    Channel_Strip strip(&effect, layout);
    strip.setSampleRateOld(kRate);
    for (int32_t i = 0; i < kCsParameterCount; ++i) {
        strip.setParameterOld(i, kInit1[static_cast<size_t>(i)]);
    }

    int64_t allocations = 0;
    int32_t step = 0;
    bool warm = false;
    for (auto _ : state) {
        for (int32_t start = 0; start < kFrames; start += kBlock) {
            step = (step + 7) % 361;
            strip.setParameterOld(kCsMidGain, static_cast<float>(step));
            float* inputs[2] = {const_cast<float*>(in[0].data()) + start,
                                const_cast<float*>(in[1].data()) + start};
            float* outputs[2] = {out[0].data() + start, out[1].data() + start};
            strip.processBlock(inputs, channels, outputs, channels, kBlock);
            if (!warm) {
                warm = true;
                AllocationCounter::arm();
            }
        }
        benchmark::DoNotOptimize(out[0].data());
        benchmark::ClobberMemory();
    }
    allocations = AllocationCounter::disarm();
    state.counters["realtime_factor"] = benchmark::Counter(
        static_cast<double>(kSeconds) * static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.counters["allocations"] = static_cast<double>(allocations);
}
BENCHMARK(channelStrip10Seconds)->Arg(2)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
