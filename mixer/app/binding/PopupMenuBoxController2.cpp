#include "mixer/app/binding/PopupMenuBoxController2.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/widgets/MenuBox.h"
#include "mixer/app/widgets/PopupPlacement.h"

#include <QMouseEvent>
#include <QPainter>

PopupMenuBoxController2::PopupMenuBoxController2(QWidget* owner, const QRect& geometry, int itemHeight_,
                                                 int spacing_)
    : AbstractController(owner)
{
    itemHeight = itemHeight_;
    spacing = spacing_;
    setFocusPolicy(Qt::NoFocus);
    setGeometry(geometry);
    textRect = QRect(QPoint(0, 1), QPoint(width() - 1, height() - 1));
}

PopupMenuBoxController2::~PopupMenuBoxController2()
{
    if (m_popup != nullptr) {
        disconnect(m_popup, nullptr, this, nullptr);
        delete m_popup.data();
    }
}

void PopupMenuBoxController2::addItem(const QString& text, bool italic, const QVariant& data)
{
    appendItem(text, italic, data, fontMetrics(), width());
}

void PopupMenuBoxController2::setCurrentIndex(int index, bool send)
{
    if (!selectIndex(index)) {
        return;
    }
    if (index != -1 && send) {
        AbstractController::setValue(index);
    }
    update();
}

void PopupMenuBoxController2::setItemText(int index, const QString& text)
{
    replaceItemText(index, text);
    update();
}

void PopupMenuBoxController2::clear()
{
    clearItems();
    update();
}

void PopupMenuBoxController2::updateValue(ParamChangeEvent* event)
{
    // Every device value outside the list, -1 included, leaves the choice as it is.
    if (event->value() < 0) {
        return;
    }
    setCurrentIndex(event->value(), false);
}

void PopupMenuBoxController2::slotItemSelected(int index)
{
    // Nothing chosen is no choice: -1 (or a stale index) must never reach the device or the owner.
    if (index < 0 || index >= count()) {
        return;
    }
    setCurrentIndex(index, true);
    emit selected(index);
}

void PopupMenuBoxController2::slotDestroyMenuBox()
{
    setPressed(false);
    m_popup = nullptr;
}

void PopupMenuBoxController2::setPressed(bool pressed)
{
    m_pressed = pressed;
    update();
}

void PopupMenuBoxController2::slotOpenPopup()
{
    if (!isEnabled()) {
        return;
    }
    setPressed(true);
    if (m_popup == nullptr) {
        showPopup();
    }
}

void PopupMenuBoxController2::paintContents(QPainter* painter)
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
    m_text = shownText(QString());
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

void PopupMenuBoxController2::showPopup()
{
    if (!isEnabled() || count() == 0 || (count() <= 1 && !m_popupAlways)) {
        return;
    }
    auto* box = new MenuBox(this, Qt::Popup);
    box->setAttribute(Qt::WA_DeleteOnClose);
    paintPopupBackground(box);
    const int extra = extraWidth();
    const int listHeight = fillMenuBox(box, font(), Qt::AlignLeft | Qt::AlignVCenter, extra);
    connect(box, &MenuBox::selected, this, &PopupMenuBoxController2::slotItemSelected);
    box->setCurrentIndex(m_currentIndex);
    connect(box, &MenuBox::destroyMenuBox, this, &PopupMenuBoxController2::slotDestroyMenuBox);
    m_popup = box;

    box->move(mapToGlobal(QPoint(popupOffset.x(), height() - 1 + popupOffset.y())));
    const bool fixedSize = popupSize.width() >= 0 && popupSize.height() >= 0 && !popupSize.isNull();
    box->resize(fixedSize ? popupSize : QSize(width() + extra, listHeight + 2 * popupMargins().y()));
    fitPopupOnScreen(box);
    box->show();
}

void PopupMenuBoxController2::fitPopupOnScreen(QWidget* popup)
{
    NS_LXUtilities::fitPopupOnScreen(popup);
}

void PopupMenuBoxController2::mousePressEvent(QMouseEvent* event)
{
    if (isEnabled() && event->button() == Qt::LeftButton) {
        slotOpenPopup();
    }
}

void PopupMenuBoxController2::mouseReleaseEvent(QMouseEvent* event)
{
    if (isEnabled() && (m_pressed || rect().contains(event->position().toPoint()))) {
        setPressed(false);
    }
}
