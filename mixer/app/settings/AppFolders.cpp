#include "mixer/app/settings/AppFolders.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace {

// A folder reported by the desktop counts only when it is absolute.
QString standardFolder(QStandardPaths::StandardLocation location)
{
    const QString folder = QStandardPaths::writableLocation(location);
    return !folder.isEmpty() && QDir::isAbsolutePath(folder) ? folder : QString();
}

} // namespace

QString dataFolderPath()
{
    QString appData = standardFolder(QStandardPaths::GenericDataLocation);
    if (appData.isEmpty()) {
        appData = QDir::homePath() + QStringLiteral("/Application Data");
    }
    const QString path =
        appData + QStringLiteral("/%1/").arg(QStringLiteral("Zelvane")) + QStringLiteral("LX Editor");
    makePath(path);
    return path;
}

QString documentsFolderPath()
{
    // Only a folder that is there: a file dialog started in a missing one offers its name as the
    // file's.
    const QString documents = standardFolder(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QFileInfo(documents).isDir() ? documents : QDir::homePath();
}

bool makePath(const QString& path)
{
    const QString clean = QDir::cleanPath(path);
    if (QFileInfo(clean).isDir()) {
        return true;
    }
    // Every prefix that ends just before a "/", failures ignored; the full path decides.
    for (qsizetype slash = clean.indexOf(QLatin1Char('/'), 1); slash > 0;
         slash = clean.indexOf(QLatin1Char('/'), slash + 1)) {
        QDir().mkdir(clean.left(slash));
    }
    return QDir().mkdir(clean);
}
