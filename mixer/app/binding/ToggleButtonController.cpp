#include "mixer/app/binding/ToggleButtonController.h"

#include "mixer/app/widgets/ArtworkTable.h"

#include "mixer/app/binding/AppEvents.h"

#include <QMouseEvent>
#include <QPainter>
#include <QSignalBlocker>

ToggleButtonController::ToggleButtonController(QWidget* parent, const QPoint& topLeft, const QString& image,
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

void ToggleButtonController::setChecked(bool checked)
{
    const bool changed = checked != m_checked;
    m_checked = checked;
    if (changed) {
        emit toggled(checked);
    }
    update();
}

void ToggleButtonController::setCaption(const QString& caption)
{
    m_caption = caption;
    update();
}

void ToggleButtonController::writeChecked()
{
    setValue(m_inverted ? !m_checked : m_checked);
}

void ToggleButtonController::updateValue(ParamChangeEvent* event)
{
    const QSignalBlocker blocker(this);
    const bool checked = m_inverted ? event->value() == 0 : event->value() != 0;
    if (checked != m_checked) {
        m_checked = checked;
        update();
    }
}

void ToggleButtonController::paintContents(QPainter* painter)
{
    int row = 0;
    if (!isEnabled()) {
        row = m_fourRows ? 3 : 0;
    } else if (m_pressed && m_hovering) {
        row = 2;
    } else if (m_checked) {
        row = 1;
    }
    painter->drawPixmap(QPoint(0, 0), m_image, QRect(0, row * height(), width(), height()));
    if (!m_caption.isEmpty()) {
        painter->setFont(font());
        painter->setPen(m_checked ? Qt::white : Qt::gray);
        painter->drawText(rect(), Qt::AlignCenter, m_caption);
    }
}

void ToggleButtonController::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        return;
    }
    m_pressed = true;
    m_hovering = true;
    update();
    emit pressed();
}

void ToggleButtonController::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void ToggleButtonController::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        return;
    }
    emit mouseDrag();
    const bool inside = rect().contains(event->position().toPoint());
    if (inside != m_hovering) {
        m_hovering = inside;
        if (inside) {
            emit entered();
        } else {
            emit leaved();
        }
    }
    update();
}

void ToggleButtonController::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !m_pressed) {
        return;
    }
    if (m_hovering) {
        m_checked = !m_checked;
        update();
        writeChecked();
        emit toggled(m_checked);
        emit clicked();
    }
    m_pressed = false;
    update();
    emit released();
}

SimpleToggleButtonController::SimpleToggleButtonController(QWidget* parent, const QPoint& topLeft,
                                                           const QString& image, bool fourRows)
    : ToggleButtonController(parent, topLeft, image, fourRows)
{
}

void SimpleToggleButtonController::paintContents(QPainter* painter)
{
    const int column = (m_image.width() == width() || isEnabled()) ? 0 : width();
    painter->drawPixmap(QPoint(0, 0), m_image, QRect(column, int(m_checked) * height(), width(), height()));
}

void SimpleToggleButtonController::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) {
        return;
    }
    m_checked = !m_checked;
    emit toggled(m_checked);
    update();
    writeChecked();
}

void SimpleToggleButtonController::mouseDoubleClickEvent(QMouseEvent* event)
{
    mousePressEvent(event);
}

void SimpleToggleButtonController::mouseMoveEvent(QMouseEvent* /*event*/) {}

void SimpleToggleButtonController::mouseReleaseEvent(QMouseEvent* /*event*/) {}
