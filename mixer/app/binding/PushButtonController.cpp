#include "mixer/app/binding/PushButtonController.h"

#include "mixer/app/widgets/ArtworkTable.h"

#include <QMouseEvent>
#include <QPainter>

PushButtonController::PushButtonController(QWidget* parent, const QPoint& topLeft, const QString& image,
                                           bool fourRows)
    : AbstractController(parent), m_image(image), m_imageFile(image)
{
    // The image's rows come from the artwork table; the disabled row only where one was asked for
    // and drawn.
    const int rows = ArtworkTable::buttonRows(image, fourRows);
    m_fourRows = fourRows && rows >= 4;
    m_rows = rows;
    setGeometry(topLeft.x(), topLeft.y(), m_image.width(), m_image.height() / rows);
}

void PushButtonController::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void PushButtonController::updateValue(ParamChangeEvent* /*event*/) {}

void PushButtonController::paintContents(QPainter* painter)
{
    int row = 0;
    if (m_pressed) {
        row = 2;
    } else if (!isEnabled() && m_fourRows) {
        row = 3;
    }
    painter->drawPixmap(QPoint(0, 0), m_image, QRect(0, row * height(), width(), height()));
    if (!m_caption.isEmpty()) {
        painter->setFont(font());
        painter->drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

void PushButtonController::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    m_pressed = true;
    update();
    emit pressed();
}

void PushButtonController::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressed && !rect().contains(event->position().toPoint())) {
        m_pressed = false;
        update();
    }
}

void PushButtonController::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()) ||
        !m_pressed) {
        return;
    }
    m_pressed = false;
    emit released();
    emit clicked();
    emit clicked(this);
    update();
}
