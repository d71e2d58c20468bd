// Where a new effect window goes among the windows already on the screen.
#pragma once

#include <QList>
#include <QPoint>
#include <QRect>

namespace WindowPlacement {

// Every rectangle is an outer one (a window manager's frame included), in screen coordinates; the
// bars are the rows of a window's own controls (close, minimise, menus), the top `barRows` of the
// new window and of each of `others`. `wanted` stays where it is when it lies wholly in `area` and
// covers neither the main window nor any of `others`. Otherwise the window goes wholly into `area`
// (as far as it is that large), where first the least of the bars stays out of reach: its own bar
// under the main window (a click there raises the main window over it) and the bars of `others`
// under it (it opens over them). Then it covers the least of `others`, of the main window's bar,
// of the main window, and lies nearest to `wanted`: clear of all where the area has room, every bar
// in reach where only the bars fit. The answer is the top-left corner.
QPoint placeClear(const QRect& wanted, int barRows, const QRect& area, const QRect& main,
                  const QRect& mainBar, const QList<QRect>& others);

} // namespace WindowPlacement
