// Every message box of the program in the application's look: dark like its windows, its buttons
// drawn alike, a fixed-size dialog whose frame a window manager neither maximises nor stretches.
#pragma once

class QApplication;
class QMessageBox;

namespace NS_LXUtilities {

// Gives every message box the application shows from now on the look (whoever makes it: the
// mixer's boxes, the update's, the effect windows'). GUI thread only.
void giveMessageBoxesTheApplicationLook(QApplication& application);

// The look given to one box before it is first shown.
void applyMessageBoxLook(QMessageBox& box);

} // namespace NS_LXUtilities
