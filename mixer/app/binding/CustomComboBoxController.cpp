#include "mixer/app/binding/CustomComboBoxController.h"

#include <QPalette>

#include <algorithm>

CustomComboBoxController::CustomComboBoxController(QWidget* parent, const QRect& geometry,
                                                   const QPoint& buttonPos, const QString& buttonImagePath,
                                                   int itemHeight_, int spacing_, bool fourRowImage)
    : ComboBoxController(parent, geometry, buttonPos, buttonImagePath, itemHeight_, spacing_, fourRowImage),
      m_rowHeight(itemHeight_ + spacing_)
{
    popupSize = QSize(width(), 0);
    const QPoint margins = popupMargins();
    m_listRect = QRect(QPoint(margins.x(), margins.y()), QPoint(width() - 1 - margins.x(), margins.y() - 1));
    m_savedListRect = m_listRect;
}

void CustomComboBoxController::setListFrameStyle(const QSize& popupSize_, const QRect& listRect,
                                                 const QRect& scrollBarRect, const QString& subLineImage,
                                                 const QString& addLineImage, const QString& handleTopImage,
                                                 const QString& handleBottomImage,
                                                 const QString& handleMiddleImage, const QString& grooveImage,
                                                 bool frameFlag)
{
    popupSize = popupSize_;
    m_listRect = listRect;
    m_savedListRect = listRect;
    m_scrollBarRect = scrollBarRect;
    m_scrollBarImages = {subLineImage,      addLineImage,      handleTopImage,
                         handleBottomImage, handleMiddleImage, grooveImage};
    m_frameFlag = frameFlag;
    m_styleSet = true;
}

void CustomComboBoxController::addItem(const QString& text, bool italic, const QVariant& data)
{
    if (automaticWidth) {
        maxTextWidth = std::max(maxTextWidth, fontMetrics().horizontalAdvance(text));
    }
    const int n = count();
    auto entry = std::make_unique<ComboBoxItem>();
    entry->text = text;
    entry->italic = italic;
    entry->data = data;
    entry->itemRect = QRect(QPoint(0, n * m_rowHeight),
                            QPoint(m_listRect.right() - m_listRect.left(), n * m_rowHeight + itemHeight - 1));
    entry->textRect = entry->itemRect.adjusted(entryTextInset.x(), entryTextInset.y(), -entryTextInset.x(),
                                               -entryTextInset.y());
    m_items.push_back(std::move(entry));
}

void CustomComboBoxController::showPopup()
{
    // At most one list at a time; rows need a height to scroll by.
    if (!isEnabled() || count() == 0 || m_rowHeight < 1 || m_popup != nullptr) {
        return;
    }
    const int n = count();
    const int R = m_rowHeight;
    const int W = width();
    const QPoint margins = popupMargins();
    if (!m_styleSet) {
        popupSize = QSize(W, n * R + 2 * margins.y());
        m_listRect =
            QRect(QPoint(margins.x(), margins.y()), QPoint(W - 1 - margins.x(), margins.y() + n * R - 1));
    } else {
        m_listRect = m_savedListRect;
        if (n * R - spacing <= m_listRect.height()) {
            m_listRect.setRight(m_listRect.left() + W - 1 - 2 * margins.x());
        }
    }
    const int visibleRows = (m_listRect.height() + 1) / R;
    const int scrollMaximum = n - visibleRows;

    auto* frame = new ComboBoxListFrame(ownerWidget(), popupSize, m_listRect, R, m_scrollBarRect,
                                        m_scrollBarImages, scrollMaximum, m_frameFlag, borderColor);
    frame->setScrollBarGap(std::max(0, m_scrollBarRect.left() - m_savedListRect.right() - 1));
    frame->hide();
    frame->setUpdatesEnabled(false);
    MenuBox* box = frame->menuBox();
    box->setFont(font());

    QPalette framePalette = frame->palette();
    if (!popupBackground.isNull()) {
        framePalette.setBrush(QPalette::Window, QBrush(popupBackground));
    } else if (listWindowColor.isValid()) {
        framePalette.setColor(QPalette::Window, listWindowColor);
    }
    frame->setPalette(framePalette);
    if (listWindowColor.isValid()) {
        box->setPalette(QPalette(listWindowColor));
    }
    if (frame->scrollBar() != nullptr && scrollBarBackgroundColor.isValid()) {
        frame->scrollBar()->setPalette(QPalette(scrollBarBackgroundColor));
        frame->scrollBar()->setAutoFillBackground(true);
    }

    int extra = 0;
    if (automaticWidth && popupBackground.isNull()) {
        extra = std::clamp(maxTextWidth - (m_listRect.width() - 2 * 3), 0, W);
    }
    box->pressedTextColor = listPressedTextColor;
    box->alignment = alignment;
    box->itemBackgroundColor = listItemBackgroundColor;
    box->highlightBackgroundColor = listHighlightBackgroundColor;
    box->textColor = listTextColor;
    box->highlightTextColor = listHighlightTextColor;
    if (!itemImagePath.isEmpty()) {
        box->itemImage = QPixmap(itemImagePath);
    }
    for (int i = 0; i < n; ++i) {
        const ComboBoxItem& source = *m_items[size_t(i)];
        auto* entry = new MenuBoxItem;
        entry->entryRect = QRect(source.itemRect.left(), source.itemRect.top(), m_listRect.width() + extra,
                                 source.itemRect.height());
        entry->textRect = entry->entryRect.adjusted(entryTextInset.x(), entryTextInset.y(),
                                                    -entryTextInset.x(), -entryTextInset.y());
        entry->numberRect = source.numberRect;
        entry->text = source.text;
        entry->italic = source.italic;
        box->addItem(entry);
    }
    connect(box, &MenuBox::selected, this, &ComboBoxController::slotItemSelected);
    box->setCurrentIndex(m_currentIndex);
    connect(box, &MenuBox::destroyMenuBox, this, &ComboBoxController::slotDestroyMenuBox);
    m_popup = box;
    m_frame = frame;

    frame->move(popupOrigin(1));
    box->resize(m_listRect.width(), n * R - spacing);
    frame->adjustFrameSize(extra, n * R - spacing - m_listRect.height());
    frame->ensureIndexVisible(m_currentIndex);
    fitPopupOnScreen(frame);
    frame->setUpdatesEnabled(true);
    frame->show();
}
