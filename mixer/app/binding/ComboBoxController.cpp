#include "mixer/app/binding/ComboBoxController.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/MenuBox.h"
#include "mixer/app/widgets/PopupPlacement.h"

#include <QFontMetrics>
#include <QMouseEvent>
#include <QPainter>

using NS_LXUtilities::CustomLineEdit;

ComboBoxController::ComboBoxController(QWidget* parent, const QRect& geometry, const QPoint& buttonPos,
                                       const QString& buttonImagePath, int itemHeight_, int spacing_,
                                       bool fourRowImage)
    : AbstractController(parent)
{
    itemHeight = itemHeight_;
    spacing = spacing_;
    setFocusPolicy(Qt::NoFocus);
    setGeometry(geometry);
    loadButton(buttonPos, buttonImagePath, fourRowImage);
}

ComboBoxController::ComboBoxController(QWidget* parent, const QRect& geometry, const QPoint& buttonPos,
                                       const QString& buttonImagePath, const QSize& popupSize_,
                                       const QPoint& itemOrigin_, const QString& itemImagePath_,
                                       const QRect& numberRect, const QRect& textRect_, int spacing_,
                                       bool fourRowImage)
    : AbstractController(parent)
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
    setFocusPolicy(Qt::NoFocus);
    setGeometry(geometry);
    loadButton(buttonPos, buttonImagePath, fourRowImage);
}

ComboBoxController::~ComboBoxController()
{
    // The pop-up is our child and reports its end to us; it must not reach a half-destroyed box.
    if (m_popup != nullptr) {
        disconnect(m_popup, nullptr, this, nullptr);
    }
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

void ComboBoxController::addItem(const QString& text, bool italic, const QVariant& data)
{
    appendItem(text, italic, data, fontMetrics(), width());
}

void ComboBoxController::setCurrentIndex(int index, bool send)
{
    if (!selectIndex(index)) {
        return;
    }
    if (index != -1 && send) {
        AbstractController::setValue(index);
    }
    update();
}

void ComboBoxController::setItemText(int index, const QString& text)
{
    replaceItemText(index, text);
    update();
}

void ComboBoxController::clear()
{
    clearItems();
    update();
}

void ComboBoxController::updateValue(ParamChangeEvent* event)
{
    // Every device value outside the list, -1 included, leaves the choice as it is.
    if (event->value() < 0) {
        return;
    }
    setCurrentIndex(event->value(), false);
}

void ComboBoxController::slotItemSelected(int index)
{
    // Nothing chosen is no choice: -1 (or a stale index) must never reach the device or the owner.
    if (index < 0 || index >= count()) {
        return;
    }
    setCurrentIndex(index, true);
    emit selected(index);
}

void ComboBoxController::slotDestroyMenuBox()
{
    setPressed(false);
    m_popup = nullptr;
}

void ComboBoxController::setPressed(bool pressed)
{
    m_pressed = pressed;
    update();
}

void ComboBoxController::slotOpenPopup()
{
    if (!isEnabled()) {
        return;
    }
    setPressed(true);
    if (m_popup == nullptr) {
        showPopup();
    }
}

void ComboBoxController::paintContents(QPainter* painter)
{
    if (!boxBackgroundImage.isNull()) {
        const int sourceY = boxBackgroundImage.height() == height() || !isEnabled() ? 0 : height();
        painter->drawPixmap(QPoint(0, 0), boxBackgroundImage, QRect(0, sourceY, width(), height()));
    } else {
        const QColor fill = isEnabled() ? backgroundColor : disabledBackgroundColor;
        if (fill.isValid()) {
            painter->fillRect(rect(), fill);
        }
    }
    if (!m_buttonImage.isNull()) {
        const int row = !isEnabled() ? 3 : (m_pressed ? 2 : 0);
        painter->drawPixmap(buttonRect.topLeft(), m_buttonImage,
                            QRect(0, row * buttonRect.height(), buttonRect.width(), buttonRect.height()));
    }
    m_text = shownText(QStringLiteral("---"));
    QFont boxFont = font();
    boxFont.setItalic(shownItalic());
    painter->setFont(boxFont);
    if (!isEnabled()) {
        if (disabledTextColor.isValid()) {
            painter->setPen(disabledTextColor);
        }
    } else {
        painter->setPen(textColor.isValid() ? textColor : palette().color(QPalette::WindowText));
    }
    const QString shown = painter->fontMetrics().elidedText(m_text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(alignment), shown);
}

QPoint ComboBoxController::popupOrigin(int below) const
{
    return mapToGlobal(QPoint(popupOffset.x(), height() - 1 + popupOffset.y() + below));
}

void ComboBoxController::showPopup()
{
    if (!isEnabled() || count() == 0) {
        return;
    }
    auto* box = new MenuBox(this, Qt::Popup);
    box->setAttribute(Qt::WA_DeleteOnClose);
    paintPopupBackground(box);
    const int extra = extraWidth();
    const int listHeight = fillMenuBox(box, font(), alignment, extra);
    connect(box, &MenuBox::selected, this, &ComboBoxController::slotItemSelected);
    box->setCurrentIndex(m_currentIndex);
    connect(box, &MenuBox::destroyMenuBox, this, &ComboBoxController::slotDestroyMenuBox);
    m_popup = box;

    box->move(popupOrigin(0));
    const bool fixedSize = popupSize.width() >= 0 && popupSize.height() >= 0 && !popupSize.isNull();
    box->resize(fixedSize ? popupSize : QSize(width() + extra, listHeight + 2 * popupMargins().y()));
    fitPopupOnScreen(box);
    box->show();
}

void ComboBoxController::fitPopupOnScreen(QWidget* popup)
{
    NS_LXUtilities::fitPopupOnScreen(popup);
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
    if (m_pressed || tested.contains(event->position().toPoint())) {
        setPressed(false);
    }
}
