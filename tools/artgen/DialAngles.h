// Dial angles as the knob controls count them: whole degrees clockwise on the screen from straight
// down (0 below the centre, 90 left, 180 above, 270 right), so a range of 30 to 330 sweeps from the
// lower left over the top to the lower right. Frame f of n shows start + (end - start) f / (n - 1).
#pragma once

#include <cmath>
#include <numbers>

namespace lx62::artgen {

struct DialAngles
{
    double start = 30;
    double end = 330;

    double atFrame(int frame, int frames) const
    {
        return frames > 1 ? start + (end - start) * frame / (frames - 1) : start;
    }
    // Unit vector on the screen (y grows downward).
    static double dx(double degrees) { return -std::sin(degrees * std::numbers::pi / 180); }
    static double dy(double degrees) { return std::cos(degrees * std::numbers::pi / 180); }
    // The same direction as a cairo angle (radians from +x towards +y).
    static double cairoAngle(double degrees) { return (degrees + 90) * std::numbers::pi / 180; }
};

} // namespace lx62::artgen
