// Gives every window of the application the X screen's own colormap.
// Qt gives its windows a colormap of their own; tools that capture the whole screen (xwd, import)
// then read each window apart by colormap, and where two such windows overlap (a pop-up over the
// main window) they show black. With the screen's colormap they read the screen as it is.
// GUI thread only.
#pragma once

class QApplication;

namespace NS_LXUtilities {

// Watches the application's windows as they are created; does nothing off X11.
void useScreenColormap(QApplication& application);

} // namespace NS_LXUtilities
