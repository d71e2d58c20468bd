#include "mixer/app/widgets/MenuBox.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>

MenuBox::MenuBox(QWidget* parent, Qt::WindowFlags flags) : QWidget(parent, flags)
{
    setAutoFillBackground(true);
    setMouseTracking(true);
    setFocus();
}

MenuBox::~MenuBox()
{
    emit destroyMenuBox();
}

void MenuBox::addItem(MenuBoxItem* item)
{
    if (item != nullptr) {
        m_items.emplace_back(item);
    }
}

const MenuBoxItem* MenuBox::item(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].get() : nullptr;
}

void MenuBox::setCurrentIndex(int index)
{
    if (index < -1 || index >= count()) {
        return;
    }
    if (m_current >= 0) {
        m_items[size_t(m_current)]->highlighted = false;
    }
    if (index >= 0) {
        m_items[size_t(index)]->highlighted = true;
    }
    m_current = index;
}

int MenuBox::itemAt(const QPoint& point) const
{
    for (int i = 0; i < count(); ++i) {
        if (m_items[size_t(i)]->entryRect.contains(point)) {
            return i;
        }
    }
    return -1;
}

void MenuBox::moveHighlight(int index)
{
    if (index == m_current || index < 0 || index >= count()) {
        return;
    }
    setCurrentIndex(index);
    emit highlighted(index);
}

// Lighting an entry leaves the keyboard where it is: a hover must not take it from a name being
// typed elsewhere in the window. A press takes it (mousePressEvent).
void MenuBox::highlight(int index)
{
    if (index == m_current) {
        return;
    }
    m_pressedOnCurrent = false;
    moveHighlight(index);
}

void MenuBox::highlightPrevious()
{
    if (m_current >= 1) {
        moveHighlight(m_current - 1);
    }
}

void MenuBox::highlightNext()
{
    if (m_current + 1 < count()) {
        moveHighlight(m_current + 1);
    }
}

void MenuBox::activate(int /*index*/)
{
    activateCurrent();
}

void MenuBox::activateCurrent()
{
    // Nothing highlighted: nothing to choose (an index of -1 would be written as a device value).
    if (m_current < 0) {
        return;
    }
    const int index = m_current;
    emit activated(index);
    emit selected(index);
    close();
}

void MenuBox::emitEscapePressed()
{
    emit escapePressed();
}

void MenuBox::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!rect().contains(point)) {
        close();
        return;
    }
    if (mouseGrabber() != this && isWindow() && isVisible()) {
        grabMouse();
    }
    m_armed = false;
    const int index = itemAt(point);
    if (index >= 0) {
        m_armed = true;
        m_pressedOnCurrent = true; // highlight() clears it when the press moved the highlight
        highlight(index);
        if (!hasFocus()) {
            setFocus();
        }
        update();
    }
}

void MenuBox::mouseMoveEvent(QMouseEvent* event)
{
    const int index = itemAt(event->position().toPoint());
    if (index >= 0) {
        m_armed = true;
        highlight(index);
        update();
    }
}

void MenuBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (mouseGrabber() == this) {
        releaseMouse();
    }
    const int index = itemAt(event->position().toPoint());
    if (m_armed && index >= 0) {
        m_armed = false;
        activate(index);
        update();
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void MenuBox::leaveEvent(QEvent* event)
{
    m_armed = false;
    m_pressedOnCurrent = false;
    update();
    QWidget::leaveEvent(event);
}

void MenuBox::wheelEvent(QWheelEvent* event)
{
    if (event->angleDelta().y() / 120 < 0) {
        emit mouseWheelScrollUp();
    } else {
        emit mouseWheelScrollDown();
    }
}

void MenuBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        emitEscapePressed();
        break;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        activateCurrent();
        return;
    case Qt::Key_Up:
        highlightPrevious();
        update();
        break;
    case Qt::Key_Down:
        highlightNext();
        update();
        break;
    case Qt::Key_PageUp:
        if (m_current > 0) {
            moveHighlight(std::max(m_current - 5, 0));
        }
        update();
        break;
    case Qt::Key_PageDown:
        if (count() > 0) {
            moveHighlight(std::min(m_current + 5, count() - 1));
        }
        update();
        break;
    default:
        break;
    }
    QWidget::keyPressEvent(event);
}

void MenuBox::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    paintItems(&painter);
}

void MenuBox::paintItems(QPainter* painter)
{
    for (int i = 0; i < count(); ++i) {
        const MenuBoxItem& entry = *m_items[size_t(i)];
        QFont entryFont = font();
        entryFont.setItalic(entry.italic);
        painter->setFont(entryFont);
        if (itemImage.isNull()) {
            const QColor fill = entry.highlighted ? highlightBackgroundColor : itemBackgroundColor;
            if (fill.isValid()) {
                painter->fillRect(entry.entryRect, fill);
            }
        } else {
            const int half = itemImage.height() / 2;
            painter->drawPixmap(entry.entryRect.topLeft(), itemImage,
                                QRect(0, entry.highlighted ? half : 0, itemImage.width(), half));
        }
        QColor pen = textColor;
        if (entry.highlighted) {
            pen = m_pressedOnCurrent && pressedTextColor.isValid() ? pressedTextColor : highlightTextColor;
        }
        if (pen.isValid()) {
            painter->setPen(pen);
        }
        if (!entry.text.isEmpty()) {
            const QString shown =
                painter->fontMetrics().elidedText(entry.text, Qt::ElideRight, entry.textRect.width());
            painter->drawText(entry.textRect, int(alignment), shown);
        }
        if (!entry.numberRect.isEmpty()) {
            painter->drawText(entry.numberRect, Qt::AlignCenter, QString::number(numberBase + i));
        }
    }
}
