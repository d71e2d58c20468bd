#include "mixer/app/widgets/ListBox.h"

#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

using NS_LXUtilities::CustomLineEdit;

ListBox::ListBox(QDialog* parent) : MenuBox(parent, Qt::Widget)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setAutoFillBackground(true);
    setFocusPolicy(Qt::ClickFocus);
}

ListBox::~ListBox() = default;

void ListBox::setItemText(int index, const QString& text)
{
    if (index >= 0 && index < count()) {
        m_items[size_t(index)]->text = text;
        update();
    }
}

void ListBox::selectItem(int index)
{
    if (index == m_current) {
        return;
    }
    highlight(index);
    emit selected(index);
}

void ListBox::mousePressEvent(QMouseEvent* event)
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

void ListBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (m_armed && itemAt(event->position().toPoint()) >= 0) {
        m_armed = false;
        return;
    }
    QWidget::mouseReleaseEvent(event);
}

void ListBox::mouseDoubleClickEvent(QMouseEvent* event)
{
    const int index = itemAt(event->position().toPoint());
    if (index >= 0) {
        editItem(index);
    }
}

void ListBox::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Up:
        highlightPrevious();
        break;
    case Qt::Key_Down:
        highlightNext();
        break;
    case Qt::Key_PageUp:
        if (m_current > 0) {
            moveHighlight(std::max(m_current - 5, 0));
        }
        break;
    case Qt::Key_PageDown:
        if (count() > 0) {
            moveHighlight(std::min(m_current + 5, count() - 1));
        }
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    update();
    QWidget::keyPressEvent(event);
}

void ListBox::focusInEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        return;
    }
    MenuBox::focusInEvent(event);
}

void ListBox::focusOutEvent(QFocusEvent* event)
{
    if (event->reason() == Qt::TabFocusReason || event->reason() == Qt::BacktabFocusReason) {
        setFocus();
        return;
    }
    MenuBox::focusOutEvent(event);
}

void ListBox::editItem(int index)
{
    if (!isEnabled() || !editable || m_editor != nullptr || index < 0 || index >= count()) {
        return;
    }
    const MenuBoxItem& entry = *m_items[size_t(index)];
    m_editIndex = index;
    m_editor = new CustomLineEdit(this);
    m_editor->setGeometry(entry.textRect);
    m_editor->setText(entry.text);
    m_editor->setFocusPolicy(Qt::ClickFocus);
    m_editor->setAlignment(Qt::AlignCenter);
    m_editor->setFrame(false);
    m_editor->setMaxLength(maxTextLength);
    QPalette palette = m_editor->palette();
    if (editorBackgroundColor.isValid()) {
        palette.setBrush(QPalette::Base, editorBackgroundColor);
    }
    if (editorTextColor.isValid()) {
        palette.setBrush(QPalette::Text, editorTextColor);
    }
    m_editor->setPalette(palette);
    m_editor->selectAll();
    connect(m_editor, &QLineEdit::editingFinished, this, &ListBox::slotEditingFinished);
    m_editor->show();
    m_editor->setFocus();
}

void ListBox::slotEditingFinished()
{
    // Return and the focus loss after it both finish an edit: only the first counts.
    if (m_editor == nullptr || m_editor->isHidden()) {
        return;
    }
    commitEdit();
    CustomLineEdit* editor = m_editor;
    m_editor = nullptr;
    editor->hide();
    editor->deleteLater();
}

void ListBox::commitEdit()
{
    if (m_editor == nullptr) {
        return;
    }
    // The entry edited, wherever the pointer has lit another one meanwhile.
    if (m_editIndex >= 0 && m_editIndex < count()) {
        m_items[size_t(m_editIndex)]->text = m_editor->text();
    }
    update();
    setFocus();
}

void ListBox::paintItems(QPainter* painter)
{
    const bool focused = hasFocus();
    for (int i = 0; i < count(); ++i) {
        const MenuBoxItem& entry = *m_items[size_t(i)];
        QFont entryFont = font();
        entryFont.setItalic(entry.italic);
        painter->setFont(entryFont);
        const int entryHeight = entry.entryRect.height();
        if (itemImage.isNull()) {
            const QColor fill = entry.highlighted ? highlightBackgroundColor : itemBackgroundColor;
            if (fill.isValid()) {
                painter->fillRect(entry.entryRect, fill);
            }
        } else {
            // Three rows (normal, highlighted with focus, highlighted without) or two.
            const bool threeRows = entryHeight > 0 && itemImage.height() == 3 * entryHeight;
            const int rowHeight = threeRows ? entryHeight : itemImage.height() / 2;
            int row = 0;
            if (entry.highlighted) {
                row = threeRows && !focused ? 2 : 1;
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
        if (!entry.numberRect.isEmpty()) {
            painter->drawText(entry.numberRect, Qt::AlignCenter, QString::number(numberBase + i));
        }
    }
}
