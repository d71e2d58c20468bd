#include "mixer/update/UpdateSettings.h"

#include "mixer/app/settings/MySettings.h"

#include <QSettings>

namespace UpdateSettings {

namespace {

QSettings editorSettings()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Zelvane"),
                     QStringLiteral("LX Editor"));
}

constexpr qsizetype kPublicKeyBytes = 32;

} // namespace

QString defaultListUrl()
{
    return QStringLiteral("https://update.zelvane.com/shared/xml/LX62.xml");
}

QString listUrl()
{
    const QString configured = editorSettings().value(QStringLiteral("updateURL62")).toString();
    return configured.isEmpty() ? defaultListUrl() : configured;
}

QString defaultPublicKeyText()
{
    return QStringLiteral("b45985c2b905a804d341cb7d47671f3b482e851f1b4423fd40cf7460b10179f3");
}

QByteArray publicKey()
{
    QString text = editorSettings().value(QStringLiteral("updatePublicKey62")).toString().trimmed();
    if (text.isEmpty()) {
        text = defaultPublicKeyText();
    }
    if (text.size() != kPublicKeyBytes * 2) {
        return QByteArray();
    }
    for (QChar c : text) {
        if (!QStringLiteral("0123456789abcdefABCDEF").contains(c)) {
            return QByteArray();
        }
    }
    return QByteArray::fromHex(text.toLatin1());
}

QString downloadFolder()
{
    return MySettings().value(QStringLiteral("download")).toString();
}

void setDownloadFolder(const QString& folder)
{
    MySettings().setValue(QStringLiteral("download"), folder);
}

} // namespace UpdateSettings
