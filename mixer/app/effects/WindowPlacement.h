// Where a new effect window goes among the windows already on the screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace WindowPlacement {

// Every rectangle is an outer one (a window manager's frame included), in screen coordinates; the
// bars are the rows of a window's own controls (close, minimise, menus), `barRows` deep in the new
// window. `wanted` stays where it is when it lies wholly in `area` and covers neither the main
// window nor any of `others`. Otherwise the window goes wholly into `area` (as far as it is that
// large), where it covers the least of the main window's bar, then of `others` (which would hide
// each other), then has the least of its own bar under the main window, covers the least of the
// main window, and lies nearest to `wanted`: clear of all where the area has room. The answer is
// the top-left corner.
QPoint placeClear(const QRect& wanted, int barRows, const QRect& area, const QRect& main,
                  const QRect& mainBar, const QList<QRect>& others);

} // namespace WindowPlacement
