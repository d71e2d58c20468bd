// The clean amp's saturation curve: the gain its distortion path applies at a signal level,
// entry i for the level (i - 512) / 512 in units of 1/32768, falling from 32767 to 328. It is
// read with the tube look-up, which keeps to the curve's own 1025 entries.
#pragma once

#include "plugins/guitaramp/dsp/TubeCurves.h"

#include <cstdint>

namespace AmpDsp {

inline constexpr int32_t kSaturationCurveLength = 1025;
inline constexpr int32_t kSaturationCurveCentre = 512;

// Known at every 128th entry only; the rest is authored (SaturationCurveTable.cpp, written by
// make_saturation_curve.py, which says how).
extern const TubeCurve saturationCurve;

} // namespace AmpDsp
