// The update action that downloads the file of one row of the update dialog. GUI thread only.
#pragma once

#include "mixer/update/UpdateAction.h"
#include "mixer/update/UpdateTypes.h"

#include <QPointer>
#include <QStringList>

class Downloader;

class DownloadPrg : public UpdateAction
{
    Q_OBJECT

public:
    // flags may be null for empty flags.
    DownloadPrg(QWidget* parent, const QString& url, const QString& folder, bool install,
                const UpdateFlags* flags, const QString& name);
    ~DownloadPrg() override;

    void run() override;

    bool installFlag() const { return m_install; }
    const UpdateFlags& flags() const { return m_flags; }
    const QString& name() const { return m_name; }
    const QString& url() const { return m_url; }
    const QString& folder() const { return m_folder; }
    // Empty until a download succeeds.
    const QString& downloadedFile() const { return m_downloadedFile; }
    Downloader* downloader() const;

public slots:
    void finish(const QStringList& files);

protected:
    virtual bool afterDownload();
    void setFolder(const QString& folder) { m_folder = folder; }

private:
    QPointer<Downloader> m_downloader;
    QString m_url;
    QString m_folder;
    bool m_install;
    UpdateFlags m_flags;
    QString m_name;
    QString m_downloadedFile;
};
