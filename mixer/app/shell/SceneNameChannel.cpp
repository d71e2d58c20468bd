#include "mixer/app/shell/SceneNameChannel.h"

#include "platform/runtime/PrivateFolder.h"

QString instanceFolder(QString& error)
{
    std::string reason;
    const std::string folder = lx62::runtime::makePrivateFolder(reason);
    error = QString::fromStdString(reason);
    return QString::fromStdString(folder);
}

QString sceneNameServerName()
{
    return QString::fromStdString(lx62::runtime::privateFolderPath()) + QLatin1Char('/') +
           QString::fromLatin1(kSceneNameChannel);
}
