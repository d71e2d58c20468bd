// What the pull-downs share: their items (the item index is the device value), the entry geometry
// of the list, the colours and sizes owners set, and the building of the pop-up's entries.
#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QVariant>

#include <memory>
#include <vector>

class MenuBox;
class QFontMetrics;

// One entry of a pull-down; rectangles are in list coordinates, empty when unused.
struct ComboBoxItem
{
    QString text;
    QRect itemRect;
    QRect numberRect;
    QRect textRect;
    bool italic = false;
    QVariant data;
};

// GUI thread only. Owners set the public settings directly after construction.
class PullDownModel
{
public:
    PullDownModel() = default;
    virtual ~PullDownModel();
    PullDownModel(const PullDownModel&) = delete;
    PullDownModel& operator=(const PullDownModel&) = delete;

    int count() const { return int(m_items.size()); }
    int currentIndex() const { return m_currentIndex; }
    // A null string (an invalid variant) for an index outside the list.
    QString itemText(int index) const;
    QVariant itemData(int index) const;
    const ComboBoxItem* item(int index) const;
    // The text last painted in the box.
    QString boxText() const { return m_text; }
    void setPopupMargins(int x, int y) { m_popupMargins = QPoint(x, y); }
    QPoint popupMargins() const { return m_popupMargins; }

    // Pop-up size; negative or (0, 0) sizes the pop-up to its items.
    QSize popupSize{-1, -1};
    QPoint popupOffset{0, 0};
    Qt::Alignment alignment = Qt::AlignLeft | Qt::AlignVCenter;
    QColor backgroundColor;
    QColor textColor;
    QColor disabledTextColor;
    QColor listItemBackgroundColor;
    QColor disabledBackgroundColor;
    QColor listHighlightBackgroundColor;
    QColor listTextColor;
    QColor listHighlightTextColor;
    QColor listWindowColor;
    QColor listPressedTextColor;
    QPoint itemOrigin{0, 0};
    // Entry background image: two rows, normal above highlighted.
    QString itemImagePath;
    QRect numberRectTemplate;
    QRect textRectTemplate;
    int spacing = 0;
    // Below 1: entries as high as the font plus 2.
    int itemHeight = 1;
    QPixmap popupBackground;
    int maxTextWidth = 0;
    bool automaticWidth = true;
    QPoint entryTextInset{3, 1};

protected:
    // Appends an item with the list geometry for the box width and font.
    void appendItem(const QString& text, bool italic, const QVariant& data, const QFontMetrics& metrics,
                    int boxWidth);
    // Whether the index changes the selection (inside the list, not the current one); stores it and
    // takes the item's text as the box text.
    bool selectIndex(int index);
    void replaceItemText(int index, const QString& text);
    void clearItems();
    bool customGeometry() const;
    // The width the pop-up grows by to show the widest text in full.
    int extraWidth() const;
    // Fills the menu box with the entries (their right edges moved by extra), its colours, font and
    // the item image; the height of the entries and the spacing between them.
    int fillMenuBox(MenuBox* box, const QFont& font, Qt::Alignment listAlignment, int extra) const;
    // Sets up the pop-up's palette (list window and text colours, background pixmap).
    void paintPopupBackground(QWidget* popup) const;
    // The box text ("---" or the given empty text when nothing is chosen) and its font.
    QString shownText(const QString& none) const;
    bool shownItalic() const;

    std::vector<std::unique_ptr<ComboBoxItem>> m_items;
    int m_currentIndex = -1;
    QString m_text;
    QPoint m_popupMargins{1, 1};
    QSize m_itemImageSize;
};
