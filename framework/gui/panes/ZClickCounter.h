// Double-click counting: a press within the double-click time and inside the platform's
// double-click area around the previous one (a hand never presses twice on the same pixel)
// completes a pair, and the press after a pair starts a new one. An editor counts the presses on
// all its panes together, as a window counts the clicks on it whatever it shows where: the first
// press of a pair may show or move the pane the second one lands on.
#pragma once

#include "framework/gui/canvas/ZTypes.h"

#include <cstdint>
#include <cstdlib>

class ZClickCounter
{
public:
    // Counts a press; answers whether it completes a pair. `area` is the width and height of the
    // rectangle centred on the previous press in which this one may land.
    bool press(uint32_t time, const ZPoint& point, uint32_t doubleClickTime, const ZPoint& area)
    {
        bool isDouble = false;
        if (lastWasDouble_) {
            lastWasDouble_ = false;
        } else {
            // Modular: a tick count that wraps between the two presses still pairs them.
            isDouble = pending_ && static_cast<uint32_t>(time - lastTime_) <= doubleClickTime &&
                       std::abs(point.x - lastPoint_.x) <= area.x / 2 &&
                       std::abs(point.y - lastPoint_.y) <= area.y / 2;
            lastWasDouble_ = isDouble;
        }
        pending_ = true;
        ++presses_;
        lastTime_ = time;
        lastPoint_ = point;
        return isDouble;
    }
    // Whether the last press completed a pair (its moves and release carry the double-click bit).
    bool lastWasDouble() const { return lastWasDouble_; }
    // The presses counted so far (wrapping): a pane tells whether another press came after its own.
    uint32_t presses() const { return presses_; }

private:
    uint32_t lastTime_ = 0;
    ZPoint lastPoint_;
    bool pending_ = false;
    bool lastWasDouble_ = false;
    uint32_t presses_ = 0;
};
