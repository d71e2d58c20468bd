// Draws the update table's check boxes centred in their cells and its release-notes column as push
// buttons, and toggles the boxes only inside their centred area. GUI thread only.
#pragma once

#include <QStyledItemDelegate>

class ItemDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    explicit ItemDelegate(QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;

    // The area of a centred check box in a cell.
    static QRect checkRect(const QStyleOptionViewItem& option);

    bool isPressed() const { return m_pressed; }
    int pressedRow() const { return m_pressedRow; }

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    bool m_pressed = false;
    int m_pressedRow = -1;
};
