#include "plugins/guitaramp/dsp/AmpSmoother.h"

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

// Built again for processors with AVX (four lanes in one register, one instruction per
// selection) but without FMA, so nothing fuses; chosen when the library loads.
#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__) && !defined(__SANITIZE_ADDRESS__) &&     \
    !defined(__SANITIZE_THREAD__)
#define LX62_SMOOTHER_CLONES __attribute__((target_clones("avx", "default")))
#else
#define LX62_SMOOTHER_CLONES
#endif

namespace {

using Lanes = double __attribute__((vector_size(kSmootherLaneGroup * sizeof(double))));

} // namespace

LX62_SMOOTHER_CLONES void glideSmoothers(const double* start, const double* target, const double* k,
                                         const double* minStep, int32_t lanes, double* rows,
                                         int32_t rowLength, int32_t count)
{
    const Lanes zero = {};
    const double* from = start;
    double* to = rows;
    for (int32_t i = 0; i < count; ++i) {
        for (int32_t j = 0; j < lanes; j += kSmootherLaneGroup) {
            Lanes c;
            Lanes t;
            Lanes r;
            Lanes m;
            std::memcpy(&c, from + j, sizeof(c));
            std::memcpy(&t, target + j, sizeof(t));
            std::memcpy(&r, k + j, sizeof(r));
            std::memcpy(&m, minStep + j, sizeof(m));
            const Lanes d = t - c;
            const Lanes b = c + r * d;
            const Lanes up = b + m;
            const Lanes down = b - m;
            const Lanes next = d >= zero ? (t <= up ? t : up) : (t >= down ? t : down);
            const Lanes v = d == zero ? c : next;
            std::memcpy(to + j, &v, sizeof(v));
        }
        from = to;
        to += rowLength;
    }
}

} // namespace AmpDsp
