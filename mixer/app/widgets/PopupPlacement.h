// Keeps pop-up lists on the screen they open on.
#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace NS_LXUtilities {

// How far a pop-up at `popup` must move to lie inside `available` (both in screen coordinates):
// (0, 0) when it already does; a pop-up larger than the area keeps its left and top edges inside.
QPoint popupCorrection(const QRect& popup, const QRect& available);

// Moves the pop-up into the available area of the screen that holds its top-left corner.
void fitPopupOnScreen(QWidget* popup);

} // namespace NS_LXUtilities
