#include "mixer/app/shell/SceneNameChannel.h"

#include <QStandardPaths>

QString sceneNameServerName()
{
    // The runtime folder belongs to the user alone (mode 0700), so no other user reaches the socket.
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    const QString name = QString::fromLatin1(kSceneNameChannel);
    return folder.isEmpty() ? name : folder + QLatin1Char('/') + name;
}
