#include "mixer/update/UpdateServices.h"

#include "mixer/update/UpdateUi.h"

#include "mixer/app/widgets/LXUtilities.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>

namespace {

UpdateServices*& installed()
{
    static UpdateServices* services = nullptr;
    return services;
}

} // namespace

UpdateServices::~UpdateServices()
{
    if (installed() == this) {
        installed() = nullptr;
    }
}

bool UpdateServices::isDeviceConnected()
{
    return true;
}

QString UpdateServices::documentsFolder()
{
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    return !documents.isEmpty() && QDir::isAbsolutePath(documents) ? documents : QDir::homePath();
}

bool UpdateServices::openDocument(QWidget* parent, const QString& path)
{
    if (!path.isEmpty() && QFileInfo(path).isFile() && QDesktopServices::openUrl(QUrl::fromLocalFile(path))) {
        return true;
    }
    QString text = QCoreApplication::translate("UpdateServices", "Failed to load \"%1\" document.").arg(path);
    if (!path.isEmpty() && QFileInfo(path).isFile()) {
        text += QStringLiteral("\n\n") + NS_LXUtilities::documentOpenerAdvice(path);
    }
    UpdateUi::warning(parent, text);
    return false;
}

void UpdateServices::closeApplication()
{
    // The application object closes every top-level window on a close event.
    if (QCoreApplication* application = QCoreApplication::instance()) {
        QCoreApplication::postEvent(application, new QCloseEvent);
    }
}

UpdateServices& UpdateServices::current()
{
    static UpdateServices defaults;
    return installed() != nullptr ? *installed() : defaults;
}

void UpdateServices::setCurrent(UpdateServices* services)
{
    installed() = services;
}
