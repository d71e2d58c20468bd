// The message boxes and modal dialogs of the update check. Every modal run goes through exec(), so
// tests can answer a box or a dialog without a person. GUI thread only.
#pragma once

#include <QMessageBox>
#include <QString>

#include <functional>

class QDialog;
class QWidget;

namespace UpdateUi {

// The title of every box and progress dialog of the update.
QString title();

// Runs the dialog modally; the result is what QDialog::exec() returns. With a hook set, the hook
// gets the ready dialog instead and returns the result. An empty hook restores exec().
using ExecHook = std::function<int(QDialog& dialog)>;
void setExecHook(ExecHook hook);
int exec(QDialog& dialog);

// A box with only an OK button; the text is shown as plain text.
void information(QWidget* parent, const QString& text);
void warning(QWidget* parent, const QString& text);
void critical(QWidget* parent, const QString& text);

// A question box (plain text); the answer is the clicked button, Cancel when the box was closed.
QMessageBox::StandardButton question(QWidget* parent, const QString& text,
                                     QMessageBox::StandardButtons buttons,
                                     QMessageBox::StandardButton defaultButton);

} // namespace UpdateUi
