// Linear and logarithmic maps between a handle's track and the values it stands for.
#pragma once

#include <cmath>
#include <cstdint>

namespace reverbmap {

// x in x0..x1 onto y0..y1 (outside: extended).
inline double mapRange(double x, double x0, double x1, double y0, double y1)
{
    return (x - x0) / (x1 - x0) * (y1 - y0) + y0;
}

// x in x0..x1 onto y0..y1 on a logarithmic scale (y0 and y1 positive).
inline double mapLog(double x, double x0, double x1, double y0, double y1)
{
    return y0 * std::exp(std::log(y1 / y0) * (x - x0) / (x1 - x0));
}

// The inverse: a value in x0..x1 (positive, logarithmic) onto y0..y1 (linear).
inline double mapLogInverse(double x, double x0, double x1, double y0, double y1)
{
    return y0 + (y1 - y0) * std::log(x / x0) / std::log(x1 / x0);
}

// Rounded half away from zero; values beyond the int32 range (and NaN) give 0.
inline int32_t roundAway(double x)
{
    const double r = std::round(x);
    return r > -2147483648.0 && r < 2147483647.0 ? static_cast<int32_t>(r) : 0;
}

inline int32_t mapRangeInt(double x, double x0, double x1, double y0, double y1)
{
    return roundAway(mapRange(x, x0, x1, y0, y1));
}

inline int32_t mapLogInverseInt(double x, double x0, double x1, double y0, double y1)
{
    return roundAway(mapLogInverse(x, x0, x1, y0, y1));
}

} // namespace reverbmap
