#include "mixer/app/binding/FaderController.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/widgets/LXUtilities.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

bool onlyModifier(Qt::KeyboardModifier modifier)
{
    return NS_LXUtilities::keyboardModifiers() == int(modifier);
}

} // namespace

FaderController::FaderController(QWidget* parent, const QRect& rect, const QString& trackImage,
                                 const QString& knobImage)
    : AbstractController(parent)
{
    setGeometry(rect);
    setFocusPolicy(Qt::ClickFocus);
    if (!trackImage.isEmpty()) {
        m_track = QPixmap(trackImage);
    }
    m_knob = QPixmap(knobImage);
    m_knobWidth = m_knob.width();
    m_knobHeight = m_knob.height();
    m_travel = rect.height() - m_knobHeight;
    placeKnob(m_value);
}

void FaderController::setFallbackRange(int minimum, int maximum)
{
    m_fallbackMin = minimum;
    m_fallbackMax = maximum;
}

int FaderController::positionOf(int value, int m, int M, int S)
{
    if (S <= 0 || value < m || M <= m) {
        return 0;
    }
    if (value > M) {
        return S;
    }
    const int64_t p = int64_t(value) - m;
    const int64_t R = int64_t(uint32_t(int64_t(M) - m));
    const int64_t s = S;
    if (R > 524287) {
        return int((p / 8192) * s / (R / 8192));
    }
    if (R > s) {
        return int((2 * p * s + R) / (2 * R));
    }
    return int(p * (s / R) + (2 * p * (s % R) + R) / (2 * R));
}

int FaderController::valueOf(int position, int m, int M, int S)
{
    if (S <= 0 || position <= 0) {
        return m;
    }
    if (position >= S) {
        return M;
    }
    const int64_t q = position;
    const int64_t R = int64_t(uint32_t(int64_t(M) - m));
    const int64_t s = S;
    if (s > R) {
        return int(m + (2 * q * R + s) / (2 * s));
    }
    return int(m + q * (R / s) + (2 * q * (R % s) + s) / (2 * s));
}

void FaderController::range(int* minimum, int* maximum) const
{
    int32_t low = 0;
    int32_t high = 0;
    if (getRange(&low, &high, nullptr)) {
        *minimum = low;
        *maximum = high;
    } else {
        *minimum = m_fallbackMin;
        *maximum = m_fallbackMax;
    }
}

int FaderController::clamp(int value) const
{
    int m = 0;
    int M = 0;
    range(&m, &M);
    return std::max(m, std::min(M, value));
}

bool FaderController::placeKnob(int value)
{
    int m = 0;
    int M = 0;
    range(&m, &M);
    // Mirrored about the middle of the range, so a minimum other than 0 still lands at the bottom.
    const int offset = positionOf(int(int64_t(M) + m - value), m, M, m_travel);
    if (offset == m_knobOffset) {
        return false;
    }
    m_knobOffset = offset;
    return true;
}

void FaderController::setValue(int value, bool write)
{
    if (write && isBound()) {
        applyFaderLink();
    }
    if (value == m_value) {
        return;
    }
    m_value = value;
    if (write) {
        AbstractController::setValue(value);
    }
    if (!isBound() && placeKnob(value)) {
        update();
    }
    emit valueChanged(value);
}

void FaderController::updateValue(ParamChangeEvent* event)
{
    m_value = event->value();
    if (placeKnob(m_value)) {
        update();
    }
}

void FaderController::paintContents(QPainter* painter)
{
    if (!m_track.isNull() && m_knobOffset < height()) {
        const QRect rows(0, m_knobOffset, m_track.width(), height() - m_knobOffset);
        painter->drawPixmap(rows.topLeft(), m_track, rows);
    } else if (m_track.isNull()) {
        paintSlot(painter);
    }
    painter->drawPixmap(0, m_knobOffset, m_knob);
}

void FaderController::paintSlot(QPainter* painter) const
{
    // The travel of the cap's centre line, with a scale of eleven marks on both sides of the slot.
    const int top = m_knobHeight / 2;
    const int bottom = top + m_travel;
    const int centre = m_knobWidth / 2;
    painter->fillRect(QRect(QPoint(centre - 2, top - 1), QPoint(centre + 1, bottom + 1)), QColor(0x0a, 0x0a, 0x0a));
    painter->fillRect(QRect(QPoint(centre + 2, top - 1), QPoint(centre + 2, bottom + 1)), QColor(0x4a, 0x4a, 0x4a));
    constexpr int kMarks = 11;
    for (int i = 0; i < kMarks; ++i) {
        const int y = top + (m_travel * i + (kMarks - 1) / 2) / (kMarks - 1);
        const bool major = i % 5 == 0;
        const QColor colour = major ? QColor(0x9a, 0x9a, 0x9a) : QColor(0x5e, 0x5e, 0x5e);
        const int length = major ? 4 : 3;
        painter->fillRect(QRect(centre - 4 - length, y, length, 1), colour);
        painter->fillRect(QRect(centre + 4, y, length, 1), colour);
    }
}

