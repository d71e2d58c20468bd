#include "mixer/app/binding/ComboBoxController.h"

#include "mixer/app/widgets/CustomLineEdit.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using NS_LXUtilities::CustomLineEdit;

ComboBoxController::ComboBoxController(QWidget* parent, const QRect& geometry, const QPoint& buttonPos,
                                       const QString& buttonImagePath, int itemHeight_, int spacing_,
                                       bool fourRowImage)
    : PullDownController(parent)
{
    itemHeight = itemHeight_;
    spacing = spacing_;
    setGeometry(geometry);
    loadButton(buttonPos, buttonImagePath, fourRowImage);
}

ComboBoxController::ComboBoxController(QWidget* parent, const QRect& geometry, const QPoint& buttonPos,
                                       const QString& buttonImagePath, const QSize& popupSize_,
                                       const QPoint& itemOrigin_, const QString& itemImagePath_,
                                       const QRect& numberRect, const QRect& textRect_, int spacing_,
                                       bool fourRowImage)
    : PullDownController(parent)
{
    popupSize = popupSize_;
    itemOrigin = itemOrigin_;
    itemImagePath = itemImagePath_;
    numberRectTemplate = numberRect;
    textRectTemplate = textRect_;
    spacing = spacing_;
    itemHeight = 0;
    const QPixmap itemImage(itemImagePath_);
    m_itemImageSize = itemImage.size();
    setGeometry(geometry);
    loadButton(buttonPos, buttonImagePath, fourRowImage);
}

void ComboBoxController::loadButton(const QPoint& buttonPos, const QString& buttonImagePath,
                                    bool fourRowImage)
{
    if (!buttonImagePath.isEmpty()) {
        m_buttonImage = QPixmap(buttonImagePath);
    }
    buttonRect =
        QRect(buttonPos, QSize(m_buttonImage.width(), m_buttonImage.height() / (fourRowImage ? 4 : 3)));
    textRect = QRect(QPoint(3, 1), QPoint(width() - 1 - m_buttonImage.width() - 3, height() - 2));
}

void ComboBoxController::paintContents(QPainter* painter)
{
    paintBoxBackground(painter);
    if (!m_buttonImage.isNull()) {
        const int row = !isEnabled() ? 3 : (isPressed() ? 2 : 0);
        painter->drawPixmap(buttonRect.topLeft(), m_buttonImage,
                            QRect(0, row * buttonRect.height(), buttonRect.width(), buttonRect.height()));
    }
    paintBoxText(painter, QStringLiteral("---"));
}

void ComboBoxController::editText()
{
    if (!isEnabled() || !editable || m_editor != nullptr) {
        return;
    }
    m_editor = new CustomLineEdit(this);
    QPalette palette = m_editor->palette();
    if (backgroundColor.isValid()) {
        palette.setColor(QPalette::Base, backgroundColor);
    }
    if (textColor.isValid()) {
        palette.setColor(QPalette::Text, textColor);
    }
    m_editor->setPalette(palette);
    m_editor->setGeometry(textRect);
    m_editor->setText(m_text);
    m_editor->setFocusPolicy(Qt::ClickFocus);
    m_editor->setAlignment(alignment);
    m_editor->setFrame(false);
    m_editor->setMaxLength(maxTextLength > 0 ? maxTextLength : 32767);
    m_editor->setFont(font());
    m_editor->selectAll();
    connect(m_editor, &QLineEdit::editingFinished, this, &ComboBoxController::slotEditingFinished);
    m_editor->show();
    m_editor->setFocus();
}

void ComboBoxController::slotEditingFinished()
{
    // Return and the focus loss after it both finish an edit: only the first counts.
    CustomLineEdit* editor = m_editor;
    if (editor == nullptr) {
        return;
    }
    m_editor = nullptr;
    const QString text = editor->text();
    replaceItemText(m_currentIndex, text);
    m_text = text;
    update();
    emit editTextChanged(text);
    setFocus();
    editor->hide();
    editor->deleteLater();
}

void ComboBoxController::mousePressEvent(QMouseEvent* event)
{
    if (!isEnabled() || event->button() != Qt::LeftButton) {
        return;
    }
    const QPoint point = event->position().toPoint();
    if (!editable || buttonRect.contains(point)) {
        slotOpenPopup();
    } else if (textRect.contains(point)) {
        editText();
    }
}

void ComboBoxController::mouseReleaseEvent(QMouseEvent* event)
{
    if (!isEnabled()) {
        return;
    }
    const QRect tested = editable ? buttonRect : rect();
    if (isPressed() || tested.contains(event->position().toPoint())) {
        setPressed(false);
    }
}
