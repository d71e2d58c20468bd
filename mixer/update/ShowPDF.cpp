#include "mixer/update/ShowPDF.h"

#include "mixer/update/Downloader.h"
#include "mixer/update/UpdateServices.h"

#include <QDir>
#include <QFileInfo>

ShowPDF::ShowPDF(QWidget* parent, const QString& url)
    : DownloadPrg(parent, url, QString(), true, nullptr, QString())
{
    setFolder(QDir::tempPath());
    downloader()->setAutomaticRenaming(true);
}

bool ShowPDF::afterDownload()
{
    if (QFileInfo(downloadedFile()).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0) {
        return false;
    }
    return UpdateServices::current().openDocument(parentWidget(), downloadedFile());
}
