// Fetches one file over HTTP(S) or anonymous FTP into a folder and reports the written path.
// The data streams into a temporary file beside the target and takes its final name only when
// complete, so a partial download never stands where a complete one would. Downloads that run at
// the same time share one progress dialog whose Cancel stops all of them. GUI thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>
#include <QUrl>

#include <memory>

class FtpClient;
class QNetworkAccessManager;
class QNetworkReply;
class QTemporaryFile;
class QWidget;
class UpdateProgressDialog;

class Downloader : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 60000;

    Downloader(QWidget* parent, bool showProgress);
    ~Downloader() override;

    // Starts the transfer; the result comes through finished().
    void download(const QString& url, const QString& folder);

    // A file that exists is not asked about: the new one gets a numbered name.
    void setAutomaticRenaming(bool on) { m_autoRename = on; }
    // How long a transfer may go without progress (all downloaders; tests shorten it).
    static void setTransferTimeoutMs(int milliseconds);
    static int transferTimeoutMs();

    // The dialog all running downloads share, or null.
    static UpdateProgressDialog* sharedProgressDialog();

    QString remoteFileName() const { return m_remoteName; }

signals:
    // The written file's path, or nothing when the download failed, was refused or canceled.
    void finished(const QStringList& files);

public slots:
    void replyFinished();
    void downloadedProgress(qint64 received, qint64 total);
    void canceled();
    void ftpCommandFinished(int command, bool error);
    void transferTimeout();
    void closeProgress();
    void replyFinished2();

private slots:
    void replyReadyRead();

private:
    // A file that could not be written: which, why (when known) and that nothing was saved.
    static QString notSavedText(const QString& path, const QString& reason);
    void startHttp(const QUrl& url);
    void startFtp(const QUrl& url);
    bool openPartialFile();
    void dropPartialFile();
    QString saveReply();
    QString targetPath();
    QString commit(const QString& path);
    void setRemoteName(const QUrl& url);
    void emitFinished(const QStringList& files);

    QPointer<QWidget> m_parentWidget;
    bool m_showProgress;
    bool m_usesProgress = false;
    QNetworkAccessManager* m_manager;
    QPointer<QNetworkReply> m_reply;
    FtpClient* m_ftp;
    QUrl m_ftpUrl;
    QString m_ftpTarget;
    std::unique_ptr<QTemporaryFile> m_partial;
    qint64 m_listedSize = -1;
    QString m_remoteName;
    QString m_folder;
    bool m_canceled = false;
    bool m_autoRename = false;
    bool m_firstProgress = true;
    qint64 m_received = 0;
    QTimer m_timer;
    int m_redirects = 0;
    QString m_writeError;
    bool m_finished = false;
};
