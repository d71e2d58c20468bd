#include "mixer/app/settings/MySettings.h"

MySettings::MySettings()
    : QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                QStringLiteral("Panorel LX62"))
{
}
