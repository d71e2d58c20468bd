// What a host pays for a DSP core: fixed per-block buffers filled with pink noise before each call,
// parameters set once, the thread's CPU clock read around each process call only. Shared by the
// host-like benchmark programs; a side-by-side mode runs a reference core and the current one
// interleaved on one pinned core and reports the ratio.
#pragma once

#include <malloc.h>
#include <sched.h>
#include <time.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace hostbench {

inline constexpr double kSampleRate = 48000.0;
inline constexpr int32_t kMaxChannels = 2;

// A core as the host sees it: one call per block, two input and two output channel buffers.
class HostedCore
{
public:
    virtual ~HostedCore() = default;
    virtual void process(float** inputs, float** outputs, int32_t frames) = 0;
};

using CoreFactory = std::function<std::unique_ptr<HostedCore>(int32_t blockFrames)>;

// Pink noise (Paul Kellet's refined filter over a 64-bit xorshift white source), one generator
// per channel, scaled to the RMS asked for.
class PinkNoise
{
public:
    PinkNoise(uint64_t seed, double gain) : state_(seed * 0x9E3779B97F4A7C15ull + 1), gain_(gain) {}

    double next()
    {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        const double white = static_cast<double>(static_cast<int64_t>(state_)) / 9.223372036854775808e18;
        b_[0] = 0.99886 * b_[0] + white * 0.0555179;
        b_[1] = 0.99332 * b_[1] + white * 0.0750759;
        b_[2] = 0.96900 * b_[2] + white * 0.1538520;
        b_[3] = 0.86650 * b_[3] + white * 0.3104856;
        b_[4] = 0.55000 * b_[4] + white * 0.5329522;
        b_[5] = -0.7616 * b_[5] - white * 0.0168980;
        const double pink = b_[0] + b_[1] + b_[2] + b_[3] + b_[4] + b_[5] + b_[6] + white * 0.5362;
        b_[6] = white * 0.115926;
        return pink * gain_;
    }

    // The gain that gives the RMS level in dBFS (measured over 2^20 samples).
    static double gainFor(double dbfs)
    {
        PinkNoise probe(12345, 1.0);
        double sum = 0.0;
        constexpr int32_t kCount = 1 << 20;
        for (int32_t i = 0; i < kCount; ++i) {
            const double x = probe.next();
            sum += x * x;
        }
        return std::pow(10.0, dbfs / 20.0) / std::sqrt(sum / kCount);
    }

private:
    uint64_t state_;
    double gain_;
    double b_[7] = {};
};

// The clock read around each call: the thread's CPU clock (a system call on some kernels, which
// then also costs the call its warm caches and TLB), or with --clock wall the monotonic clock
// (no system call), to tell the core's own cost from that of the reads.
inline clockid_t timingClock = CLOCK_THREAD_CPUTIME_ID;

inline int64_t threadCpuNanoseconds()
{
    timespec t{};
    clock_gettime(timingClock, &t);
    return static_cast<int64_t>(t.tv_sec) * 1000000000 + t.tv_nsec;
}

// The cost of one clock read, taken off every timed call (median of many back-to-back pairs).
inline int64_t clockReadCost()
{
    std::vector<int64_t> d(2001);
    for (int64_t& v : d) {
        const int64_t a = threadCpuNanoseconds();
        const int64_t b = threadCpuNanoseconds();
        v = b - a;
    }
    std::nth_element(d.begin(), d.begin() + 1000, d.end());
    return d[1000];
}

struct Options
{
    double seconds = 60.0;
    double warmup = 1.0;
    std::vector<int32_t> frames = {256, 32, 64, 1024};
    bool sideBySide = false;
    bool reference = false;
    int32_t passes = 3;
    int32_t cpu = -1;
    std::string only; // case-name filter (substring)
    bool wallClock = false;
};

