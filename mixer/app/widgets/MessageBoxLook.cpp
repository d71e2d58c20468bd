#include "mixer/app/widgets/MessageBoxLook.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QEvent>
#include <QIcon>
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

// The same look for the program's plain dialogs (the update's, the file choosers): they would
// otherwise come up in the light system style beside the dark windows.
const char* const kDialogLook =
    "QDialog { background-color: #2b2b2b; color: #e8e8e8; }"
    "QDialog QLabel, QDialog QCheckBox { color: #e8e8e8; }"
    "QDialog QPushButton, QDialog QToolButton { color: #e8e8e8; background-color: #3c3c3c;"
    " border: 1px solid #5c5c5c; border-radius: 3px; padding: 4px 14px; min-width: 64px; }"
    "QDialog QToolButton { padding: 2px; min-width: 0px; }"
    "QDialog QPushButton:default { border-color: #3cc8e6; }"
    "QDialog QPushButton:hover, QDialog QToolButton:hover { background-color: #474747; }"
    "QDialog QPushButton:pressed, QDialog QToolButton:pressed { background-color: #1f1f1f; }"
    "QDialog QPushButton:disabled { color: #7a7a7a; }"
    "QDialog QLineEdit, QDialog QComboBox { color: #e8e8e8; background-color: #1a1a1a;"
    " border: 1px solid #5c5c5c; selection-background-color: #109bbe; }"
    "QDialog QAbstractItemView { color: #e8e8e8; background-color: #1e1e1e; gridline-color: #3a3a3a;"
    " border: 1px solid #5c5c5c; selection-background-color: #109bbe; }"
    // A check box of a list is drawn by the style sheet too: an outline on the dark cells, filled
    // with the accent when checked, dim when it cannot be changed.
    "QDialog QAbstractItemView::indicator { width: 11px; height: 11px; border: 1px solid #a0a0a0;"
    " border-radius: 2px; background-color: #1a1a1a; }"
    "QDialog QAbstractItemView::indicator:checked { background-color: #3cc8e6; border-color: #c8f4fc; }"
    "QDialog QAbstractItemView::indicator:disabled { border-color: #505050; background-color: #262626; }"
    "QDialog QHeaderView::section { color: #cccccc; background-color: #333333; border: none;"
    " border-right: 1px solid #2b2b2b; padding: 3px; }"
    "QDialog QTableCornerButton::section { background-color: #333333; border: none; }"
    "QDialog QProgressBar { color: #e8e8e8; background-color: #1a1a1a; border: 1px solid #5c5c5c;"
    " text-align: center; }"
    "QDialog QProgressBar::chunk { background-color: #109bbe; }"
    "QDialog QScrollBar:vertical { background-color: #1e1e1e; width: 12px; margin: 0px; }"
    "QDialog QScrollBar:horizontal { background-color: #1e1e1e; height: 12px; margin: 0px; }"
    "QDialog QScrollBar::handle { background-color: #5c5c5c; border-radius: 3px; min-height: 20px;"
    " min-width: 20px; }"
    "QDialog QScrollBar::add-line, QDialog QScrollBar::sub-line { width: 0px; height: 0px; }"
    "QDialog QScrollBar::add-page, QDialog QScrollBar::sub-page { background: none; }";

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
            } else if (auto* dialog = qobject_cast<QDialog*>(watched)) {
                applyDialogLook(*dialog);
            }
        }
        return false;
    }
};

// The widget kit puts its stock pictures on the buttons of a box (balls on Yes and No, a cross
// on Cancel) where the desktop asks for them; the program draws its own look and shows words only.
void dropStockIcons(QWidget& dialog)
{
    for (QDialogButtonBox* buttons : dialog.findChildren<QDialogButtonBox*>()) {
        for (QAbstractButton* button : buttons->buttons()) {
            button->setIcon(QIcon());
        }
    }
}

} // namespace

void applyMessageBoxLook(QMessageBox& box)
{
    box.setStyleSheet(QString::fromLatin1(kLook));
    dropStockIcons(box);
    // Every box a fixed-size dialog, as the mixer's own: a box sizes itself to its text and tells
    // the window manager a smallest and largest size alike, which takes maximising and resizing off
    // its frame.
    const Qt::WindowFlags flags = box.windowFlags() | Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint;
    if (flags != box.windowFlags()) {
        box.setWindowFlags(flags);
    }
}

void applyDialogLook(QDialog& dialog)
{
    // The mixer's own dialogs draw themselves from their images (frameless); a dialog that chose
    // its own look keeps it.
    if (!dialog.isWindow() || dialog.windowFlags().testFlag(Qt::FramelessWindowHint) ||
        !dialog.styleSheet().isEmpty()) {
        return;
    }
    dialog.setStyleSheet(QString::fromLatin1(kDialogLook));
    dropStockIcons(dialog);
}

void giveDialogsTheApplicationLook(QApplication& application)
{
    application.installEventFilter(new MessageBoxLook(&application));
}

} // namespace NS_LXUtilities
