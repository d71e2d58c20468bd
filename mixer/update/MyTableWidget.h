// The table of the update dialog: remembers the pressed release-notes cell so that its button
// springs back when the mouse leaves it. GUI thread only.
#pragma once

#include <QPersistentModelIndex>
#include <QPointer>
#include <QTableWidget>

class MyTableWidget : public QTableWidget
{
    Q_OBJECT

public:
    static constexpr int kReleaseNotesColumn = 4;

    explicit MyTableWidget(QWidget* parent = nullptr);

    QTableWidgetItem* pressedCell() const { return m_pressedCell; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QTableWidgetItem* m_pressedCell = nullptr;
    QPersistentModelIndex m_pressedIndex;
};
