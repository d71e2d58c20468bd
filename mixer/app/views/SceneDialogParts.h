// Pieces the scene store and import dialogs are made of: the frameless dialog dragged by its top
// strip and the scene list.
#pragma once

#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QRect>
#include <QString>

class ListBox;

// A frameless dialog drawn from a background image and dragged by a strip at its top; deleted
// when closed. GUI thread only.
class SceneDialogFrame : public QDialog
{
    Q_OBJECT

public:
    SceneDialogFrame(QWidget* parent, const QSize& size, const QString& background, const QRect& dragArea);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QPixmap m_background;
    QRect m_dragArea;
    bool m_dragging = false;
    QPoint m_pressPosition; // in the dialog
};

// The scene list of both dialogs: a ListBox of twenty entries, one per scene, 16 pixels apart,
// drawn from the item image in the dialogs' list colours. The entry at markedRow (when in the
// list) is the current scene: dark green, bright green when selected.
constexpr int kSceneItemPitch = 16;
ListBox* makeSceneList(QDialog* dialog, const QRect& geometry, const QString& itemImage, int markedRow = -1);
