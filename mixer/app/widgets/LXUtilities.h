// Small services that many windows of the mixer application share.
#pragma once

#include <QFont>
#include <QString>

#include <functional>

class QUrl;
class QWidget;

namespace NS_LXUtilities {

// Shift, Control and Alt as held now, in Qt's flag values (Qt::ShiftModifier, Qt::ControlModifier,
// Qt::AltModifier); no other flag is ever set. Meant for the GUI thread.
int keyboardModifiers();

// Where keyboardModifiers reads the keys; tests replace it to hold keys that the offscreen platform
// cannot. An empty reader restores the physical state. GUI thread only.
using ModifierReader = std::function<int()>;
void setModifierReader(ModifierReader reader);

// True when the driver setting shared with the editor ("Zelvane" / "LX Editor", "useDriver",
// default 1) reads as 0: the device link is off.
bool isDriverSettingOff();

// True when an application object exists and the caller runs on its thread. Any thread.
bool isGuiThread();

// A font whose size does not follow the screen: pointSize * 96 / the reference's logical DPI,
// without antialiasing.
QFont scaledFont(QWidget* reference, const QString& family, int pointSize);

// Opens an existing file with the desktop's handler for its type; false when the file does not
// exist or no handler could be started.
bool openFile(const QString& path, QWidget* parent);

// What opening an existing document the desktop could not open needs (a viewer for its type and
// the desktop's opener xdg-open, said to be missing when it is not on PATH) and where the file is.
QString documentOpenerAdvice(const QString& path);

// openFile, or the "Failed to load" warning naming the path and false (also for a null path); for
// a file that is there, the warning adds documentOpenerAdvice.
bool openDocument(QWidget* parent, const QString& path);

// Opens fileName from the folder of the running program, or warns and answers false.
bool openModuleDocument(QWidget* parent, const QString& fileName, const QString& moduleName);

// How openFile hands a file to the desktop; tests replace it so that nothing is really opened.
// An empty opener restores the desktop's handler. GUI thread only.
using DocumentOpener = std::function<bool(const QUrl& url)>;
void setDocumentOpener(DocumentOpener opener);

} // namespace NS_LXUtilities
