#include "mixer/app/binding/LabelController.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/widgets/CustomLineEdit.h"

#include <QMouseEvent>
#include <QPainter>

using NS_LXUtilities::CustomLineEdit;

LabelController::LabelController(QWidget* parent, const QRect& rect)
    : AbstractController(parent), m_focusReturn(parent)
{
    setGeometry(rect);
}

LabelController::LabelController(QWidget* parent, const QPoint& topLeft, const QPixmap* image,
                                 bool halfHeight)
    : AbstractController(parent), m_image(image), m_focusReturn(parent)
{
    placeForImage(topLeft, halfHeight);
}

LabelController::LabelController(QWidget* parent, const QPoint& topLeft, const QString& imageFile,
                                 bool halfHeight)
    : AbstractController(parent), m_ownImage(imageFile)
{
    m_image = &m_ownImage;
    placeForImage(topLeft, halfHeight);
}

LabelController::~LabelController() = default;

void LabelController::placeForImage(const QPoint& topLeft, bool halfHeight)
{
    if (m_image == nullptr || m_image->isNull()) {
        setGeometry(QRect(topLeft, QSize(0, 0)));
        return;
    }
    setGeometry(topLeft.x(), topLeft.y(), m_image->width(),
                halfHeight ? m_image->height() / 2 : m_image->height());
}

void LabelController::setText(const QString& text)
{
    if (text != m_text) {
        m_text = text;
        update();
    }
}

void LabelController::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void LabelController::setBackgroundColor(const QColor& color)
{
    m_backgroundColor = color;
    update();
}

void LabelController::setTextColor(const QColor& color)
{
    m_textColor = color;
    update();
}

void LabelController::setDisabledTextColor(const QColor& color)
{
    m_disabledTextColor = color;
    update();
}

void LabelController::setDisabledBackgroundColor(const QColor& color)
{
    m_disabledBackgroundColor = color;
    update();
}

void LabelController::updateValue(ParamChangeEvent* event)
{
    m_value = event->value();
    setText(event->text());
}

void LabelController::paintContents(QPainter* painter)
{
    if (m_image != nullptr && !m_image->isNull()) {
        const int sourceY = !isEnabled() && m_image->height() > height() ? height() : 0;
        painter->drawPixmap(QPoint(0, 0), *m_image, QRect(0, sourceY, width(), height()));
    } else {
        const QColor fill = isEnabled() ? m_backgroundColor : m_disabledBackgroundColor;
        if (fill.isValid()) {
            painter->fillRect(rect(), fill);
        }
    }
    if (m_text.isEmpty()) {
        return;
    }
    painter->setFont(font());
    const QColor pen = isEnabled() ? m_textColor : m_disabledTextColor;
    if (pen.isValid()) {
        painter->setPen(pen);
    }
    painter->drawText(rect(), int(m_alignment), m_text);
}

void LabelController::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        beginEdit();
    }
}

void LabelController::beginEdit()
{
    if (!m_editable || !isEnabled()) {
        return;
    }
    if (m_editor == nullptr) {
        m_editor = new CustomLineEdit(this);
        m_editor->setGeometry(rect());
        m_editor->setAlignment(m_alignment);
        m_editor->setFrame(false);
        m_editor->setMaxLength(m_maxLength);
        m_editor->setFont(font());
        QPalette palette = m_editor->palette();
        if (m_textColor.isValid()) {
            palette.setColor(QPalette::Text, m_textColor);
        }
        if (m_backgroundColor.isValid()) {
            palette.setColor(QPalette::Base, m_backgroundColor);
        }
        m_editor->setPalette(palette);
        connect(m_editor, &QLineEdit::editingFinished, this, &LabelController::slotEditingFinished);
    }
    m_editor->setText(m_text);
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

void LabelController::slotEditingFinished()
{
    // The editor also finishes when it loses the focus after Return: only the first counts.
    if (m_editor == nullptr || m_editor->isHidden()) {
        return;
    }
    setText(m_editor->text());
    m_editor->hide();
    if (m_focusReturn != nullptr) {
        m_focusReturn->setFocus();
    }
}
