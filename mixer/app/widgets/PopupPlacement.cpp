#include "mixer/app/widgets/PopupPlacement.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace NS_LXUtilities {

namespace {

// The shift along one axis for the span [low, high] within [availableLow, availableHigh].
int shiftInto(int low, int high, int availableLow, int availableHigh)
{
    int shift = 0;
    if (high > availableHigh) {
        shift = availableHigh - high;
    } else if (low < availableLow) {
        shift = availableLow - low;
    }
    if (low + shift < availableLow) {
        shift = availableLow - low;
    } else if (low + shift > availableHigh) {
        shift = availableHigh - high;
    }
    return shift;
}

} // namespace

QPoint popupCorrection(const QRect& popup, const QRect& available)
{
    if (available.contains(popup)) {
        return QPoint(0, 0);
    }
    return QPoint(shiftInto(popup.left(), popup.right(), available.left(), available.right()),
                  shiftInto(popup.top(), popup.bottom(), available.top(), available.bottom()));
}

void fitPopupOnScreen(QWidget* popup)
{
    if (popup == nullptr) {
        return;
    }
    const QRect area(popup->pos(), popup->size());
    QScreen* screen = QGuiApplication::screenAt(area.topLeft());
    if (screen == nullptr) {
        screen = popup->screen() != nullptr ? popup->screen() : QGuiApplication::primaryScreen();
    }
    if (screen == nullptr) {
        return;
    }
    const QPoint shift = popupCorrection(area, screen->availableGeometry());
    if (!shift.isNull()) {
        popup->move(popup->pos() + shift);
    }
}

} // namespace NS_LXUtilities