inline void usage(const char* program)
{
    std::fprintf(stderr,
                 "usage: %s [--seconds S] [--warmup S] [--frames N,N,...] [--side-by-side] [--passes N]\n"
                 "          [--reference] [--cpu N] [--only TEXT] [--clock thread|wall]\n"
                 "  --seconds S      audio timed per case (default 60)\n"
                 "  --warmup S       audio processed before timing (default 1)\n"
                 "  --frames list    block sizes (default 256,32,64,1024)\n"
                 "  --side-by-side   reference and current core interleaved, pinned, ratio reported\n"
                 "  --passes N       passes of the side-by-side mode (default 3)\n"
                 "  --reference      time the reference core instead of the current one\n"
                 "  --cpu N          core to pin to (default: the one the program starts on)\n"
                 "  --only TEXT      cases whose name contains TEXT\n"
                 "  --clock C        thread: the thread's CPU clock (default); wall: the monotonic clock\n",
                 program);
}

// Answers false (after printing the usage) for an unknown option or a bad value.
inline bool parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        const bool hasValue = i + 1 < argc;
        auto number = [&](double& out, double minimum) {
            if (!hasValue) {
                return false;
            }
            char* end = nullptr;
            const double v = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(v >= minimum) || !std::isfinite(v)) {
                return false;
            }
            out = v;
            return true;
        };
        double value = 0.0;
        if (arg == "--seconds" && number(value, 0.01)) {
            options.seconds = value;
        } else if (arg == "--warmup" && number(value, 0.0)) {
            options.warmup = value;
        } else if (arg == "--passes" && number(value, 1.0)) {
            options.passes = static_cast<int32_t>(value);
        } else if (arg == "--cpu" && number(value, 0.0)) {
            options.cpu = static_cast<int32_t>(value);
        } else if (arg == "--frames" && hasValue) {
            options.frames.clear();
            std::string list = argv[++i];
            size_t start = 0;
            while (start <= list.size()) {
                const size_t comma = std::min(list.find(',', start), list.size());
                const int32_t n = std::atoi(list.substr(start, comma - start).c_str());
                if (n < 1 || n > 1 << 16) {
                    usage(argv[0]);
                    return false;
                }
                options.frames.push_back(n);
                start = comma + 1;
            }
        } else if (arg == "--help" || arg == "-h") {
            usage(argv[0]);
            std::exit(0);
        } else if (arg == "--side-by-side") {
            options.sideBySide = true;
        } else if (arg == "--reference") {
            options.reference = true;
        } else if (arg == "--only" && hasValue) {
            options.only = argv[++i];
        } else if (arg == "--clock" && hasValue &&
                   (std::strcmp(argv[i + 1], "thread") == 0 || std::strcmp(argv[i + 1], "wall") == 0)) {
            options.wallClock = std::strcmp(argv[++i], "wall") == 0;
        } else {
            usage(argv[0]);
            return false;
        }
    }
    return true;
}

inline bool pinToCpu(int32_t cpu)
{
    if (cpu < 0) {
        cpu = sched_getcpu();
    }
    cpu_set_t set;
    CPU_ZERO(&set);
    CPU_SET(cpu, &set);
    if (sched_setaffinity(0, sizeof(set), &set) != 0) {
        std::perror("sched_setaffinity");
        return false;
    }
    std::printf("pinned to cpu %d\n", cpu);
    return true;
}

// One core fed block by block: its fixed buffers and the time it took.
struct Lane
{
    Lane(const CoreFactory& factory, int32_t frames)
        : core(factory(frames)), in(kMaxChannels, std::vector<float>(static_cast<size_t>(frames))),
          out(kMaxChannels, std::vector<float>(static_cast<size_t>(frames)))
    {
    }

    void run(const std::vector<std::vector<float>>& source, int32_t frames, bool timed, int64_t clockCost)
    {
        for (int32_t c = 0; c < kMaxChannels; ++c) {
            std::memcpy(in[static_cast<size_t>(c)].data(), source[static_cast<size_t>(c)].data(),
                        static_cast<size_t>(frames) * sizeof(float));
        }
        float* inputs[kMaxChannels] = {in[0].data(), in[1].data()};
        float* outputs[kMaxChannels] = {out[0].data(), out[1].data()};
        const int64_t start = threadCpuNanoseconds();
        core->process(inputs, outputs, frames);
        const int64_t end = threadCpuNanoseconds();
        if (timed) {
            nanoseconds += std::max<int64_t>(end - start - clockCost, 0);
            ++blocks;
        }
    }

