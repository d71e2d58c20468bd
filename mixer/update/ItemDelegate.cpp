#include "mixer/update/ItemDelegate.h"

#include "mixer/update/MyTableWidget.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include <algorithm>

namespace {

constexpr int kDownloadColumn = 0;
constexpr int kUpdateColumn = 1;

bool isCheckColumn(const QModelIndex& index)
{
    return index.column() == kDownloadColumn || index.column() == kUpdateColumn;
}

QStyle* styleOf(const QStyleOptionViewItem& option)
{
    return option.widget != nullptr ? option.widget->style() : QApplication::style();
}

} // namespace

ItemDelegate::ItemDelegate(QObject* parent) : QStyledItemDelegate(parent) {}

QRect ItemDelegate::checkRect(const QStyleOptionViewItem& option)
{
    const int margin = styleOf(option)->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, option.widget) + 1;
    const QRect cell = option.rect.adjusted(margin, 0, -margin, 0);
    const QSize size(option.decorationSize.width() + 5, option.decorationSize.height());
    return QStyle::alignedRect(option.direction, Qt::AlignCenter, size, cell);
}

void ItemDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                         const QModelIndex& index) const
{
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    QStyle* style = styleOf(option);

    if (index.column() == MyTableWidget::kReleaseNotesColumn) {
        QStyleOptionButton button;
        button.rect = option.rect;
        button.text = tr("Release Notes");
        button.palette = option.palette;
        button.fontMetrics = option.fontMetrics;
        const bool sunken = index.data(Qt::DisplayRole).toInt() != 0 || index.data(Qt::DisplayRole).toBool();
        button.state = sunken ? QStyle::State_Sunken : QStyle::State_Raised;
        if (index.flags() & Qt::ItemIsEnabled) {
            button.state |= QStyle::State_Enabled;
        }
        style->drawControl(QStyle::CE_PushButton, &button, painter, option.widget);
        return;
    }

    if (isCheckColumn(index) && (item.features & QStyleOptionViewItem::HasCheckIndicator)) {
        QStyleOptionViewItem background = item;
        background.features &= ~QStyleOptionViewItem::HasCheckIndicator;
        background.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &background, painter, option.widget);

        QStyleOptionViewItem check = item;
        // A square in the middle of the box's area (a style sheet fills the rect it is given).
        const QRect area = checkRect(item);
        const int side = std::min(area.width(), area.height());
        check.rect = QRect(0, 0, side, side);
        check.rect.moveCenter(area.center());
        check.state &= ~QStyle::State_HasFocus;
        check.state |= item.checkState == Qt::Checked     ? QStyle::State_On
                       : item.checkState == Qt::Unchecked ? QStyle::State_Off
                                                          : QStyle::State_NoChange;
        style->drawPrimitive(QStyle::PE_IndicatorItemViewItemCheck, &check, painter, option.widget);
        return;
    }
    QStyledItemDelegate::paint(painter, item, index);
}

bool ItemDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                               const QModelIndex& index)
{
    if (index.column() == MyTableWidget::kReleaseNotesColumn) {
        switch (event->type()) {
        case QEvent::MouseButtonPress:
            m_pressed = true;
            m_pressedRow = index.row();
            model->setData(index, true, Qt::DisplayRole);
            break;
        case QEvent::MouseMove:
            if (m_pressed && index.row() == m_pressedRow) {
                model->setData(index, true, Qt::DisplayRole);
            }
            break;
        case QEvent::MouseButtonRelease:
            m_pressed = false;
            m_pressedRow = -1;
            model->setData(index, false, Qt::DisplayRole);
            break;
        default:
            break;
        }
        return false;
    }

    if (!isCheckColumn(index)) {
        return QStyledItemDelegate::editorEvent(event, model, option, index);
    }
    const Qt::ItemFlags flags = model->flags(index);
    const QVariant state = index.data(Qt::CheckStateRole);
    if (!(flags & Qt::ItemIsUserCheckable) || !(flags & Qt::ItemIsEnabled) || !state.isValid()) {
        return false;
    }
    QStyleOptionViewItem item = option;
    initStyleOption(&item, index);
    switch (event->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick: {
        // Swallowed inside the box, so that a double click does not toggle twice.
        const auto* mouse = static_cast<QMouseEvent*>(event);
        return mouse->button() == Qt::LeftButton && checkRect(item).contains(mouse->position().toPoint());
    }
    case QEvent::MouseButtonRelease: {
        const auto* mouse = static_cast<QMouseEvent*>(event);
        if (mouse->button() != Qt::LeftButton || !checkRect(item).contains(mouse->position().toPoint())) {
            return false;
        }
        break;
    }
    case QEvent::KeyPress: {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Space && key != Qt::Key_Select) {
            return false;
        }
        break;
    }
    default:
        return false;
    }
    const Qt::CheckState next =
        static_cast<Qt::CheckState>(state.toInt()) == Qt::Checked ? Qt::Unchecked : Qt::Checked;
    return model->setData(index, next, Qt::CheckStateRole);
}
