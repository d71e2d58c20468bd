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
// (as far as it is that large), where, each wish weighing more than all that follow it:
// - it lies off the main window's bar and its `kept` controls (else on the fewest, then the least of
//   them);
// - no effect window, the new one among them, lies wholly under the others and the main window
//   together (each keeps an edge to click whichever are raised over it);
// - the least of the others' bars lies under it (it opens over them);
// - its own `buttons` (close, minimise, file menu: a rectangle relative to its top-left) lie off the
//   main window, then as little of its bar as may be lies on it (a click on the main window raises
//   it over them);
// - it lies clear of the main window and the others, at `wanted`;
// - the tallest run of rows free of bars is left for a window opened later (the bars go together);
// - it covers as little of the others, then of the main window, as may be, nearest to `wanted`.
// The answer is the top-left corner.
QPoint placeClear(const QRect& wanted, int barRows, const QRect& buttons, const QRect& area, const QRect& main,
                  const QRect& mainBar, const QList<QRect>& kept, const QList<QRect>& others);

} // namespace WindowPlacement
