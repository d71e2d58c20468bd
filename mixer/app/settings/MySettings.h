// The application's own per-user settings store ("Zelvane" / "Panorel LX62", Qt's native format).
// Made on the stack where needed; nothing keeps one.
#pragma once

#include <QSettings>

// GUI thread only.
class MySettings : public QSettings
{
    Q_OBJECT

public:
    MySettings();
};
