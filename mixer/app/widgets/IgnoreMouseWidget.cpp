#include "mixer/app/widgets/IgnoreMouseWidget.h"

#include <QMouseEvent>

IgnoreMouseWidget::IgnoreMouseWidget(QWidget* parent, const QRect& rectangle, const QColor& colour)
    : QWidget(parent)
{
    if (colour.isValid()) {
        QPalette palette = this->palette();
        palette.setBrush(backgroundRole(), QBrush(colour));
        setPalette(palette);
        setAutoFillBackground(true);
    }
    setGeometry(rectangle);
}

void IgnoreMouseWidget::mousePressEvent(QMouseEvent* event)
{
    // Taken here, so the press reaches nothing below.
    event->accept();
}
