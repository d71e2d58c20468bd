// The reverb graph's oblique picture, in pixels from the graph control's top-left corner. The graph
// control draws its bands and curves on these axes and the artwork generator draws "Grid.png" from
// them, so the floor, the walls and the time labels lie where the curves land. Header only.
#pragma once

#include <cmath>

namespace ReverbGraphGeometry {

struct Point
{
    int x, y;
};

// The control's rectangle in the editor.
inline constexpr int kControlLeft = 13, kControlTop = 30, kControlRight = 517, kControlBottom = 402;
inline constexpr int kWidth = kControlRight - kControlLeft;
inline constexpr int kHeight = kControlBottom - kControlTop;

// Floor front edge: the time axis of the span.
inline constexpr Point kTimeStart{39, 293};
inline constexpr int kTimeLength = 280;
// Depth axis: 20 Hz at the front, 20 kHz 90 pixels right and up.
inline constexpr int kDepth = 90;
inline constexpr double kMinHz = 20.0;
inline constexpr double kMaxHz = 20000.0;
// Level axis: -60 dB on the floor, 0 dB 84 pixels above.
inline constexpr int kLevelHeight = 84;
inline constexpr double kLevelMinDb = -60.0;
inline constexpr double kLevelMaxDb = 0.0;

// Spans of the nine zoom steps, in ms from 0.
inline constexpr int kZoomCount = 9;
inline constexpr int kSpanMs[kZoomCount] = {500, 1000, 2000, 3000, 4000, 5000, 10000, 25000, 50000};

// Where each band's time axis starts: the depth positions of 100 Hz, 1 kHz and 10 kHz.
inline constexpr int kBandCount = 3;
inline constexpr double kBandHz[kBandCount] = {100.0, 1000.0, 10000.0};
inline constexpr Point kBandOrigin[kBandCount] = {{60, 272}, {90, 242}, {120, 212}};

// Fraction of the depth axis at a frequency (0 at 20 Hz, 1 at 20 kHz).
inline double depthAt(double hz)
{
    return std::log(hz / kMinHz) / std::log(kMaxHz / kMinHz);
}

// A point on the floor: t ms into the span along the time axis, hz along the depth axis.
inline double floorX(double t, double spanMs, double hz)
{
    return kTimeStart.x + kTimeLength * t / spanMs + kDepth * depthAt(hz);
}
inline double floorY(double hz)
{
    return kTimeStart.y - kDepth * depthAt(hz);
}

// Height above the floor of a level in dB (clamped to the level axis).
inline double levelRise(double db)
{
    const double clamped = db < kLevelMinDb ? kLevelMinDb : db > kLevelMaxDb ? kLevelMaxDb : db;
    return kLevelHeight * (clamped - kLevelMinDb) / (kLevelMaxDb - kLevelMinDb);
}

// Tracks of the ten value handles (top-left of the handle at the two ends of its range), by tag.
struct Track
{
    int tag;
    Point start, end;
};
inline constexpr Track kHandleTracks[] = {
    {0, {36, 317}, {316, 317}},  {4, {126, 122}, {406, 122}}, {1, {36, 331}, {316, 331}},
    {5, {36, 125}, {126, 35}},   {6, {0, 90}, {90, 0}},       {3, {36, 359}, {316, 359}},
    {7, {126, 94}, {406, 94}},   {8, {126, 108}, {406, 108}}, {2, {36, 345}, {316, 345}},
    {9, {319, 293}, {409, 203}},
};

} // namespace ReverbGraphGeometry
