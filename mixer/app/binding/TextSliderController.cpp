#include "mixer/app/binding/TextSliderController.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/WideText.h"
#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/LXUtilities.h"

#include "platform/com/ComApi.h"

#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <string>

using NS_LXUtilities::CustomLineEdit;

namespace {

bool onlyModifier(Qt::KeyboardModifier modifier)
{
    return NS_LXUtilities::keyboardModifiers() == int(modifier);
}

} // namespace

TextSliderController::TextSliderController(QWidget* parent, const QRect& rect) : AbstractController(parent)
{
    setGeometry(rect);
    setMouseTracking(true);
    setFocusPolicy(Qt::ClickFocus);
}

TextSliderController::~TextSliderController() = default;

void TextSliderController::setFallbackRange(int minimum, int maximum)
{
    m_fallbackMin = minimum;
    m_fallbackMax = maximum;
}

int TextSliderController::minimum() const
{
    if (!isBound()) {
        return m_fallbackMin;
    }
    int32_t low = 0;
    int32_t high = 0;
    return getRange(&low, &high, nullptr) ? low : 0;
}

int TextSliderController::maximum() const
{
    if (!isBound()) {
        return m_fallbackMax;
    }
    int32_t low = 0;
    int32_t high = 0;
    return getRange(&low, &high, nullptr) ? high : 0;
}

int TextSliderController::clamp(int value) const
{
    return std::max(minimum(), std::min(maximum(), value));
}

void TextSliderController::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void TextSliderController::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void TextSliderController::setDisabledTextColor(const QColor& color)
{
    m_disabledTextColor = color;
    update();
}

void TextSliderController::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TextSliderController::setUnit(const QString& unit)
{
    m_unit = unit;
    update();
}

QString TextSliderController::shownText() const
{
    // Only a number takes the unit: "THRU", "INF" or "-INFdB" stand as they are.
    const bool number = !m_text.isEmpty() && (m_text.back().isDigit() || m_text.back() == QLatin1Char('k'));
    return number ? m_text + m_unit : m_text;
}

void TextSliderController::showText(const QString& text)
{
    if (text != m_text) {
        m_text = text;
        update();
    }
}

void TextSliderController::setValue(int value)
{
    if (value == m_value) {
        return;
    }
    m_value = value;
    if (isBound()) {
        applyFaderLink();
    }
    AbstractController::setValue(value);
    emit valueChanged(value);
    if (!isBound()) {
        showText(QString::number(value));
    }
}

void TextSliderController::updateValue(ParamChangeEvent* event)
{
    m_value = event->value();
    showText(event->text());
}

void TextSliderController::paintContents(QPainter* painter)
{
    if (m_backgroundColor.isValid()) {
        painter->fillRect(rect(), m_backgroundColor);
    }
    if (!isEnabled() && m_disabledTextColor.isValid()) {
        painter->setPen(m_disabledTextColor);
    } else if (m_textColor.isValid()) {
        painter->setPen(m_textColor);
    }
    painter->setFont(font());
    painter->drawText(rect(), int(m_alignment), shownText());
}

void TextSliderController::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (!isEnabled() || !rect().contains(point) || event->button() != Qt::LeftButton) {
        return;
    }
    if (onlyModifier(Qt::ControlModifier)) {
        int32_t defaultValue = 0;
        if (getDefault(&defaultValue, nullptr)) {
            setValue(defaultValue);
        }
        return;
    }
    m_dragging = true;
    m_offset = 0.0;
    m_startValue = m_value;
    setCursor(Qt::BlankCursor);
    m_globalPress = event->globalPosition().toPoint();
    m_pressY = point.y();
    m_lastY = point.y();
}

bool TextSliderController::restorePointer(const QPoint& globalNow)
{
    if (globalNow == m_globalPress) {
        return false;
    }
    QCursor::setPos(m_globalPress);
    return true;
}

