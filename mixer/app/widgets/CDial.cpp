#include "mixer/app/widgets/CDial.h"

#include "mixer/app/widgets/LXUtilities.h"

#include <QCursor>
#include <QEnterEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <numbers>

CDialTip::CDialTip(QWidget* dial) : QLabel(dial->parentWidget())
{
    setAutoFillBackground(true);
    QPalette colours = palette();
    colours.setBrush(QPalette::All, backgroundRole(), QColor(255, 255, 60));
    colours.setBrush(QPalette::All, foregroundRole(), Qt::black);
    setPalette(colours);
    setGeometry(QRect(dial->geometry().bottomLeft(), QSize(0, 0)));
    setAlignment(Qt::AlignCenter);
    hide();
}

CDial::CDial(QWidget* parent) : QAbstractSlider(parent)
{
    setFocusPolicy(Qt::ClickFocus);
    connect(this, SIGNAL(valueChanged(int)), this, SLOT(valueChange(int)));
}

CDial::~CDial()
{
    delete m_tip.data();
}

double CDial::norm360(double x)
{
    if (x >= 0.0) {
        return std::fmod(x, 360.0);
    }
    return 360.0 - std::fmod(-x, 360.0);
}

void CDial::setCombinedImage(const QPixmap& image)
{
    m_image = image;
    redraw();
}

void CDial::setNSubImages(int count)
{
    m_subImages = count;
    redraw();
}

void CDial::setNImageCategories(int count)
{
    m_categories = count;
    redraw();
}

void CDial::setDisabledImageIndex(int index)
{
    m_disabledIndex = index;
    redraw();
}

void CDial::setInverted(bool inverted)
{
    m_inverted = inverted;
    redraw();
}

void CDial::setNumberToolTip(bool on)
{
    if (on && m_tip == nullptr) {
        m_tip = new CDialTip(this);
    } else if (!on) {
        delete m_tip.data();
    }
}

void CDial::setMinimumDegree(double degree)
{
    m_minDegree = norm360(degree + 180.0) - 180.0;
}

void CDial::setMaximumDegree(double degree)
{
    m_maxDegree = norm360(degree + 180.0) - 180.0;
}

double CDial::sweep() const
{
    return norm360(m_maxDegree - m_minDegree);
}

double CDial::dead() const
{
    return (360.0 - sweep()) * 0.5;
}

double CDial::mouseAngle(const QPointF& point) const
{
    const double t =
        std::atan2(point.x() - width() * 0.5, height() * 0.5 - point.y()) * 180.0 / std::numbers::pi;
    return norm360(t - m_minDegree + dead()) - dead();
}

double CDial::valueToAngle(int value) const
{
    const double range = double(maximum()) - minimum();
    if (range <= 0.0) {
        return 0.0;
    }
    return norm360((value - minimum()) * sweep() / range);
}

int CDial::angleToValue(double angle) const
{
    const double range = double(maximum()) - minimum();
    const double arc = sweep();
    if (range <= 0.0 || arc <= 0.0) {
        return minimum();
    }
    const double a = std::clamp(angle, 0.0, arc);
    return minimum() + int(std::trunc((range + 1.0) * a / (arc + arc / range) + 0.5));
}

int CDial::frameRow(int value) const
{
    const int reserved = m_disabledIndex >= 0 ? 1 : 0;
    const int n = m_subImages - reserved;
    if (n <= 0) {
        return -1;
    }
    const int first = m_disabledIndex == 0 ? 1 : 0;
    const double range = double(maximum()) - minimum();
    // Floating-point: with fewer values than rows an integer step would be 0 and divide by zero.
    int index = 0;
    if (range > 0.0) {
        index = int(std::trunc((double(value) - minimum()) / (range / n)));
    }
    index = std::clamp(index, 0, n - 1);
    return first + (m_inverted ? n - 1 - index : index);
}

double CDial::stepPerPixel() const
{
    const long long range = (long long)maximum() - minimum();
    if (range > 32) {
        return 1.0;
    }
    if (range >= 17) {
        return 0.5;
    }
    if (range >= 9) {
        return 0.25;
    }
    return 0.125;
}

void CDial::setCurrentImage(int id)
{
    if (id >= 0 && id < m_categories) {
        m_column = id;
        updateDial();
    }
}

void CDial::valueChange(int /*value*/)
{
    updateDial();
}

void CDial::updateDial()
{
    QPixmap pixmap(size());
    pixmap.fill(QColor(0, 0, 0, 0));
    {
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing, false);
        painter.setFont(font());
        paintDial(&painter);
    }
    m_cache = pixmap;
    update();
}

void CDial::redraw()
{
    if (!m_cache.isNull()) {
        updateDial();
    }
}

void CDial::paintDial(QPainter* painter)
{
    if (m_image.isNull() || m_subImages <= 0 || m_categories <= 0) {
        return;
    }
    int row = frameRow(value());
    if (!isEnabled() && m_disabledIndex >= 0) {
        row = m_disabledIndex;
    }
    if (row < 0 || row >= m_subImages) {
        return;
    }
    const int cellWidth = m_image.width() / m_categories;
    const int cellHeight = m_image.height() / m_subImages;
    painter->drawPixmap(QPoint(0, 0), m_image,
                        QRect(m_column * cellWidth, row * cellHeight, cellWidth, cellHeight));
}

bool CDial::event(QEvent* event)
{
    if (event->type() == QEvent::Paint) {
        if (!m_cache.isNull()) {
            QPainter painter(this);
            painter.drawPixmap(0, 0, m_cache);
        }
        return QWidget::event(event);
    }
    if (event->type() == QEvent::Polish) {
        polishHook();
        return true;
    }
    return QAbstractSlider::event(event);
}

