#include "mixer/app/binding/PullDownModel.h"

#include "mixer/app/widgets/MenuBox.h"

#include <QFontMetrics>
#include <QPalette>

#include <algorithm>

PullDownModel::~PullDownModel() = default;

const ComboBoxItem* PullDownModel::item(int index) const
{
    return index >= 0 && index < count() ? m_items[size_t(index)].get() : nullptr;
}

QString PullDownModel::itemText(int index) const
{
    const ComboBoxItem* entry = item(index);
    return entry != nullptr ? entry->text : QString();
}

QVariant PullDownModel::itemData(int index) const
{
    const ComboBoxItem* entry = item(index);
    return entry != nullptr ? entry->data : QVariant();
}

bool PullDownModel::customGeometry() const
{
    return popupSize.width() >= 0 && popupSize.height() >= 0 && !itemImagePath.isEmpty();
}

void PullDownModel::appendItem(const QString& text, bool italic, const QVariant& data,
                               const QFontMetrics& metrics, int boxWidth)
{
    if (automaticWidth) {
        maxTextWidth = std::max(maxTextWidth, metrics.horizontalAdvance(text));
    }
    const int n = count();
    const int mx = m_popupMargins.x();
    const int my = m_popupMargins.y();
    auto entry = std::make_unique<ComboBoxItem>();
    entry->text = text;
    entry->italic = italic;
    entry->data = data;
    const QMargins inset(entryTextInset.x(), entryTextInset.y(), entryTextInset.x(), entryTextInset.y());
    if (customGeometry()) {
        const int entryHeight = m_itemImageSize.height() / 2;
        const int offset = n * (entryHeight + spacing);
        entry->itemRect =
            QRect(itemOrigin.x(), itemOrigin.y() + offset, m_itemImageSize.width(), entryHeight);
        entry->numberRect = numberRectTemplate.translated(0, offset);
        entry->textRect = textRectTemplate.translated(0, offset).marginsRemoved(inset);
        m_items.push_back(std::move(entry));
        return;
    }
    int top = 0;
    int height = 0;
    if (itemHeight >= 1) {
        top = my + n * (itemHeight + spacing);
        height = itemHeight;
    } else {
        height = metrics.height() + 2;
        top = my + n * height;
    }
    entry->itemRect = QRect(QPoint(mx, top), QPoint(boxWidth - 1 - mx, top + height - 1));
    entry->textRect = entry->itemRect.marginsRemoved(inset);
    m_items.push_back(std::move(entry));
}

bool PullDownModel::selectIndex(int index)
{
    if (index >= count() || index < -1 || index == m_currentIndex) {
        return false;
    }
    m_currentIndex = index;
    if (index != -1) {
        m_text = m_items[size_t(index)]->text;
    }
    return true;
}

void PullDownModel::replaceItemText(int index, const QString& text)
{
    if (index >= 0 && index < count()) {
        m_items[size_t(index)]->text = text;
    }
}

void PullDownModel::clearItems()
{
    m_items.clear();
    m_currentIndex = -1;
    m_text.clear();
    maxTextWidth = 0;
}

int PullDownModel::extraWidth() const
{
    if (!automaticWidth || m_items.empty()) {
        return 0;
    }
    return std::max(0, maxTextWidth - m_items.front()->textRect.width());
}

void PullDownModel::paintPopupBackground(QWidget* popup) const
{
    QPalette palette = popup->palette();
    if (listWindowColor.isValid()) {
        palette.setColor(QPalette::Window, listWindowColor);
    }
    if (listTextColor.isValid()) {
        palette.setColor(QPalette::WindowText, listTextColor);
    }
    if (!popupBackground.isNull()) {
        palette.setBrush(QPalette::Window, QBrush(popupBackground));
    }
    popup->setPalette(palette);
    popup->setAutoFillBackground(true);
}

int PullDownModel::fillMenuBox(MenuBox* box, const QFont& font, Qt::Alignment listAlignment, int extra) const
{
    box->pressedTextColor = listPressedTextColor;
    box->setFont(font);
    box->alignment = listAlignment;
    box->itemBackgroundColor = listItemBackgroundColor;
    box->highlightBackgroundColor = listHighlightBackgroundColor;
    box->textColor = listTextColor;
    box->highlightTextColor = listHighlightTextColor;
    if (!itemImagePath.isEmpty()) {
        box->itemImage = QPixmap(itemImagePath);
    }
    int height = 0;
    for (int i = 0; i < count(); ++i) {
        const ComboBoxItem& source = *m_items[size_t(i)];
        auto* entry = new MenuBoxItem;
        entry->entryRect = source.itemRect.adjusted(0, 0, extra, 0);
        entry->textRect = source.textRect.adjusted(0, 0, extra, 0);
        entry->numberRect = source.numberRect;
        entry->text = source.text;
        entry->italic = source.italic;
        box->addItem(entry);
        height += source.itemRect.height() + (i > 0 ? spacing : 0);
    }
    return height;
}

QString PullDownModel::shownText(const QString& none) const
{
    return m_items.empty() || m_currentIndex < 0 ? none : m_items[size_t(m_currentIndex)]->text;
}

bool PullDownModel::shownItalic() const
{
    const ComboBoxItem* entry = item(m_currentIndex);
    return entry != nullptr && entry->italic;
}
