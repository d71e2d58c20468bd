#include "mixer/app/views/SceneDialogParts.h"

#include "mixer/app/widgets/ApplicationFonts.h"
#include "mixer/app/widgets/CustomLineEdit.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using NS_LXUtilities::CustomLineEdit;

namespace {

constexpr int kItemHeight = 15;
constexpr int kTextMargin = 4;

} // namespace

SceneDialogFrame::SceneDialogFrame(QWidget* parent, const QSize& size, const QString& background,
                                   const QRect& dragArea)
    : QDialog(parent,
              Qt::Dialog | Qt::FramelessWindowHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint),
      m_background(background), m_dragArea(dragArea)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(size);
    setMouseTracking(true);
    setFont(ApplicationFonts::font(ApplicationFonts::Ebm8Regular));
}

void SceneDialogFrame::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    if (m_background.isNull()) {
        painter.fillRect(rect(), Qt::black);
    } else {
        painter.drawPixmap(0, 0, m_background);
    }
}

void SceneDialogFrame::mousePressEvent(QMouseEvent* event)
{
    const QPoint point = event->position().toPoint();
    if (event->button() == Qt::LeftButton && m_dragArea.contains(point)) {
        m_dragging = true;
        m_pressPosition = point;
    }
    QDialog::mousePressEvent(event);
}

void SceneDialogFrame::mouseMoveEvent(QMouseEvent* event)
{
    if (m_dragging && (event->buttons() & Qt::LeftButton)) {
        move(event->globalPosition().toPoint() - m_pressPosition);
    }
    QDialog::mouseMoveEvent(event);
}

void SceneDialogFrame::mouseReleaseEvent(QMouseEvent* event)
{
    m_dragging = false;
    QDialog::mouseReleaseEvent(event);
}

SceneListBox::SceneListBox(QWidget* parent, const QRect& geometry, const QString& image, int itemCount)
    : MenuBox(parent, Qt::WindowFlags())
{
    setGeometry(geometry);
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_DeleteOnClose);
    itemImage = QPixmap(image);
    itemBackgroundColor = QColor(186, 186, 186);
    textColor = QColor(153, 153, 153);
    highlightTextColor = QColor(Qt::white);
    QPalette colours = palette();
    colours.setColor(QPalette::Window, QColor(186, 186, 186));
    setPalette(colours);
    for (int i = 0; i < itemCount; ++i) {
        auto* entry = new MenuBoxItem;
        entry->entryRect = QRect(0, i * kItemPitch, geometry.width(), kItemHeight);
        entry->textRect = entry->entryRect.adjusted(kTextMargin, 0, -kTextMargin, 0);
        addItem(entry);
    }
}

void SceneListBox::setItemText(int index, const QString& text)
{
    if (index >= 0 && index < count()) {
        m_items[size_t(index)]->text = text;
        update();
    }
}

void SceneListBox::setItemColors(int index, const QColor& text, const QColor& highlightText)
{
    if (index >= 0 && index < count()) {
        m_items[size_t(index)]->textColor = text;
        m_items[size_t(index)]->highlightTextColor = highlightText;
        update();
    }
}

void SceneListBox::selectItem(int index)
{
    if (index != currentIndex()) {
        highlight(index);
        emit selected(index);
    }
}

void SceneListBox::mousePressEvent(QMouseEvent* event)
{
    m_armed = false;
    const int index = itemAt(event->position().toPoint());
    if (index < 0) {
        QWidget::mousePressEvent(event);
        return;
    }
    m_armed = true;
    selectItem(index);
    repaint();
}

void SceneListBox::mouseReleaseEvent(QMouseEvent* event)
{
    // A list in a dialog only selects; nothing is activated.
    if (m_armed && itemAt(event->position().toPoint()) >= 0) {
        m_armed = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void SceneListBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        MenuBox::keyPressEvent(event);
        return;
    default:
        // Escape, Return and Enter belong to the dialog.
        QWidget::keyPressEvent(event);
    }
}

void SceneListBox::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        return;
    }
    MenuBox::focusInEvent(event);
    update();
}

void SceneListBox::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        setFocus();
        return;
    }
    MenuBox::focusOutEvent(event);
    update();
}

void SceneListBox::paintItems(QPainter* painter)
{
    // Three rows: normal, selected with the focus, selected without; otherwise two.
    const bool threeRows = !itemImage.isNull() && itemImage.height() == 3 * kItemHeight;
    const int rowHeight = itemImage.isNull() ? 0 : (threeRows ? kItemHeight : itemImage.height() / 2);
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
            int row = entry.highlighted ? 1 : 0;
            if (entry.highlighted && threeRows && !hasFocus()) {
                row = 2;
            }
            painter->drawPixmap(entry.entryRect.topLeft(), itemImage,
                                QRect(0, row * rowHeight, itemImage.width(), rowHeight));
        }
        QColor pen;
        if (entry.highlighted) {
            pen = entry.highlightTextColor.isValid() ? entry.highlightTextColor : highlightTextColor;
        } else {
            pen = entry.textColor.isValid() ? entry.textColor : textColor;
        }
        if (pen.isValid()) {
            painter->setPen(pen);
        }
        if (!entry.text.isEmpty()) {
            const QString shown =
                painter->fontMetrics().elidedText(entry.text, Qt::ElideRight, entry.textRect.width());
            painter->drawText(entry.textRect, int(alignment), shown);
        }
    }
}

SceneNameField::SceneNameField(QWidget* parent, const QRect& geometry) : QWidget(parent)
{
    setGeometry(geometry);
}

void SceneNameField::setText(const QString& text)
{
    m_text = text;
    update();
}

void SceneNameField::beginEdit()
{
    if (!isEnabled()) {
        return;
    }
    if (m_editor.isNull()) {
        m_editor = new CustomLineEdit(this);
        m_editor->setGeometry(rect());
        m_editor->setText(m_text);
        m_editor->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        m_editor->setFrame(false);
        m_editor->setMaxLength(maxLength);
        m_editor->setFont(font());
        m_editor->setFocusPolicy(Qt::ClickFocus);
        QPalette colours = m_editor->palette();
        colours.setColor(QPalette::Text, textColor);
        colours.setColor(QPalette::Base, backgroundColor);
        m_editor->setPalette(colours);
        connect(m_editor, &QLineEdit::editingFinished, this, &SceneNameField::slotEditingFinished);
    }
    m_editor->selectAll();
    m_editor->show();
    m_editor->setFocus();
}

void SceneNameField::slotEditingFinished()
{
    if (m_editor.isNull()) {
        return;
    }
    setText(m_editor->text());
    CustomLineEdit* editor = m_editor;
    m_editor.clear();
    // The focus stays with the field, never wanders to another control of the dialog.
    if (window()->focusWidget() == editor) {
        setFocus();
    }
    editor->hide();
    editor->deleteLater();
}

void SceneNameField::paintEvent(QPaintEvent* /*event*/)
{
    QPainter painter(this);
    painter.fillRect(rect(), backgroundColor);
    painter.setPen(textColor);
    painter.setFont(font());
    painter.drawText(rect().adjusted(1, 0, -1, 0), Qt::AlignLeft | Qt::AlignVCenter, m_text);
}

void SceneNameField::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        beginEdit();
    }
}
