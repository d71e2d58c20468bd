#include "mixer/update/MyTableWidget.h"

#include <QMouseEvent>

MyTableWidget::MyTableWidget(QWidget* parent) : QTableWidget(parent) {}

void MyTableWidget::mousePressEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    if (index.isValid() && index.column() == kReleaseNotesColumn) {
        m_pressedCell = itemFromIndex(index);
        m_pressedIndex = index;
    }
    QTableWidget::mousePressEvent(event);
}

void MyTableWidget::mouseMoveEvent(QMouseEvent* event)
{
    if (m_pressedCell != nullptr && m_pressedIndex.isValid()) {
        if (indexAt(event->position().toPoint()) != QModelIndex(m_pressedIndex)) {
            m_pressedCell->setData(Qt::DisplayRole, 0);
        }
    }
    QTableWidget::mouseMoveEvent(event);
}

void MyTableWidget::mouseReleaseEvent(QMouseEvent* event)
{
    QTableWidget::mouseReleaseEvent(event);
    m_pressedCell = nullptr;
    m_pressedIndex = QPersistentModelIndex();
}
