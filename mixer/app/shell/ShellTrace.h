// One-line reports of the shell's state changes on standard output ("mask blank", "acquired", ...),
// written only when LX62_TRACE_SHELL is set: integration tests and people watching a run follow the
// device connection with them. Nothing is written otherwise.
#pragma once

#include <QString>

class QApplication;

// GUI thread only.
class ShellTrace
{
public:
    static bool enabled();
    static void line(const QString& text);
    // Reports every message box as it comes up ("box <text>", then "box says <advice>" when it
    // gives advice), wherever in the program it is raised.
    static void watchMessageBoxes(QApplication& application);
};
