#include "mixer/app/binding/PopupMenuBoxController2.h"

#include <QMouseEvent>
#include <QPainter>

PopupMenuBoxController2::PopupMenuBoxController2(QWidget* owner, const QRect& geometry, int itemHeight_,
                                                 int spacing_)
    : PullDownController(owner)
{
    itemHeight = itemHeight_;
    spacing = spacing_;
    setGeometry(geometry);
    textRect = QRect(QPoint(0, 1), QPoint(width() - 1, height() - 1));
}

void PopupMenuBoxController2::paintContents(QPainter* painter)
{
    paintBoxBackground(painter);
    paintBoxText(painter, QString());
}

void PopupMenuBoxController2::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton) {
        slotOpenPopup();
    }
}

void PopupMenuBoxController2::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled() && (isPressed() || rect().contains(event->position().toPoint()))) {
        setPressed(false);
    }
}
