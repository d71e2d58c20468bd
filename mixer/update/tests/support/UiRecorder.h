// Answers the update's modal boxes and dialogs in place of a person while it lives, and records
// what was shown. By default a message box is answered with Continue, Yes or OK, the update dialog
// with Start and a file dialog with Cancel; a handler can answer anything differently.
#pragma once

#include <QList>
#include <QMessageBox>
#include <QString>
#include <QStringList>

#include <functional>

class QDialog;

namespace lx62::update::testing {

struct ShownBox
{
    QString kind; // the dialog's class name ("QMessageBox", "ConfirmUpdateDlg", ...)
    QString title;
    // What the box says: without the places to break that a run too long for a line is given
    // (zero-width spaces), which depend on the screen and the run's length, not on the message.
    QString text;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    Qt::TextFormat format = Qt::AutoText;
    QStringList buttons;
};

class UiRecorder
{
public:
    // Returns the dialog's result, or -1 to let the default answer it.
    using Handler = std::function<int(QDialog& dialog)>;

    UiRecorder();
    ~UiRecorder();
    UiRecorder(const UiRecorder&) = delete;
    UiRecorder& operator=(const UiRecorder&) = delete;

    void setHandler(Handler handler) { m_handler = std::move(handler); }
    const QList<ShownBox>& shown() const { return m_shown; }
    // The message boxes only.
    QList<ShownBox> boxes() const;
    void clear() { m_shown.clear(); }

    // Clicks the button with the text (or returns false).
    static bool click(QMessageBox& box, const QString& buttonText);

private:
    int answer(QDialog& dialog);

    Handler m_handler;
    QList<ShownBox> m_shown;
};

} // namespace lx62::update::testing
