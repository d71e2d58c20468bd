// Cost of the shared DSP primitives per 64-sample block, as the plug-ins' cores run them.
#include "framework/core/dsp/CIirFilter.h"
#include "framework/core/dsp/CLevelMeter.h"
#include "framework/core/dsp/StandardConverters.h"

#include <benchmark/benchmark.h>

#include <array>
#include <cmath>

namespace {

constexpr int kBlock = 64;

std::array<double, kBlock> makeBlock()
{
    std::array<double, kBlock> block{};
    for (int n = 0; n < kBlock; ++n) {
        block[static_cast<size_t>(n)] = std::sin(0.05 * n);
    }
    return block;
}

void highPassBlock(benchmark::State& state)
{
    const std::array<double, kBlock> block = makeBlock();
    CIirFilter filter;
    filter.designHighPass(static_cast<int32_t>(state.range(0)), 80.0, 48000.0);
    for (auto _ : state) {
        for (double x : block) {
            benchmark::DoNotOptimize(filter.process(x));
        }
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(highPassBlock)->Arg(1)->Arg(4)->Arg(8);

void levelMeterBlock(benchmark::State& state)
{
    const std::array<double, kBlock> block = makeBlock();
    CLevelMeter meter(48000.0);
    for (auto _ : state) {
        meter.beginBlock(kBlock);
        for (double x : block) {
            meter.process(x);
        }
        benchmark::DoNotOptimize(meter.output());
    }
    state.SetItemsProcessed(state.iterations() * kBlock);
}
BENCHMARK(levelMeterBlock);

// One plain value per parameter change, as the effect hub converts them for the core.
void logCurveConversion(benchmark::State& state)
{
    const ZValueConverter& converter = kStandardConverters[10];
    float x = 0.0f;
    for (auto _ : state) {
        x = x < 1.0f ? x + 0.001f : 0.0f;
        benchmark::DoNotOptimize(converter.fromNormalized(x, 20.0f, 20000.0f));
    }
}
BENCHMARK(logCurveConversion);

} // namespace
