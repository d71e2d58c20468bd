// Where and when two presses pair into a double-click, for tests whose presses are not meant as
// one. A second press pairs with the first when it comes within the double-click time and lands
// inside the double-click area around it. The suite's windows use two toolkits: the platform layer
// (an area of 4 by 4, two pixels either way, and 500 ms, clocked when the window takes each press)
// and Qt (5 pixels either way, 400 ms). How far apart in time two presses reach a window depends
// on how busy the machine is; how far apart in place never does. So a test's presses that are not
// meant as a double-click lie outside the area of the press before (`apartFrom`), or, where they
// must land on one spot, the test waits past the double-click time after the window has taken the
// first press (`kPastDoubleClickTime`, counted from an effect of that press the test has seen).
#pragma once

#include <chrono>
#include <cstdlib>

namespace lx62::testing {

// A press farther than this from the one before, along x or along y, never pairs with it.
inline constexpr int kDoubleClickReach = 5;

// Longer than every toolkit's double-click time.
inline constexpr std::chrono::milliseconds kPastDoubleClickTime{700};

// Whether a press at `b` could pair with one at `a`.
template <class Point> bool withinDoubleClickArea(const Point& a, const Point& b)
{
    return std::abs(b.x - a.x) <= kDoubleClickReach && std::abs(b.y - a.y) <= kDoubleClickReach;
}

// Where to press for `wanted` right after a press at `previous`: `wanted` itself when it lies
// outside the double-click area of `previous`, else the nearest point along x just outside it (on
// `wanted`'s side of `previous`, to the right when level with it).
template <class Point> Point apartFrom(const Point& previous, Point wanted)
{
    if (withinDoubleClickArea(previous, wanted)) {
        wanted.x = previous.x + (wanted.x < previous.x ? -1 : 1) * (kDoubleClickReach + 1);
    }
    return wanted;
}

} // namespace lx62::testing
