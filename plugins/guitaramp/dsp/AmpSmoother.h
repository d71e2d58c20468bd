// The coefficient smoother of the amp engines: an exponential approach plus a fixed minimum step,
// so a moved control reaches its new coefficient exactly and in finite time.
#pragma once

#include <cstdint>
#include <span>

namespace AmpDsp {

// Engines read current in their sample loops; a control writes target only. Owned by one engine,
// used on its thread.
struct Smoother
{
    double target = 0.0;
    double current = 0.0;
    double k = 0.0;       // approach per sample
    double minStep = 0.0; // extra step per sample
};

// k for the frequency (with the double pi), and current snapped to target.
void initSmoother(double fs, double f, double minStep, Smoother& s);

// One sample of approach; answers whether current now equals target. Its product and sum are
// never fused (see glideSmoothers), so it is not inlined into the engines, whose processor builds
// may fuse: only the sample-by-sample path, kept for comparing, steps it.
bool stepSmoother(Smoother& s);

// The smoothers' values over count samples, each smoother kept in one lane (lanes: a multiple of
// kSmootherLaneGroup, rowLength at least lanes): row i of rows (rowLength doubles a row) holds every
// lane's value after i + 1 steps from start, each step stepSmoother's. The lanes run side by side,
// their values held in registers from one row to the next, every lane on one path (see the
// definition); products and sums are never fused, so the values are stepSmoother's on every
// processor. All arrays are aligned to 32 bytes.
inline constexpr int32_t kSmootherLaneGroup = 4;
void glideSmoothers(const double* start, const double* target, const double* k, const double* minStep,
                    int32_t lanes, double* rows, int32_t rowLength, int32_t count);

// glideSmoothers in one instruction set's form; every form gives the same values. The forms this
// processor runs, widest first: glideSmoothers runs the first.
struct SmootherForm
{
    const char* name;
    void (*glide)(const double* start, const double* target, const double* k, const double* minStep,
                  int32_t lanes, double* rows, int32_t rowLength, int32_t count);
};
std::span<const SmootherForm> smootherForms();

} // namespace AmpDsp