    std::unique_ptr<HostedCore> core;
    std::vector<std::vector<float>> in;
    std::vector<std::vector<float>> out;
    int64_t nanoseconds = 0;
    int64_t blocks = 0;
};

struct Timing
{
    double signal = 0.0;  // us per block
    double silence = 0.0; // us per block on silence after the signal
};

// Runs one or more cores on the same input, interleaved block by block with the order alternating:
// warm-up, the timed signal, then as long again of silence after it.
inline std::vector<Timing> runInterleaved(const std::vector<CoreFactory>& factories, int32_t frames,
                                          const Options& options, int64_t clockCost)
{
    std::vector<std::unique_ptr<Lane>> lanes;
    for (const CoreFactory& factory : factories) {
        lanes.push_back(std::make_unique<Lane>(factory, frames));
    }
    const double gain = PinkNoise::gainFor(-12.0);
    PinkNoise left(1, gain);
    PinkNoise right(2, gain);
    std::vector<std::vector<float>> source(kMaxChannels, std::vector<float>(static_cast<size_t>(frames)));
    const auto blocksFor = [&](double seconds) {
        return static_cast<int64_t>(std::ceil(seconds * kSampleRate / frames));
    };
    const int64_t warmupBlocks = blocksFor(options.warmup);
    const int64_t timedBlocks = blocksFor(options.seconds);
    std::vector<Timing> timings(lanes.size());
    int64_t block = 0;
    const auto runBlock = [&](bool timed) {
        for (size_t k = 0; k < lanes.size(); ++k) {
            const size_t lane = (static_cast<size_t>(block) + k) % lanes.size();
            lanes[lane]->run(source, frames, timed, clockCost);
        }
        ++block;
    };
    for (int64_t b = 0; b < warmupBlocks + timedBlocks; ++b) {
        for (int32_t i = 0; i < frames; ++i) {
            source[0][static_cast<size_t>(i)] = static_cast<float>(left.next());
            source[1][static_cast<size_t>(i)] = static_cast<float>(right.next());
        }
        runBlock(b >= warmupBlocks);
    }
    for (size_t k = 0; k < lanes.size(); ++k) {
        timings[k].signal =
            1e-3 * static_cast<double>(lanes[k]->nanoseconds) / static_cast<double>(timedBlocks);
        lanes[k]->nanoseconds = 0;
        lanes[k]->blocks = 0;
    }
    for (std::vector<float>& channel : source) {
        std::fill(channel.begin(), channel.end(), 0.0f);
    }
    for (int64_t b = 0; b < timedBlocks; ++b) {
        runBlock(true);
    }
    for (size_t k = 0; k < lanes.size(); ++k) {
        timings[k].silence =
            1e-3 * static_cast<double>(lanes[k]->nanoseconds) / static_cast<double>(timedBlocks);
    }
    return timings;
}

struct Case
{
    std::string name;
    CoreFactory current;
    CoreFactory reference;
};

// Heap bytes a core takes (its host wrapper, a few hundred bytes, included): what the allocator
// hands out while one is constructed, which the core keeps until it is destroyed.
inline size_t heapBytesOf(const CoreFactory& factory, int32_t frames)
{
    const size_t before = mallinfo2().uordblks + mallinfo2().hblkhd;
    const std::unique_ptr<HostedCore> core = factory(frames);
    const size_t after = mallinfo2().uordblks + mallinfo2().hblkhd;
    return after > before ? after - before : 0;
}

inline double realTimeFactor(double microsecondsPerBlock, int32_t frames)
{
    return microsecondsPerBlock > 0.0 ? (frames / kSampleRate) / (microsecondsPerBlock * 1e-6) : 0.0;
}

