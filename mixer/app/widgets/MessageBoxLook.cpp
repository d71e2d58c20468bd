#include "mixer/app/widgets/MessageBoxLook.h"

#include <QApplication>
#include <QEvent>
#include <QMessageBox>
#include <QObject>

namespace NS_LXUtilities {

namespace {

// The colours of the main window and its dialogs: dark grey panels, light text, the accent of the
// views' lit buttons on the default button.
const char* const kLook = "QMessageBox { background-color: #2b2b2b; }"
                          "QMessageBox QLabel { color: #e8e8e8; }"
                          "QMessageBox QPushButton { color: #e8e8e8; background-color: #3c3c3c;"
                          " border: 1px solid #5c5c5c; border-radius: 3px; padding: 4px 14px; min-width: 64px; }"
                          "QMessageBox QPushButton:default { border-color: #3cc8e6; }"
                          "QMessageBox QPushButton:hover { background-color: #474747; }"
                          "QMessageBox QPushButton:pressed { background-color: #1f1f1f; }"
                          "QMessageBox QPushButton:focus { outline: none; }";

class MessageBoxLook : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Polish) {
            if (auto* box = qobject_cast<QMessageBox*>(watched)) {
                applyMessageBoxLook(*box);
            }
        }
        return false;
    }
};

} // namespace

void applyMessageBoxLook(QMessageBox& box)
{
    box.setStyleSheet(QString::fromLatin1(kLook));
    // Every box a fixed-size dialog, as the mixer's own: a box sizes itself to its text and tells
    // the window manager a smallest and largest size alike, which takes maximising and resizing off
    // its frame.
    const Qt::WindowFlags flags = box.windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (flags != box.windowFlags()) {
        box.setWindowFlags(flags);
    }
}

void giveMessageBoxesTheApplicationLook(QApplication& application)
{
    application.installEventFilter(new MessageBoxLook(&application));
}

} // namespace NS_LXUtilities
