// Real-time factor of the lead amp engine as a host calls it: mono at 48 kHz (oversampled power
// stage) and 96 kHz, pink noise at about -12 dBFS copied block by block into fixed 256-frame
// buffers, the parameters fixed at the lead's program. Only the process call is timed, on the
// thread's CPU clock; "rtf" is seconds of audio per second of that time.
#include "plugins/guitaramp/dsp/VstVintoraLead.h"

#include <benchmark/benchmark.h>

#include <cmath>
#include <cstring>
#include <ctime>
#include <random>
#include <vector>

namespace {

constexpr int32_t kBlock = 256;
constexpr int32_t kSeconds = 10;

double threadSeconds()
{
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

// Pink noise (Paul Kellet's filter of white noise) scaled to an RMS of -12 dBFS.
std::vector<float> pinkNoise(int32_t frames)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> white(-1.0, 1.0);
    double b[7] = {};
    std::vector<double> v(static_cast<size_t>(frames));
    double sum = 0.0;
    for (double& x : v) {
        const double w = white(rng);
        b[0] = 0.99886 * b[0] + w * 0.0555179;
        b[1] = 0.99332 * b[1] + w * 0.0750759;
        b[2] = 0.96900 * b[2] + w * 0.1538520;
        b[3] = 0.86650 * b[3] + w * 0.3104856;
        b[4] = 0.55000 * b[4] + w * 0.5329522;
        b[5] = -0.7616 * b[5] - w * 0.0168980;
        x = b[0] + b[1] + b[2] + b[3] + b[4] + b[5] + b[6] + w * 0.5362;
        b[6] = w * 0.115926;
        sum += x * x;
    }
    const double scale = std::pow(10.0, -12.0 / 20.0) / std::sqrt(sum / frames);
    std::vector<float> out(v.size());
    for (size_t n = 0; n < v.size(); ++n) {
        out[n] = static_cast<float>(v[n] * scale);
    }
    return out;
}

// The lead's factory program: TYPE High, GAIN 100, MASTER 49, TREBLE 30, MIDDLE 80, BASS 66,
// PRESENCE 29, OUTPUT 42.
constexpr int32_t kProgram[8] = {0, 100, 49, 30, 80, 66, 29, 42};

void leadEngine(benchmark::State& state)
{
    const auto rate = static_cast<double>(state.range(0));
    const int32_t frames = static_cast<int32_t>(rate) * kSeconds / kBlock * kBlock;
    const std::vector<float> signal = pinkNoise(frames);

    VstVintoraLead engine;
    engine.setSampleRate(rate);
    for (int32_t i = 0; i < 8; ++i) {
        engine.setParameter(i, kProgram[i]);
    }
    engine.setSmoothingActive(true);

    float in[kBlock];
    float out[kBlock];
    float* inputs[1] = {in};
    float* outputs[1] = {out};
    // Warm-up: the controls glide to their values, caches and the delay line are touched.
    for (int32_t start = 0; start < frames; start += kBlock) {
        std::memcpy(in, signal.data() + start, sizeof(in));
        engine.process(inputs, outputs, kBlock, 0);
    }

    double busy = 0.0;
    for (auto _ : state) {
        double iteration = 0.0;
        for (int32_t start = 0; start < frames; start += kBlock) {
            std::memcpy(in, signal.data() + start, sizeof(in));
            const double t0 = threadSeconds();
            engine.process(inputs, outputs, kBlock, 0);
            iteration += threadSeconds() - t0;
            benchmark::DoNotOptimize(out);
        }
        state.SetIterationTime(iteration);
        busy += iteration;
    }
    state.counters["rtf"] =
        static_cast<double>(frames) / rate * static_cast<double>(state.iterations()) / busy;
    state.counters["ns_per_sample"] =
        busy * 1e9 / (static_cast<double>(frames) * static_cast<double>(state.iterations()));
}
BENCHMARK(leadEngine)
    ->ArgName("rate")
    ->Arg(48000)
    ->Arg(96000)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
