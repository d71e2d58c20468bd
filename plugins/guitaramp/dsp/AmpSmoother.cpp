#include "plugins/guitaramp/dsp/AmpSmoother.h"

#include "framework/core/dsp/DoubleLanes.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <utility>

namespace AmpDsp {

void initSmoother(double fs, double f, double minStep, Smoother& s)
{
    const double pi = 4.0 * std::atan2(1.0, 1.0);
    s.k = 1.0 - std::exp(-2.0 * pi * f / fs);
    s.minStep = minStep;
    s.current = s.target;
}

bool stepSmoother(Smoother& s)
{
    const double d = s.target - s.current;
    if (d == 0.0) {
        return true;
    }
    const double b = s.current + s.k * d;
    if (d >= 0.0) {
        const double next = b + s.minStep;
        s.current = s.target <= next ? s.target : next;
    } else {
        const double next = b - s.minStep;
        s.current = s.target >= next ? s.target : next;
    }
    return s.current == s.target;
}

// Built for processors with AVX-512 (eight lanes in one register), with AVX (four) and with SSE2
// (two), but never with FMA, so nothing fuses; chosen when the library loads. Each form's lanes are
// as wide as its registers: wider GCC vectors go through the stack.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&     \
    !defined(__SANITIZE_THREAD__)
#define LX62_SMOOTHER_FORMS 1
#define LX62_SMOOTHER_AVX512 __attribute__((target("avx512f")))
#define LX62_SMOOTHER_AVX __attribute__((target("avx")))
#else
#define LX62_SMOOTHER_FORMS 0
#endif

namespace {

// A group of lanes as the glide steps it. A lane gliding down is stepped negated, so every lane
// glides up: negation is exact and rounding symmetric, so -(c + k (t - c)) is (-c) + k ((-t) - (-c))
// and -(b - m) is (-b) + m, and the approach from below with its limit at t is the one from above.
// A lane moves one way to its target, so its way is known before the glide; a lane that stands
// keeps its value as its target (also its sign of zero). The step then is one path without a
// choice: b = c + k (t - c), c = min(t, b + m).
template <typename V> struct GlideLanes
{
    V c;    // current value, times the sign
    V t;    // target, times the sign
    V k;    // approach per sample
    V m;    // extra step per sample
    V sign; // 1 for a lane gliding up or standing, -1 for one gliding down
};

template <typename V>
__attribute__((always_inline)) inline GlideLanes<V> startGlide(const double* start, const double* target,
                                                               const double* k, const double* minStep)
{
    GlideLanes<V> g;
    V c;
    V t;
    std::memcpy(&c, start, sizeof(c));
    std::memcpy(&t, target, sizeof(t));
    std::memcpy(&g.k, k, sizeof(g.k));
    std::memcpy(&g.m, minStep, sizeof(g.m));
    const V zero = {};
    const V one = zero + 1.0;
    const V d = t - c;
    g.sign = d < zero ? -one : one;
    g.c = c * g.sign;
    g.t = d == zero ? g.c : t * g.sign;
    return g;
}

template <typename V> __attribute__((always_inline)) inline void stepGlide(GlideLanes<V>& g, double* row)
{
    const V b = g.c + g.k * (g.t - g.c);
    const V up = b + g.m;
    g.c = up < g.t ? up : g.t;
    const V v = g.c * g.sign;
    std::memcpy(row, &v, sizeof(v));
}

// kWide groups of kLanes lanes and, with kHalf, one of half as many, over every row.
template <int32_t kLanes, int32_t kWide, bool kHalf>
__attribute__((always_inline)) inline void glidePass(const double* start, const double* target,
                                                     const double* k, const double* minStep, double* rows,
                                                     int32_t rowLength, int32_t count)
{
    using WideLanes = DoubleLanes<kLanes>;
    using Lanes = DoubleLanes<kHalf ? kLanes / 2 : kLanes>;
    constexpr int32_t kWideLanes = kLanes;
    GlideLanes<WideLanes> wide[kWide > 0 ? kWide : 1];
    GlideLanes<Lanes> half;
#pragma GCC unroll 4
    for (int32_t w = 0; w < kWide; ++w) {
        const int32_t j = w * kWideLanes;
        wide[w] = startGlide<WideLanes>(start + j, target + j, k + j, minStep + j);
    }
    if constexpr (kHalf) {
        const int32_t j = kWide * kWideLanes;
        half = startGlide<Lanes>(start + j, target + j, k + j, minStep + j);
    }
    double* row = rows;
    for (int32_t i = 0; i < count; ++i, row += rowLength) {
#pragma GCC unroll 4
        for (int32_t w = 0; w < kWide; ++w) {
            stepGlide(wide[w], row + w * kWideLanes);
        }
        if constexpr (kHalf) {
            stepGlide(half, row + kWide * kWideLanes);
        }
    }
}

// The lanes in passes of kWidePerPass groups of kLanes: their values stay in registers from one row
// to the next.
template <int32_t kLanes, int32_t kWidePerPass>
__attribute__((always_inline)) inline void glideInForm(const double* start, const double* target,
                                                       const double* k, const double* minStep, int32_t lanes,
                                                       double* rows, int32_t rowLength, int32_t count)
{
    constexpr int32_t kPassLanes = kWidePerPass * kLanes;
    for (int32_t j = 0; j < lanes; j += kPassLanes) {
        const int32_t groups = std::min(lanes - j, kPassLanes) / kSmootherLaneGroup;
        // The pass for this many groups of kSmootherLaneGroup lanes.
        [&]<int32_t... G>(std::integer_sequence<int32_t, G...>) __attribute__((always_inline))
        {
            (void)((groups == G + 1 &&
                    (glidePass<kLanes, (G + 1) * kSmootherLaneGroup / kLanes,
                               (G + 1) * kSmootherLaneGroup % kLanes != 0>(
                         start + j, target + j, k + j, minStep + j, rows + j, rowLength, count),
                     true)) ||
                   ...);
        }
        (std::make_integer_sequence<int32_t, kPassLanes / kSmootherLaneGroup>{});
    }
}

#if LX62_SMOOTHER_FORMS
LX62_SMOOTHER_AVX512 void glideAvx512(const double* start, const double* target, const double* k,
                                      const double* minStep, int32_t lanes, double* rows, int32_t rowLength,
                                      int32_t count)
{
    glideInForm<8, 4>(start, target, k, minStep, lanes, rows, rowLength, count);
}

LX62_SMOOTHER_AVX void glideAvx(const double* start, const double* target, const double* k,
                                const double* minStep, int32_t lanes, double* rows, int32_t rowLength,
                                int32_t count)
{
    glideInForm<4, 3>(start, target, k, minStep, lanes, rows, rowLength, count);
}
#endif

void glideSse2(const double* start, const double* target, const double* k, const double* minStep,
               int32_t lanes, double* rows, int32_t rowLength, int32_t count)
{
    glideInForm<2, 4>(start, target, k, minStep, lanes, rows, rowLength, count);
}

// Chosen when the library loads, not on the audio thread's first glide.
[[maybe_unused]] const auto kLoadedSmootherForms = smootherForms();

} // namespace

std::span<const SmootherForm> smootherForms()
{
    struct Supported
    {
        std::array<SmootherForm, 3> forms;
        size_t count = 0;
    };
    static const Supported supported = [] {
        Supported s;
#if LX62_SMOOTHER_FORMS
        __builtin_cpu_init();
        if (__builtin_cpu_supports("avx512f")) {
            s.forms[s.count++] = {"avx512f", glideAvx512};
        }
        if (__builtin_cpu_supports("avx")) {
            s.forms[s.count++] = {"avx", glideAvx};
        }
#endif
        s.forms[s.count++] = {"sse2", glideSse2};
        return s;
    }();
    return {supported.forms.data(), supported.count};
}

void glideSmoothers(const double* start, const double* target, const double* k, const double* minStep,
                    int32_t lanes, double* rows, int32_t rowLength, int32_t count)
{
    smootherForms().front().glide(start, target, k, minStep, lanes, rows, rowLength, count);
}

} // namespace AmpDsp
