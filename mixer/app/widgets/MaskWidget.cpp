#include "mixer/app/widgets/MaskWidget.h"

#include <QPainter>

MaskWidget::MaskWidget(QWidget* parent, const QRect& rectangle, const QColor& colour, const QString& text)
    : QWidget(parent), m_text(text)
{
    QPalette palette = this->palette();
    palette.setBrush(backgroundRole(), QBrush(colour));
    setPalette(palette);
    setAutoFillBackground(true);
    setGeometry(rectangle);
}

void MaskWidget::paintEvent(QPaintEvent*)
{
    if (m_text.isEmpty()) {
        return;
    }
    QPainter painter(this);
    painter.setPen(Qt::white);
    painter.drawText(rect(), Qt::AlignCenter, m_text);
}
