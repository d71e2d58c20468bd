// Transfer curves of the amp models' tubes: entry i is the tube's output, in units of 1/32768,
// for the input (i - centre) / centre. Each runs from about -32768 up to about 0.
#pragma once

#include <cstdint>

namespace AmpDsp {

inline constexpr int32_t kTubeCurveLength = 257;
inline constexpr int32_t kTubeCurveCentre = 128;

// A table with its length and centre index; the amp models' curves have 257 entries, a longer
// one (a saturation curve) keeps the same look-up scale over its own range. The look-up reads
// the entries as levels (entry / 32768) and the step from each level to the next.
struct TubeCurve
{
    const int16_t* values;
    int32_t length;
    int32_t centre;
    // Entry i's level and step side by side at points[2 i] and points[2 i + 1] (16-byte aligned):
    // a look-up reads both with one load. The step after the last entry is 0.
    const double* points;
    double lowest;  // the look-up input of the first entry, -centre/512
    double highest; // and of the last, (length - 1 - centre)/512

    double level(int32_t i) const { return points[2 * i]; }
    double step(int32_t i) const { return points[2 * i + 1]; }
};

// The levels and steps of a table, worked out by the compiler.
template <int32_t N> struct TubeCurvePoints
{
    alignas(16) double points[2 * N] = {};

    constexpr explicit TubeCurvePoints(const int16_t (&values)[N])
    {
        for (int32_t i = 0; i < N; ++i) {
            points[2 * i] = values[i] / 32768.0;
        }
        for (int32_t i = 0; i < N; ++i) {
            points[2 * i + 1] = i + 1 < N ? points[2 * i + 2] - points[2 * i] : 0.0;
        }
    }
};

// A table's record: its look-up range follows from its length and centre.
template <int32_t N>
constexpr TubeCurve tubeCurveOf(const int16_t (&values)[N], const TubeCurvePoints<N>& points, int32_t centre)
{
    return {values, N, centre, points.points, -centre / 512.0, (N - 1 - centre) / 512.0};
}

// Known at every 32nd entry only; the rest is authored (TubeCurveTables.cpp, written by
// make_tube_curves.py, which says how).
extern const TubeCurve tubeCurveA; // lead preamp and second power tube, crunch second tube, drive tubes
extern const TubeCurve tubeCurveB; // lead first power tube
extern const TubeCurve tubeCurveC; // lead push-pull stage
extern const TubeCurve tubeCurveD; // crunch preamp tube
extern const TubeCurve tubeCurveE; // crunch push-pull stage
extern const TubeCurve tubeCurveF; // drive push-pull stage

} // namespace AmpDsp
