// Every message box and plain dialog of the program in the application's look: dark like its windows,
// its buttons drawn alike; a message box a fixed-size dialog whose frame a window manager neither
// maximises nor stretches.
#pragma once

class QApplication;
class QDialog;
class QMessageBox;

namespace NS_LXUtilities {

// Gives every message box the application shows from now on the look (whoever makes it: the
// mixer's boxes, the update's, the effect windows'), and every plain dialog (the update dialog,
// its progress, a file chooser) the same dark look. GUI thread only.
void giveDialogsTheApplicationLook(QApplication& application);

// The look given to one box before it is first shown.
void applyMessageBoxLook(QMessageBox& box);

// The look given to one plain dialog; a frameless (drawn) dialog or one with a look of its own
// stays as it is.
void applyDialogLook(QDialog& dialog);

} // namespace NS_LXUtilities
