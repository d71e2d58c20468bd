// Pieces the scene store and import dialogs are made of: the frameless dialog dragged by its top
// strip, the scene list and the editable name field.
#pragma once

#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QColor>
#include <QDialog>
#include <QPixmap>
#include <QPoint>
#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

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

// The list box of the scene dialogs: a menu box living as a plain child. A press selects an entry
// (no activation), the arrow and page keys move the selection, Tab never takes the focus away.
// GUI thread only.
class SceneListBox : public MenuBox
{
    Q_OBJECT

public:
    static constexpr int kItemPitch = 16;

    // Twenty entries, one per scene, drawn from the item image (two or three rows of 15 pixels).
    SceneListBox(QWidget* parent, const QRect& geometry, const QString& itemImage, int itemCount = 20);

    void setItemText(int index, const QString& text);
    // The entry's own text colours (unset: the list's).
    void setItemColors(int index, const QColor& text, const QColor& highlightText);
    virtual void selectItem(int index);

protected:
    void paintItems(QPainter* painter) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
};

// A text label whose text can be edited in place (double click or beginEdit): a line editor covers
// it, with everything selected, and takes at most maxLength characters. Escape in the editor puts
// back the text it started with. GUI thread only.
class SceneNameField : public QWidget
{
    Q_OBJECT

public:
    SceneNameField(QWidget* parent, const QRect& geometry);

    QString text() const { return m_text; }
    void setText(const QString& text);
    void beginEdit();
    bool isEditing() const { return !m_editor.isNull(); }
    NS_LXUtilities::CustomLineEdit* editor() const { return m_editor; }

    int maxLength = 16;
    QColor textColor{16, 155, 190};
    QColor backgroundColor{Qt::black};

public slots:
    void slotEditingFinished();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;

private:
    QString m_text;
    QPointer<NS_LXUtilities::CustomLineEdit> m_editor;
};
