// Curves between normalized values (0 to 1) and plain values over a parameter's range, in the
// signatures of ZValueConverter. They work in float32; the logarithms and exponentials of the
// logarithmic curves are single precision and the skew powers double precision, as the plug-ins'
// stored values were made with them. Stateless; callable from any thread, including audio.
#pragma once

namespace ValueCurves {

// min + x * (max - min) and back.
float linearFromNormalized(float x, float minimum, float maximum);
float linearToNormalized(float v, float minimum, float maximum);

// Linear, rounded half away from zero (truncated at exactly x = 0) and cut to a signed 16-bit integer.
float steppedFromNormalized(float x, float minimum, float maximum);
// Linear, rounded half away from zero to a 32-bit integer.
float roundedFromNormalized(float x, float minimum, float maximum);

// min * exp(x * ln(max / min)); to-normalized gives 0 for v <= 0.
float logFromNormalized(float x, float minimum, float maximum);
float logToNormalized(float v, float minimum, float maximum);

// 10^((x - 0.5) * 2), 0.1 to 10; the range is not used.
float gainFromNormalized(float x, float minimum, float maximum);
float gainToNormalized(float v, float minimum, float maximum);

// Logarithmic with x raised to 0.65 (and the result of the way back to 1 / 0.65).
float logSkew065FromNormalized(float x, float minimum, float maximum);
float logSkew065ToNormalized(float v, float minimum, float maximum);
// Logarithmic with x raised to 1.164.
float logSkew1164FromNormalized(float x, float minimum, float maximum);
float logSkew1164ToNormalized(float v, float minimum, float maximum);

} // namespace ValueCurves
