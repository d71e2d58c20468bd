#include "plugins/guitaramp/dsp/AmpSmoother.h"

#include <algorithm>
#include <cmath>
#include <cstring>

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

// Built again for processors with AVX-512 (eight lanes in one register) and with AVX (four), but
// never with FMA, so nothing fuses; chosen when the library loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&     \
    !defined(__SANITIZE_THREAD__)
#define LX62_SMOOTHER_CLONES __attribute__((target_clones("avx512f", "avx", "default")))
#else
#define LX62_SMOOTHER_CLONES
#endif

namespace {

using Lanes = double __attribute__((vector_size(kSmootherLaneGroup * sizeof(double))));
using WideLanes = double __attribute__((vector_size(2 * kSmootherLaneGroup * sizeof(double))));
constexpr int32_t kWideLanes = 2 * kSmootherLaneGroup;
// Lanes in one pass over the rows: their values stay in registers from one row to the next.
constexpr int32_t kWidePerPass = 4;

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

// kWide groups of eight lanes and, with kHalf, one of four, over every row.
template <int32_t kWide, bool kHalf>
__attribute__((always_inline)) inline void glidePass(const double* start, const double* target, const double* k,
                                                     const double* minStep, double* rows, int32_t rowLength,
                                                     int32_t count)
{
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

} // namespace

LX62_SMOOTHER_CLONES void glideSmoothers(const double* start, const double* target, const double* k,
                                         const double* minStep, int32_t lanes, double* rows,
                                         int32_t rowLength, int32_t count)
{
    for (int32_t j = 0; j < lanes; j += kWidePerPass * kWideLanes) {
        const auto pass = [&]<int32_t kWide, bool kHalf>() __attribute__((always_inline))
        {
            glidePass<kWide, kHalf>(start + j, target + j, k + j, minStep + j, rows + j, rowLength, count);
        };
        switch (std::min(lanes - j, kWidePerPass * kWideLanes) / kSmootherLaneGroup) {
        case 1: pass.template operator()<0, true>(); break;
        case 2: pass.template operator()<1, false>(); break;
        case 3: pass.template operator()<1, true>(); break;
        case 4: pass.template operator()<2, false>(); break;
        case 5: pass.template operator()<2, true>(); break;
        case 6: pass.template operator()<3, false>(); break;
        case 7: pass.template operator()<3, true>(); break;
        default: pass.template operator()<4, false>(); break;
        }
    }
}

} // namespace AmpDsp
