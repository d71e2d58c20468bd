// Inline text editor of pull-downs, lists and labels. It accepts only the characters of its
// validator; releasing Escape puts back the text it had when it gained the focus, and Escape,
// Return and Enter hand the focus to the parent widget, which ends the edit. GUI thread only.
#pragma once

#include <QLineEdit>
#include <QString>

namespace NS_LXUtilities {

class CustomLineEdit : public QLineEdit
{
    Q_OBJECT

public:
    explicit CustomLineEdit(QWidget* parent = nullptr);

signals:
    void abortEdit();
    // For owners that end editing themselves; this editor does not emit it.
    void focusOutEdit();

protected:
    void keyReleaseEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    // Paste is offered only for clipboard text that this editor's validator accepts as a whole.
    bool clipboardFitsValidator() const;

    QString m_savedText;
};

} // namespace NS_LXUtilities
