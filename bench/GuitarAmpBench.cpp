// Real-time factor of the four amp engines as a host calls them: mono at 48 kHz (the lead's and
// the drive's power stages oversampled) and 96 kHz, pink noise at about -12 dBFS copied block by
// block into fixed 256-frame buffers. "moving" 0: the parameters fixed at the model's factory
// program; 1: every control moves between the factory program and a second setting every 100 ms,
// so the coefficients never stop gliding (the parameter changes are timed too). Only the process
// call is timed, on the thread's CPU clock; "rtf" is seconds of audio per second of that time.
#include "plugins/guitaramp/dsp/VstVintoraClean.h"
#include "plugins/guitaramp/dsp/VstVintoraCrunch.h"
#include "plugins/guitaramp/dsp/VstVintoraDrive.h"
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

// The factory programs, in engine parameter order.
// Lead: TYPE High, GAIN 100, MASTER 49, TREBLE 30, MIDDLE 80, BASS 66, PRESENCE 29, OUTPUT 42.
const std::vector<int32_t> kLeadProgram = {0, 100, 49, 30, 80, 66, 29, 42};
// Crunch: TYPE Bright, GAIN 46, TREBLE 53, MIDDLE 70, BASS 47, PRESENCE 28, OUTPUT 47.
const std::vector<int32_t> kCrunchProgram = {1, 46, 53, 70, 47, 28, 47};
// Clean: VOLUME 19, DISTORTION 0, TREBLE 40, MIDDLE 50, BASS 61, PRESENCE 30, OUTPUT 64, BLEND 50,
// CHORUS Off, SPEED 50, DEPTH 50 (the chorus and distortion paths run whatever their settings).
const std::vector<int32_t> kCleanProgram = {19, 0, 40, 50, 61, 30, 64, 50, 1, 50, 50};
// Drive: AMP TYPE Vintage2, GAIN 75, MASTER 40, TREBLE 80, MIDDLE 50, BASS 40, PRESENCE 90, OUTPUT 43.
const std::vector<int32_t> kDriveProgram = {3, 75, 40, 80, 50, 40, 90, 43};

// The second settings the controls move to (the switches stay).
const std::vector<int32_t> kLeadMoved = {0, 60, 80, 60, 40, 30, 70, 80};
const std::vector<int32_t> kCrunchMoved = {1, 80, 20, 40, 80, 60, 80};
const std::vector<int32_t> kCleanMoved = {60, 30, 70, 20, 30, 70, 100, 80, 1, 50, 50};
const std::vector<int32_t> kDriveMoved = {3, 40, 70, 50, 20, 70, 60, 80};

template <typename Engine> void setProgram(Engine& engine, const std::vector<int32_t>& program)
{
    for (size_t i = 0; i < program.size(); ++i) {
        engine.setParameter(static_cast<int32_t>(i), program[i]);
    }
    engine.setSmoothingActive(true);
}

template <typename Engine>
void runEngine(benchmark::State& state, const std::vector<int32_t>& program,
               const std::vector<int32_t>& moved)
{
    const auto rate = static_cast<double>(state.range(0));
    const bool moving = state.range(1) != 0;
    const int32_t frames = static_cast<int32_t>(rate) * kSeconds / kBlock * kBlock;
    const std::vector<float> signal = pinkNoise(frames);
    // Blocks between two moves: 100 ms.
    const auto moveEvery = static_cast<int32_t>(std::lround(rate * 0.1 / kBlock));

    Engine engine;
    engine.setSampleRate(rate);
    setProgram(engine, program);

    float in[kBlock];
    float out[kBlock];
    float* inputs[1] = {in};
    float* outputs[1] = {out};
    // Warm-up: the controls glide to their values, caches and the delay lines are touched.
    for (int32_t start = 0; start < frames; start += kBlock) {
        std::memcpy(in, signal.data() + start, sizeof(in));
        engine.process(inputs, outputs, kBlock, 0);
    }

    double busy = 0.0;
    int32_t block = 0;
    for (auto _ : state) {
        double iteration = 0.0;
        for (int32_t start = 0; start < frames; start += kBlock, ++block) {
            std::memcpy(in, signal.data() + start, sizeof(in));
            const double t0 = threadSeconds();
            if (moving && block % moveEvery == 0) {
                setProgram(engine, (block / moveEvery) % 2 == 0 ? moved : program);
            }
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

void leadEngine(benchmark::State& state)
{
    runEngine<VstVintoraLead>(state, kLeadProgram, kLeadMoved);
}

void crunchEngine(benchmark::State& state)
{
    runEngine<VstVintoraCrunch>(state, kCrunchProgram, kCrunchMoved);
}

void cleanEngine(benchmark::State& state)
{
    runEngine<VstVintoraClean>(state, kCleanProgram, kCleanMoved);
}

void driveEngine(benchmark::State& state)
{
    runEngine<VstVintoraDrive>(state, kDriveProgram, kDriveMoved);
}

BENCHMARK(leadEngine)
    ->ArgNames({"rate", "moving"})
    ->ArgsProduct({{48000, 96000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(crunchEngine)
    ->ArgNames({"rate", "moving"})
    ->ArgsProduct({{48000, 96000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(cleanEngine)
    ->ArgNames({"rate", "moving"})
    ->ArgsProduct({{48000, 96000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK(driveEngine)
    ->ArgNames({"rate", "moving"})
    ->ArgsProduct({{48000, 96000}, {0, 1}})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
