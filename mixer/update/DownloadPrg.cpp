#include "mixer/update/DownloadPrg.h"

#include "mixer/update/Downloader.h"

DownloadPrg::DownloadPrg(QWidget* parent, const QString& url, const QString& folder, bool install,
                         const UpdateFlags* flags, const QString& name)
    : UpdateAction(parent), m_downloader(new Downloader(parent, true)), m_url(url), m_folder(folder),
      m_install(install), m_flags(flags != nullptr ? *flags : UpdateFlags()), m_name(name)
{
    connect(m_downloader, &Downloader::finished, this, &DownloadPrg::finish);
}

DownloadPrg::~DownloadPrg()
{
    delete m_downloader;
}

Downloader* DownloadPrg::downloader() const
{
    return m_downloader;
}

void DownloadPrg::run()
{
    m_downloader->download(m_url, m_folder);
}

void DownloadPrg::finish(const QStringList& files)
{
    bool result = false;
    if (!files.isEmpty()) {
        m_downloadedFile = files.constFirst();
        result = afterDownload();
    }
    emit finished(result);
}

bool DownloadPrg::afterDownload()
{
    return true;
}
