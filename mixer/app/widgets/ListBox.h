// The scene lists of the store and import dialogs: a menu box living in its dialog. A press selects
// (the current entry again emits nothing), a double-click edits an entry's text in place, and the
// Tab key does not take the focus away.
#pragma once

#include "mixer/app/widgets/CustomLineEdit.h"
#include "mixer/app/widgets/MenuBox.h"

#include <QColor>
#include <QPointer>

class QDialog;

// GUI thread only.
class ListBox : public MenuBox
{
    Q_OBJECT

public:
    explicit ListBox(QDialog* parent);
    ~ListBox() override;

    // Entries outside the list are ignored.
    void setItemText(int index, const QString& text);
    NS_LXUtilities::CustomLineEdit* editor() const { return m_editor; }

    bool editable = false;
    int maxTextLength = 16;
    QColor editorBackgroundColor;
    QColor editorTextColor;

public slots:
    void slotEditingFinished();

protected:
    virtual void editItem(int index);
    virtual void selectItem(int index);
    virtual void commitEdit();

    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void paintItems(QPainter* painter) override;

private:
    QPointer<NS_LXUtilities::CustomLineEdit> m_editor;
    int m_editIndex = -1;
};