QPoint CDial::centre() const
{
    const QRect r = rect();
    return QPoint((r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2);
}

void CDial::updateFine(bool fine)
{
    if (fine == m_fine) {
        return;
    }
    if (fine && m_dragging && (m_dragMode == AbsoluteAngle || m_dragMode == RelativeAngle)) {
        m_fineAngle = valueToAngle(value());
    }
    m_fineToggled = true;
    m_fine = fine;
}

void CDial::mousePressEvent(QMouseEvent* event)
{
    const int modifiers = NS_LXUtilities::keyboardModifiers();
    if (modifiers == Qt::ControlModifier) {
        emit resetToDefault();
        return;
    }
    updateFine(modifiers == Qt::ShiftModifier);
    if (event->button() == Qt::LeftButton) {
        mousePressed(event->position().toPoint());
        m_dragging = true;
    }
    m_fineToggled = false;
}

void CDial::mousePressed(const QPoint& point)
{
    const double a = mouseAngle(point);
    if (!m_fine) {
        if (m_dragMode == AbsoluteAngle) {
            setValue(angleToValue(a));
        } else if (m_dragMode == RelativeAngle) {
            m_offset = a - valueToAngle(value());
        } else {
            m_dragStart = value();
        }
    } else if (m_dragMode == Linear) {
        m_dragStart = value();
    } else {
        m_fineAngle = valueToAngle(value());
    }
    m_lastAngle = a;
    m_lastPos = point;
    m_accumulator = 0.0;
    if (m_dragMode == Linear) {
        setCursor(Qt::BlankCursor);
        m_cursorHidden = true;
        m_pressGlobal = QCursor::pos();
        const QPoint middle = mapToGlobal(centre());
        if (QCursor::pos() != middle) {
            QCursor::setPos(middle);
        }
        // The pointer now sits at the centre; measure the next move from there.
        m_lastPos = centre();
    }
}

void CDial::mouseMoveEvent(QMouseEvent* event)
{
    updateFine(NS_LXUtilities::keyboardModifiers() == Qt::ShiftModifier);
    if ((event->buttons() & Qt::LeftButton) != 0 && m_dragging) {
        mouseDragged(event->position().toPoint());
    }
    m_fineToggled = false;
}

void CDial::mouseDragged(const QPoint& point)
{
    const double a = mouseAngle(point);
    double u = norm360(a - m_lastAngle + 180.0) + m_lastAngle - 180.0;
    const double s = stepPerPixel();
    if (m_dragMode == Linear) {
        const int d = (point.x() - m_lastPos.x()) - (point.y() - m_lastPos.y());
        m_accumulator += m_fine ? s * d * m_magnification : s * d;
        const double speed = m_linearSpeed;
        if (speed * m_accumulator + m_dragStart < minimum()) {
            m_accumulator = (double(minimum()) - m_dragStart) / speed;
        } else if (speed * m_accumulator + m_dragStart > maximum()) {
            m_accumulator = (double(maximum()) - m_dragStart) / speed;
        }
        setValue(m_dragStart + int(std::trunc(speed * m_accumulator)));
    } else if (m_fine) {
        m_fineAngle += (norm360(a - m_lastAngle + 180.0) - 180.0) * m_magnification;
        m_fineAngle = std::clamp(m_fineAngle, 0.0, sweep());
        setValue(angleToValue(m_fineAngle));
    } else if (m_dragMode == AbsoluteAngle) {
        setValue(angleToValue(u));
    } else {
        if (m_fineToggled) {
            u = a;
            m_offset = a - valueToAngle(value());
        }
        setValue(angleToValue(u - m_offset));
    }
    m_lastAngle = u;
    if (m_dragMode == Linear) {
        const QPoint middle = mapToGlobal(centre());
        if (QCursor::pos() != middle) {
            QCursor::setPos(middle);
        }
        m_lastPos = centre();
    } else {
        m_lastPos = point;
    }
}

void CDial::mouseReleaseEvent(QMouseEvent* event)
{
    updateFine(NS_LXUtilities::keyboardModifiers() == Qt::ShiftModifier);
    if (event->button() == Qt::LeftButton) {
        m_dragging = false;
        mouseReleased();
    }
}

void CDial::mouseReleased()
{
    if (m_cursorHidden) {
        if (QCursor::pos() != m_pressGlobal) {
            QCursor::setPos(m_pressGlobal);
        }
        unsetCursor();
        m_cursorHidden = false;
    }
}

void CDial::wheelEvent(QWheelEvent* event)
{
    if (isEnabled() && rect().contains(event->position().toPoint())) {
        m_wheelRemainder += event->angleDelta().y();
        const int steps = m_wheelRemainder / 120;
        m_wheelRemainder %= 120;
        setValue(value() + steps);
    }
    setFocus();
    event->accept();
}

void CDial::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Down:
        setValue(value() - singleStep());
        break;
    case Qt::Key_Up:
    case Qt::Key_Right:
        setValue(value() + singleStep());
        break;
    case Qt::Key_PageUp:
        setValue(value() + pageStep());
        break;
    case Qt::Key_PageDown:
        setValue(value() - pageStep());
        break;
    case Qt::Key_Shift:
        updateFine(true);
        break;
    default:
        QAbstractSlider::keyPressEvent(event);
    }
}

void CDial::keyReleaseEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Shift) {
        updateFine(false);
        return;
    }
    QAbstractSlider::keyReleaseEvent(event);
}

void CDial::enterEvent(QEnterEvent* event)
{
    if (m_tip != nullptr) {
        m_tip->show();
        m_tip->raise();
    }
    QAbstractSlider::enterEvent(event);
}

void CDial::leaveEvent(QEvent* event)
{
    if (m_tip != nullptr) {
        m_tip->hide();
    }
    QAbstractSlider::leaveEvent(event);
}
