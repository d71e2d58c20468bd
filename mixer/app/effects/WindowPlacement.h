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
// (as far as it is that large), where first no effect window, the new one among them, lies wholly
// under the others and the main window together (each keeps an edge to click whichever are raised
// over it), then the least of the
// others' bars lies under it (it opens over them; without a window manager nothing brings them back to the
// front). Then it keeps the main window's bar and `kept` controls clear with its own bar off the main window;
// where no place does and no other effect window is open, it keeps those clear with its own `buttons`
// (close, minimise, menu: a rectangle relative to its top-left) off the main window, its bar below where a
// window as tall hanging from just above the main window ends (later windows stack their bars there), over
// as little of the main window as may be; where that fails too, the least of its own bar lies under the main window (a click there raises the main window over
// it). Then it lies clear of the main window and the others where the area has room; else off the main
// window's bar and its `kept` controls (touching the fewest, then covering the least of them), with
// the tallest run of rows free of bars left for a window opened later (the bars go together at an
// edge), over as little of the others and then of the main window as may be.
// Nearest to `wanted` decides the rest. The answer is the top-left corner.
QPoint placeClear(const QRect& wanted, int barRows, const QRect& buttons, const QRect& area, const QRect& main,
                  const QRect& mainBar, const QList<QRect>& kept, const QList<QRect>& others);

} // namespace WindowPlacement
