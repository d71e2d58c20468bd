// Where the channel strip's two graphs put their axes, in editor pixels. The graph controls draw
// their curves with these functions and the artwork generator draws the grids of their background
// pictures with them, so a grid line and a curve cannot drift apart. Header only, no dependencies.
#pragma once

#include <cmath>

namespace ChStripGraphGeometry {

struct Rect
{
    int left, top, right, bottom;
    constexpr int width() const { return right - left; }
    constexpr int height() const { return bottom - top; }
};

// Compressor transfer curve: input and output from -60 to 0 dB.
inline constexpr Rect kCompControl{156, 57, 236, 132};
inline constexpr Rect kCompPlot{174, 62, 231, 119};
inline constexpr double kCompRangeDb = 60.0;

// Truncated toward zero, relative to the plot's top-left corner.
inline int compInputToX(const Rect& plot, double db)
{
    return static_cast<int>((plot.width() - 1) * (db + kCompRangeDb) / kCompRangeDb + 0.5);
}
inline int compOutputToY(const Rect& plot, double db)
{
    return static_cast<int>((plot.height() - 1) * (1.0 - (db + kCompRangeDb) / kCompRangeDb) + 0.5);
}

// EQ response: 20 Hz to 20 kHz over three decades, plus and minus 20 dB.
inline constexpr Rect kEqControl{285, 57, 496, 132};
inline constexpr Rect kEqPlot{302, 62, 491, 119};
inline constexpr double kEqMinHz = 20.0;
inline constexpr double kEqMaxHz = 20000.0;
inline constexpr double kEqRangeDb = 20.0;

// Rounded half away from zero, in the plot's own coordinates (absolute, like the rectangle).
inline int eqFreqToX(const Rect& plot, double hz)
{
    return static_cast<int>(std::round((plot.right - 1 - plot.left) * std::log10(hz / kEqMinHz) /
                                           std::log10(kEqMaxHz / kEqMinHz) +
                                       plot.left));
}
inline double eqXToFreq(const Rect& plot, int x)
{
    return kEqMinHz *
           std::pow(10.0, std::log10(kEqMaxHz / kEqMinHz) * (x - plot.left) / (plot.right - 1 - plot.left));
}
inline int eqDbToY(const Rect& plot, double db)
{
    return static_cast<int>(
        std::round((db + kEqRangeDb) / (2 * kEqRangeDb) * (plot.top - (plot.bottom - 1)) + plot.bottom - 1));
}

} // namespace ChStripGraphGeometry
