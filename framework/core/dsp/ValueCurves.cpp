#include "framework/core/dsp/ValueCurves.h"

#include "framework/core/parameters/Truncate.h"

#include <cmath>
#include <cstdint>

namespace ValueCurves {

namespace {

// The doubles nearest 1/0.65 and 1/1.164.
constexpr double kInverseSkew065 = 1.5384615384615383;
constexpr double kInverseSkew1164 = 0.85910652920962205;

float roundHalfAwayFromZero(float p)
{
    return p >= 0.0f ? p + 0.5f : p - 0.5f;
}

float logSkewFromNormalized(float x, float minimum, float maximum, double skew)
{
    // The power and the product in double, the logarithm and exponential in single precision.
    const double exponent = std::pow(static_cast<double>(x), skew) * std::log(maximum / minimum);
    return minimum * std::exp(static_cast<float>(exponent));
}

float logSkewToNormalized(float v, float minimum, float maximum, double inverseSkew)
{
    const float position = std::log(v / minimum) / std::log(maximum / minimum);
    return static_cast<float>(std::pow(static_cast<double>(position), inverseSkew));
}

} // namespace

float linearFromNormalized(float x, float minimum, float maximum)
{
    return minimum + x * (maximum - minimum);
}

float linearToNormalized(float v, float minimum, float maximum)
{
    return (v - minimum) / (maximum - minimum);
}

float steppedFromNormalized(float x, float minimum, float maximum)
{
    const float p = linearFromNormalized(x, minimum, maximum);
    const int32_t whole = truncateToInt32(x == 0.0f ? p : roundHalfAwayFromZero(p));
    return static_cast<float>(static_cast<int16_t>(whole));
}

float roundedFromNormalized(float x, float minimum, float maximum)
{
    const float p = linearFromNormalized(x, minimum, maximum);
    return static_cast<float>(truncateToInt32(roundHalfAwayFromZero(p)));
}

// std::exp and std::log on floats are the single-precision expf and logf.
float logFromNormalized(float x, float minimum, float maximum)
{
    return minimum * std::exp(x * std::log(maximum / minimum));
}

float logToNormalized(float v, float minimum, float maximum)
{
    if (!(v > 0.0f)) {
        return 0.0f;
    }
    return std::log(v * (1.0f / minimum)) / std::log(maximum * (1.0f / minimum));
}

float gainFromNormalized(float x, float /*minimum*/, float /*maximum*/)
{
    return static_cast<float>(std::pow(10.0, static_cast<double>((x - 0.5f) * 2.0f)));
}

float gainToNormalized(float v, float /*minimum*/, float /*maximum*/)
{
    return static_cast<float>(std::log(static_cast<double>(v)) * 0.5 / std::log(10.0) + 0.5);
}

float logSkew065FromNormalized(float x, float minimum, float maximum)
{
    return logSkewFromNormalized(x, minimum, maximum, 0.65);
}

float logSkew065ToNormalized(float v, float minimum, float maximum)
{
    return logSkewToNormalized(v, minimum, maximum, kInverseSkew065);
}

float logSkew1164FromNormalized(float x, float minimum, float maximum)
{
    return logSkewFromNormalized(x, minimum, maximum, 1.164);
}

float logSkew1164ToNormalized(float v, float minimum, float maximum)
{
    return logSkewToNormalized(v, minimum, maximum, kInverseSkew1164);
}

} // namespace ValueCurves