struct Spread
{
    double median;
    double low;
    double high;
};

inline Spread spreadOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    const size_t n = v.size();
    const double median = n % 2 == 1 ? v[n / 2] : 0.5 * (v[n / 2 - 1] + v[n / 2]);
    return {median, v.front(), v.back()};
}

// The whole program: every case at every block size, alone or side by side.
inline int runCases(int argc, char** argv, const char* title, const std::vector<Case>& cases)
{
    Options options;
    if (!parseOptions(argc, argv, options)) {
        return 2;
    }
    if (options.sideBySide && !pinToCpu(options.cpu)) {
        return 1;
    }
    timingClock = options.wallClock ? CLOCK_MONOTONIC : CLOCK_THREAD_CPUTIME_ID;
    const int64_t clockCost = clockReadCost();
    std::printf("%s: 48 kHz stereo pink noise at -12 dBFS RMS, %.3g s timed after %.3g s warm-up; "
                "%s clock around each call (%lld ns per read pair taken off)\n",
                title, options.seconds, options.warmup, options.wallClock ? "monotonic" : "thread CPU",
                static_cast<long long>(clockCost));
    for (const Case& c : cases) {
        if (!options.only.empty() && c.name.find(options.only) == std::string::npos) {
            continue;
        }
        std::printf("%-22s memory per instance at %d frames: current %zu bytes, reference %zu bytes\n",
                    c.name.c_str(), options.frames.front(), heapBytesOf(c.current, options.frames.front()),
                    heapBytesOf(c.reference, options.frames.front()));
        for (int32_t frames : options.frames) {
            if (!options.sideBySide) {
                const CoreFactory& factory = options.reference ? c.reference : c.current;
                const Timing t = runInterleaved({factory}, frames, options, clockCost)[0];
                std::printf(
                    "%-22s %5d frames  %9.3f us/block  %7.2f ns/frame  rtf %8.1f   silence %9.3f us/block  "
                    "rtf %8.1f\n",
                    c.name.c_str(), frames, t.signal, 1e3 * t.signal / frames,
                    realTimeFactor(t.signal, frames), t.silence, realTimeFactor(t.silence, frames));
                std::fflush(stdout);
                continue;
            }
            std::vector<double> ref, cur, ratio, refQuiet, curQuiet, ratioQuiet;
            for (int32_t pass = 0; pass < options.passes; ++pass) {
                const std::vector<Timing> t =
                    runInterleaved({c.reference, c.current}, frames, options, clockCost);
                ref.push_back(t[0].signal);
                cur.push_back(t[1].signal);
                ratio.push_back(t[0].signal / t[1].signal);
                refQuiet.push_back(t[0].silence);
                curQuiet.push_back(t[1].silence);
                ratioQuiet.push_back(t[0].silence / t[1].silence);
            }
            const Spread r = spreadOf(ref), n = spreadOf(cur), q = spreadOf(ratio);
            const Spread rs = spreadOf(refQuiet), ns = spreadOf(curQuiet), qs = spreadOf(ratioQuiet);
            std::printf("%-22s %5d frames  reference %8.3f us/block [%.3f..%.3f]  current %8.3f [%.3f..%.3f] "
                        "(%6.2f ns/frame, rtf %7.1f)  ratio %5.2f [%.2f..%.2f]\n",
                        c.name.c_str(), frames, r.median, r.low, r.high, n.median, n.low, n.high,
                        1e3 * n.median / frames, realTimeFactor(n.median, frames), q.median, q.low, q.high);
            std::printf("%-22s %5d frames  silence:  %8.3f us/block [%.3f..%.3f]  current %8.3f [%.3f..%.3f] "
                        "                          ratio %5.2f [%.2f..%.2f]\n",
                        c.name.c_str(), frames, rs.median, rs.low, rs.high, ns.median, ns.low, ns.high,
                        qs.median, qs.low, qs.high);
            std::fflush(stdout);
        }
    }
    return 0;
}

} // namespace hostbench