void TextSliderController::mouseMoveEvent(QMouseEvent* event)
{
    if (!isEnabled() || !m_dragging || (event->buttons() & Qt::LeftButton) == 0) {
        return;
    }
    const int y = event->position().toPoint().y();
    m_offset += (onlyModifier(Qt::ShiftModifier) ? 0.25 : 1.0) * (m_lastY - y);
    const int low = minimum();
    const int high = maximum();
    if (m_startValue + m_offset < low) {
        m_offset = low - m_startValue;
    }
    if (m_startValue + m_offset > high) {
        m_offset = high - m_startValue;
    }
    setValue(m_startValue + int(std::trunc(m_offset)));
    // The pointer is held where the drag began, so the next move is measured from there.
    m_lastY = restorePointer(event->globalPosition().toPoint()) ? m_pressY : y;
}

void TextSliderController::endDrag(const QPoint& globalNow)
{
    m_dragging = false;
    restorePointer(globalNow);
    unsetCursor();
}

void TextSliderController::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled() && m_dragging && event->button() == Qt::LeftButton) {
        endDrag(event->globalPosition().toPoint());
    }
}

void TextSliderController::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (!isEnabled() || !rect().contains(event->position().toPoint()) || event->button() != Qt::LeftButton ||
        m_editor != nullptr) {
        return;
    }
    // The press before the double-click started a drag; the editor takes over.
    if (m_dragging) {
        endDrag(event->globalPosition().toPoint());
    }
    m_editor = new CustomLineEdit(this);
    m_editor->setGeometry(rect());
    m_editor->setText(m_text);
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->setFrame(false);
    m_editor->setMaxLength(kMaxTypedLength + int(m_unit.size()));
    m_editor->setFont(font());
    QPalette palette = m_editor->palette();
    if (m_textColor.isValid()) {
        palette.setColor(QPalette::Text, m_textColor);
    }
    if (m_backgroundColor.isValid()) {
        palette.setColor(QPalette::Base, m_backgroundColor);
    }
    m_editor->setPalette(palette);
    connect(m_editor, &QLineEdit::editingFinished, this, &TextSliderController::slotEditingFinished);
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

void TextSliderController::slotEditingFinished()
{
    // Return and the focus loss that follows both finish the edit: only the first counts.
    CustomLineEdit* editor = m_editor;
    if (editor == nullptr) {
        return;
    }
    m_editor = nullptr;
    QString typed = editor->text().trimmed();
    if (!m_unit.isEmpty() && typed.endsWith(m_unit, Qt::CaseInsensitive)) {
        typed = typed.chopped(m_unit.size()).trimmed();
    }
    if (!typed.isEmpty()) {
        if (!isBound()) {
            bool number = false;
            const double parsed = typed.toDouble(&number);
            // Text that is no number changes nothing, as with a bound server.
            if (number && std::isfinite(parsed) && std::abs(parsed) < 2147483647.0) {
                showText(typed);
                setValue(int(std::trunc(parsed)));
            }
        } else {
            const std::u16string wide = typed.toStdU16String();
            int32_t parsed = 0;
            if (SUCCEEDED(provider()->textToValue(param(), element(), wide.c_str(), &parsed))) {
                LPOLESTR text = nullptr;
                if (SUCCEEDED(provider()->valueToText(param(), element(), parsed, &text))) {
                    showText(fromWideText(text));
                    setValue(parsed);
                }
                CoTaskMemFree(text);
            }
        }
    }
    setFocus();
    editor->hide();
    editor->deleteLater();
}

void TextSliderController::wheelEvent(QWheelEvent* event)
{
    if (isEnabled() && rect().contains(event->position().toPoint())) {
        const int sum = event->angleDelta().y() + m_wheelRemainder;
        m_wheelRemainder = sum % 120;
        setValue(clamp(m_value + sum / 120));
    }
    event->accept();
}

void TextSliderController::keyPressEvent(QKeyEvent* event)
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
    setValue(clamp(m_value + step));
}