void FaderController::dragKnobTo(int q)
{
    int m = 0;
    int M = 0;
    range(&m, &M);
    const int position = std::clamp(q, 0, std::max(0, m_travel));
    setValue(int(int64_t(M) + m - valueOf(position, m, M, m_travel)), true);
}

void FaderController::press(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    const QRect knob(0, m_knobOffset, m_knobWidth, m_knobHeight);
    m_pressedOutsideKnob = !knob.contains(point);
    if (m_mouseControl == Touch && m_pressedOutsideKnob) {
        return;
    }
    m_dragging = true;
    if (onlyModifier(Qt::ShiftModifier)) {
        m_pressPoint = point;
        return;
    }
    if (onlyModifier(Qt::ControlModifier)) {
        int32_t defaultValue = 0;
        if (getDefault(&defaultValue, nullptr)) {
            setValue(defaultValue, true);
        }
        m_dragging = false;
        return;
    }
    if (!m_pressedOutsideKnob) {
        m_grabOffset = point.y() - m_knobOffset;
    } else {
        dragKnobTo(point.y() - m_knobHeight / 2);
        m_grabOffset = m_knobHeight / 2;
    }
}

void FaderController::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    press(event);
}

void FaderController::mouseMoveEvent(QMouseEvent* event)
{
    if (!isEnabled() || !m_dragging || (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    const QPoint point = event->position().toPoint();
    if (onlyModifier(Qt::ShiftModifier)) {
        if (!m_anchored) {
            m_anchored = true;
            m_lastY = point.y();
            m_fine = m_value;
            m_fineStart = m_value;
            m_reference = m_pressPoint != QPoint(-1, -1) ? m_pressPoint : point;
        }
        fineDrag(point.y());
        return;
    }
    dragKnobTo(point.y() - m_grabOffset);
}

void FaderController::fineDrag(int pointerY)
{
    if (m_travel == 0) {
        return;
    }
    int m = 0;
    int M = 0;
    range(&m, &M);
    // Floating point: an integer quotient is 0 whenever the range is shorter than the travel.
    const double k = (double(M) - m) / m_travel * 0.5;
    if (k <= 0.0) {
        return;
    }
    const int top = int(std::trunc(m_reference.y() - (M - m_fineStart) / k));
    const int bottom = int(std::trunc((m_fineStart - m) / k + m_reference.y()));
    const bool applies =
        (m_fine >= M && pointerY >= top) || (m_fine <= m && pointerY <= bottom) || (m < m_fine && m_fine < M);
    if (!applies) {
        return;
    }
    const int dy = pointerY - m_lastY;
    if (dy < 0) {
        m_fine += k * -dy;
    } else {
        m_fine -= k * dy;
    }
    m_fine = std::clamp(m_fine, double(m), double(M));
    m_lastY = m_fine >= M ? top : (m_fine <= m ? bottom : pointerY);
    setValue(int(std::trunc(m_fine)), true);
}

void FaderController::mouseReleaseEvent(QMouseEvent* event)
{
    m_anchored = false;
    if (event->button() == Qt::LeftButton) {
        m_pressPoint = QPoint(-1, -1);
        m_dragging = false;
    }
}

void FaderController::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    const QRect knob(0, m_knobOffset, m_knobWidth, m_knobHeight);
    if (knob.contains(event->position().toPoint())) {
        if (m_pressedOutsideKnob) {
            press(event);
        } else {
            emit doubleClicked();
        }
    }
    m_pressedOutsideKnob = false;
}

void FaderController::wheelEvent(QWheelEvent* event)
{
    if (isEnabled() && rect().contains(event->position().toPoint())) {
        const int sum = event->angleDelta().y() + m_wheelRemainder;
        m_wheelRemainder = sum % 120;
        setValue(clamp(m_value + sum / 120), true);
    }
    setFocus();
    event->accept();
}

void FaderController::keyPressEvent(QKeyEvent* event)
{
    int step = 0;
    switch (event->key()) {
    case Qt::Key_Up:
        step = 1;
        break;
    case Qt::Key_Down:
        step = -1;
        break;
    case Qt::Key_PageUp:
        step = 10;
        break;
    case Qt::Key_PageDown:
        step = -10;
        break;
    default:
        AbstractController::keyPressEvent(event);
        return;
    }
    setValue(clamp(m_value + step), true);
}

void FaderController::keyReleaseEvent(QKeyEvent* event)
{
    if ((event->key() & Qt::Key_Shift) == Qt::Key_Shift) {
        m_anchored = false;
    }
    AbstractController::keyReleaseEvent(event);
}
