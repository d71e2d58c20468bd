#include "mixer/app/binding/PullDownController.h"

#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/widgets/PopupPlacement.h"

#include <QFontMetrics>
#include <QPainter>

PullDownController::PullDownController(QWidget* parent) : AbstractController(parent)
{
    setFocusPolicy(Qt::NoFocus);
}

PullDownController::~PullDownController()
{
    // The pop-up reports its end to us; it must not reach a half-destroyed box.
    if (m_popup != nullptr) {
        disconnect(m_popup, nullptr, this, nullptr);
        delete m_popup.data();
    }
}

void PullDownController::addItem(const QString& text, bool italic, const QVariant& data)
{
    appendItem(text, italic, data, fontMetrics(), width());
}

void PullDownController::setCurrentIndex(int index, bool send)
{
    if (!selectIndex(index)) {
        return;
    }
    if (index != -1 && send) {
        AbstractController::setValue(index);
    }
    update();
}

void PullDownController::setItemText(int index, const QString& text)
{
    replaceItemText(index, text);
    update();
}

void PullDownController::clear()
{
    clearItems();
    update();
}

void PullDownController::updateValue(ParamChangeEvent* event)
{
    // Every device value outside the list, -1 included, leaves the choice as it is.
    if (event->value() < 0) {
        return;
    }
    setCurrentIndex(event->value(), false);
}

void PullDownController::slotItemSelected(int index)
{
    // Nothing chosen is no choice: -1 (or a stale index) must never reach the device or the owner.
    if (index < 0 || index >= count()) {
        return;
    }
    setCurrentIndex(index, true);
    emit selected(index);
}

void PullDownController::slotDestroyMenuBox()
{
    setPressed(false);
    m_popup = nullptr;
}

void PullDownController::setPressed(bool pressed)
{
    m_pressed = pressed;
    update();
}

void PullDownController::slotOpenPopup()
{
    if (!isEnabled()) {
        return;
    }
    setPressed(true);
    if (m_popup == nullptr) {
        showPopup();
    }
}

QPoint PullDownController::popupOrigin(int below) const
{
    return mapToGlobal(QPoint(popupOffset.x(), height() - 1 + popupOffset.y() + below));
}

void PullDownController::showPopup()
{
    if (!isEnabled() || count() == 0 || !mayOpenPopup() || m_popup != nullptr) {
        return;
    }
    auto* box = new MenuBox(this, Qt::Popup);
    box->setAttribute(Qt::WA_DeleteOnClose);
    paintPopupBackground(box);
    const int extra = extraWidth();
    const int listHeight = fillMenuBox(box, font(), listAlignment(), extra);
    connect(box, &MenuBox::selected, this, &PullDownController::slotItemSelected);
    box->setCurrentIndex(m_currentIndex);
    connect(box, &MenuBox::destroyMenuBox, this, &PullDownController::slotDestroyMenuBox);
    m_popup = box;

    box->move(popupOrigin(0));
    const bool fixedSize = popupSize.width() >= 0 && popupSize.height() >= 0 && !popupSize.isNull();
    box->resize(fixedSize ? popupSize : QSize(width() + extra, listHeight + 2 * popupMargins().y()));
    fitPopupOnScreen(box);
    box->show();
}

void PullDownController::fitPopupOnScreen(QWidget* popup)
{
    NS_LXUtilities::fitPopupOnScreen(popup);
}

void PullDownController::paintBoxBackground(QPainter* painter)
{
    if (!boxBackgroundImage.isNull()) {
        const int sourceY = boxBackgroundImage.height() == height() || !isEnabled() ? 0 : height();
        painter->drawPixmap(QPoint(0, 0), boxBackgroundImage, QRect(0, sourceY, width(), height()));
        return;
    }
    const QColor fill = isEnabled() ? backgroundColor : disabledBackgroundColor;
    if (fill.isValid()) {
        painter->fillRect(rect(), fill);
    }
}

void PullDownController::paintBoxText(QPainter* painter, const QString& none)
{
    m_text = shownText(none);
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
    // DejaVu Sans stands in for the maker's narrower faces: a name that fits when drawn up to 15 %
    // narrower is drawn so, whole ("MON.FX" in a strip's box); longer ones are cut.
    constexpr double kNarrowestScale = 0.85;
    const int wide = painter->fontMetrics().horizontalAdvance(m_text);
    if (wide > textRect.width() && wide * kNarrowestScale <= textRect.width()) {
        painter->save();
        painter->translate(textRect.left(), 0);
        painter->scale(double(textRect.width()) / wide, 1.0);
        painter->drawText(QRect(0, textRect.top(), wide, textRect.height()), int(alignment), m_text);
        painter->restore();
        return;
    }
    const QString shown = painter->fontMetrics().elidedText(m_text, Qt::ElideRight, textRect.width());
    painter->drawText(textRect, int(alignment), shown);
}
