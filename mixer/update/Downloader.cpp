#include "mixer/update/Downloader.h"

#include "mixer/update/FtpClient.h"
#include "mixer/update/UpdateProgressDialog.h"
#include "mixer/update/UpdateUi.h"
#include "mixer/update/UpdateUrl.h"
#include "platform/file/ReplacingFile.h"

#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTemporaryFile>
#include <QWidget>

namespace {

int& timeoutMs()
{
    static int value = Downloader::kDefaultTimeoutMs;
    return value;
}

// The dialog every running downloader shares, with the number of downloaders using it.
struct SharedProgress
{
    QPointer<UpdateProgressDialog> dialog;
    int users = 0;
};

SharedProgress& shared()
{
    static SharedProgress instance;
    return instance;
}

QString networkErrorText()
{
    return Downloader::tr("Network error.\nCheck that your computer is correctly connected to the Internet, "
                          "or try again after a while.");
}

QString connectionErrorText()
{
    return Downloader::tr("Internet connection error. Check that your computer is correctly connected to the "
                          "Internet, or try again after a while.");
}

bool isRedirect(const QNetworkReply* reply)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    return status >= 300 && status < 400 &&
           reply->attribute(QNetworkRequest::RedirectionTargetAttribute).isValid();
}

// The name a file from the server is saved under: the last part of the address's path, never a
// folder, a hidden path step or anything longer than a file name may be.
QString localName(const QString& remote)
{
    QString name;
    name.reserve(remote.size());
    for (QChar c : remote) {
        name += c.unicode() < 0x20 || c == QLatin1Char('\\') ? QLatin1Char('_') : c;
    }
    if (name.isEmpty() || name == QLatin1String(".") || name == QLatin1String("..")) {
        name = QStringLiteral("download");
    }
    while (QFile::encodeName(name).size() > 255) {
        name.chop(1);
    }
    return name;
}

} // namespace

Downloader::Downloader(QWidget* parent, bool showProgress)
    : QObject(parent), m_parentWidget(parent), m_showProgress(showProgress),
      m_manager(new QNetworkAccessManager(this)), m_ftp(new FtpClient(this))
{
    connect(m_ftp, &FtpClient::commandFinished, this, &Downloader::ftpCommandFinished);
    connect(m_ftp, &FtpClient::dataTransferProgress, this, &Downloader::downloadedProgress);
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &Downloader::transferTimeout);
}

Downloader::~Downloader()
{
    // The FTP worker may still write into the partial file: stop it first.
    delete m_ftp;
    m_ftp = nullptr;
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->abort();
        delete m_reply;
    }
    closeProgress();
}

void Downloader::setTransferTimeoutMs(int milliseconds)
{
    timeoutMs() = milliseconds;
}

int Downloader::transferTimeoutMs()
{
    return timeoutMs();
}

UpdateProgressDialog* Downloader::sharedProgressDialog()
{
    return shared().dialog;
}

void Downloader::download(const QString& url, const QString& folder)
{
    m_finished = false;
    m_canceled = false;
    m_redirects = 0;
    m_writeError.clear();
    if (url.isEmpty()) {
        QTimer::singleShot(0, this, [this] { emitFinished(QStringList()); });
        return;
    }
    if (m_showProgress && !m_usesProgress) {
        SharedProgress& progress = shared();
        if (!progress.dialog) {
            progress.dialog = new UpdateProgressDialog(tr("Downloading..."), tr("Cancel"), m_parentWidget);
            progress.dialog->setProgressMaximum(1);
            progress.dialog->show();
        }
        ++progress.users;
        m_usesProgress = true;
        connect(progress.dialog, &QProgressDialog::canceled, this, &Downloader::canceled);
    }
    m_folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
    m_firstProgress = true;
    m_received = 0;
    const QUrl address(url);
    if (address.isValid() && address.scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0) {
        startFtp(address);
    } else {
        startHttp(address);
    }
    if (!m_finished) {
        m_timer.start(timeoutMs());
    }
}

void Downloader::startHttp(const QUrl& url)
{
    // Only the network's own schemes: a list must not make the update read local files.
    if (!UpdateUrl::isAllowed(url)) {
        QPointer<Downloader> alive(this);
        UpdateUi::warning(m_parentWidget, networkErrorText());
        if (alive) {
            emitFinished(QStringList());
        }
        return;
    }
    if (!m_partial && !openPartialFile()) {
        return;
    }
    QNetworkRequest request(url);
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    m_reply = m_manager->get(request);
    m_reply->setReadBufferSize(1 << 20);
    connect(m_reply, &QNetworkReply::finished, this, &Downloader::replyFinished);
    connect(m_reply, &QNetworkReply::downloadProgress, this, &Downloader::downloadedProgress);
    connect(m_reply, &QNetworkReply::readyRead, this, &Downloader::replyReadyRead);
}

void Downloader::startFtp(const QUrl& url)
{
    m_ftpUrl = url;
    const QString path = url.path();
    const QString last = path.mid(path.lastIndexOf(QLatin1Char('/')) + 1);
    // Without a file there is nothing to fetch; the time-out ends the download.
    if (last.isEmpty()) {
        m_remoteName.clear();
        return;
    }
    m_remoteName = localName(last);
    m_ftp->login(url);
}

bool Downloader::openPartialFile()
{
    m_partial = std::make_unique<QTemporaryFile>(m_folder + QStringLiteral(".lx62-download-XXXXXX.part"));
    if (m_partial->open()) {
        return true;
    }
    const QString error = notSavedText(m_folder + m_remoteName, m_partial->errorString());
    m_partial.reset();
    m_timer.stop();
    QPointer<Downloader> alive(this);
    UpdateUi::critical(m_parentWidget, error);
    if (alive) {
        emitFinished(QStringList());
    }
    return false;
}

QString Downloader::notSavedText(const QString& path, const QString& reason)
{
    QString text = tr("Failed to write file (%1).").arg(path);
    if (!reason.isEmpty()) {
        text += QLatin1Char('\n') + reason;
    }
    return text + QLatin1Char('\n') + tr("The download was not saved.");
}

void Downloader::dropPartialFile()
{
    // An FTP retrieval may still be writing into the file: it lets go first.
    if (m_ftp != nullptr && m_ftp->currentCommand() != FtpClient::None) {
        m_ftp->abortAndWait();
    }
    m_partial.reset();
}

void Downloader::replyReadyRead()
{
    if (!m_reply || !m_partial || !m_writeError.isEmpty()) {
        return;
    }
    const QByteArray data = m_reply->readAll();
    if (isRedirect(m_reply)) {
        return;
    }
    const qint64 written = m_partial->write(data);
    if (written != data.size()) {
        m_writeError = notSavedText(m_folder + localName(m_reply->url().fileName()),
                                    m_partial->error() != QFileDevice::NoError ? m_partial->errorString()
                                                                               : tr("Disk is full."));
        m_reply->abort();
    }
}

void Downloader::downloadedProgress(qint64 received, qint64 total)
{
    m_timer.stop();
    if (m_canceled || m_finished) {
        return;
    }
    if (m_reply && isRedirect(m_reply)) {
        m_timer.start(timeoutMs());
        return;
    }
    if (UpdateProgressDialog* dialog = shared().dialog; dialog != nullptr && m_usesProgress) {
        if (m_firstProgress && total > 0) {
            dialog->addToMaximum(total);
        }
        dialog->addToValue(received - m_received);
        m_received = received;
        m_firstProgress = false;
    }
    m_timer.start(timeoutMs());
}

void Downloader::canceled()
{
    m_timer.stop();
    m_canceled = true;
    if (m_reply) {
        m_reply->abort();
    } else {
        m_ftp->abort();
        QTimer::singleShot(1, this, &Downloader::replyFinished2);
    }
}

void Downloader::transferTimeout()
{
    m_timer.stop();
    m_canceled = true;
    if (m_reply) {
        m_reply->abort();
    } else {
        m_ftp->abort();
        QTimer::singleShot(1, this, &Downloader::replyFinished2);
    }
    UpdateUi::warning(m_parentWidget, networkErrorText());
}

void Downloader::replyFinished()
{
    m_timer.stop();
    if (!m_reply || sender() != m_reply) {
        return;
    }
    QNetworkReply* reply = m_reply;
    QPointer<Downloader> alive(this);
    if (!m_writeError.isEmpty()) {
        reply->disconnect(this);
        dropPartialFile();
        UpdateUi::critical(m_parentWidget, m_writeError);
        if (alive) {
            QTimer::singleShot(1, this, &Downloader::replyFinished2);
        }
        return;
    }
    if (reply->error() != QNetworkReply::NoError) {
        reply->disconnect(this);
        dropPartialFile();
        if (reply->error() != QNetworkReply::OperationCanceledError) {
            UpdateUi::warning(m_parentWidget, networkErrorText());
        }
        if (alive) {
            QTimer::singleShot(1, this, &Downloader::replyFinished2);
        }
        return;
    }
    if (isRedirect(reply)) {
        const QUrl from = reply->url();
        const QUrl next =
            from.resolved(reply->attribute(QNetworkRequest::RedirectionTargetAttribute).toUrl());
        reply->disconnect(this);
        reply->deleteLater();
        m_reply = nullptr;
        if (++m_redirects > UpdateUrl::kMaxRedirects || !UpdateUrl::isRedirectAllowed(from, next)) {
            dropPartialFile();
            UpdateUi::warning(m_parentWidget, networkErrorText());
            if (alive) {
                emitFinished(QStringList());
            }
            return;
        }
        if (next.scheme().compare(QLatin1String("ftp"), Qt::CaseInsensitive) == 0) {
            dropPartialFile();
            startFtp(next);
        } else {
            m_partial->resize(0);
            m_partial->seek(0);
            startHttp(next);
        }
        if (alive && !m_finished) {
            m_timer.start(timeoutMs());
        }
        return;
    }
    setRemoteName(reply->url());
    const QString path = saveReply();
    if (!alive) {
        return;
    }
    if (m_reply == reply) {
        reply->deleteLater();
        m_reply = nullptr;
    }
    emitFinished(path.isEmpty() ? QStringList() : QStringList{path});
}

void Downloader::replyFinished2()
{
    if (m_reply) {
        m_reply->disconnect(this);
        m_reply->deleteLater();
        m_reply = nullptr;
    }
    dropPartialFile();
    emitFinished(QStringList());
}

void Downloader::setRemoteName(const QUrl& url)
{
    m_remoteName = localName(url.fileName());
}

QString Downloader::saveReply()
{
    if (!m_partial->flush()) {
        const QString error = notSavedText(m_folder + m_remoteName, m_partial->errorString());
        dropPartialFile();
        UpdateUi::critical(m_parentWidget, error);
        return QString();
    }
    QPointer<Downloader> alive(this);
    const QString path = targetPath();
    if (!alive) {
        return QString();
    }
    if (path.isEmpty() || m_canceled) {
        dropPartialFile();
        return QString();
    }
    return commit(path);
}

QString Downloader::targetPath()
{
    const QString candidate = m_folder + m_remoteName;
    const QFileInfo info(candidate);
    if (!info.exists() && !info.isSymLink()) {
        return candidate;
    }
    const QString suffix = info.suffix();
    if (m_autoRename) {
        const QString base = m_folder + info.completeBaseName();
        for (int n = 1; n < 100000; ++n) {
            const QString name =
                base + QString::number(n) + (suffix.isEmpty() ? QString() : QLatin1Char('.') + suffix);
            if (!QFileInfo::exists(name) && !QFileInfo(name).isSymLink()) {
                return name;
            }
        }
        return QString();
    }
    QPointer<Downloader> alive(this);
    if (info.isFile() && info.isWritable()) {
        const QMessageBox::StandardButton answer = UpdateUi::question(
            m_parentWidget, m_remoteName + tr(" already exists.\nDo you want to overwrite it?"),
            QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
        if (!alive) {
            return QString();
        }
        if (m_parentWidget) {
            m_parentWidget->repaint();
        }
        if (UpdateProgressDialog* dialog = shared().dialog) {
            dialog->repaint();
        }
        if (answer == QMessageBox::Yes) {
            // The existing file is replaced when the new one is complete.
            return candidate;
        }
        if (answer != QMessageBox::No) {
            return QString();
        }
    }
    QFileDialog dialog(m_parentWidget);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.selectFile(candidate);
    if (UpdateUi::exec(dialog) != QDialog::Accepted || !alive || dialog.selectedFiles().isEmpty()) {
        return QString();
    }
    QString chosen = dialog.selectedFiles().constFirst();
    if (!suffix.isEmpty() && QFileInfo(chosen).suffix().compare(suffix, Qt::CaseInsensitive) != 0) {
        chosen += QLatin1Char('.') + suffix;
    }
    return chosen;
}

QString Downloader::commit(const QString& path)
{
    // Only what is whole on disk takes the place of an earlier file; on another file system it is
    // copied, and a copy that fails keeps the earlier file.
    const QString partial = m_partial->fileName();
    m_partial->close();
    QString reason = m_partial->error() != QFileDevice::NoError ? m_partial->errorString() : QString();
    if (reason.isEmpty()) {
        const lx62::file::WriteError failed = lx62::file::moveFile(
            QFile::encodeName(partial).toStdString(), QFile::encodeName(path).toStdString(), 0644);
        reason = QString::fromLocal8Bit(failed.text);
    }
    if (reason.isEmpty()) {
        m_partial->setAutoRemove(false);
        m_partial.reset();
        return path;
    }
    dropPartialFile();
    UpdateUi::critical(m_parentWidget, notSavedText(path, reason));
    return QString();
}

void Downloader::ftpCommandFinished(int command, bool error)
{
    m_timer.stop();
    QPointer<Downloader> alive(this);
    if (error) {
        dropPartialFile();
        if (m_canceled) {
            return;
        }
        // The disk, not the network: said as for any file that could not be written.
        if (m_ftp->fileWriteFailed()) {
            UpdateUi::critical(m_parentWidget, notSavedText(m_ftpTarget, QString()));
            if (alive) {
                emitFinished(QStringList());
            }
            return;
        }
        QString message = m_ftp->errorString();
        if (m_ftp->hostNotFound()) {
            message = connectionErrorText();
        }
        if (message.isEmpty()) {
            message = networkErrorText();
        }
        UpdateUi::warning(m_parentWidget, message);
        if (alive) {
            emitFinished(QStringList());
        }
        return;
    }
    if (m_canceled) {
        dropPartialFile();
        return;
    }
    if (command == FtpClient::Login) {
        m_listedSize = m_ftp->listedSize();
        if (UpdateProgressDialog* dialog = shared().dialog;
            dialog != nullptr && m_usesProgress && m_listedSize > 0 && m_firstProgress) {
            dialog->addToMaximum(m_listedSize);
            m_firstProgress = false;
        }
        const QString path = targetPath();
        if (!alive || m_canceled) {
            return;
        }
        if (path.isEmpty()) {
            emitFinished(QStringList());
            return;
        }
        m_ftpTarget = path;
        const QString folder = QFileInfo(path).absolutePath();
        m_folder = folder.endsWith(QLatin1Char('/')) ? folder : folder + QLatin1Char('/');
        if (!openPartialFile()) {
            return;
        }
        m_ftp->get(m_ftpUrl, m_partial.get());
        m_timer.start(timeoutMs());
        return;
    }
    if (command == FtpClient::Get) {
        if (!m_partial || !m_partial->flush()) {
            const QString error = notSavedText(m_ftpTarget, m_partial ? m_partial->errorString() : QString());
            dropPartialFile();
            UpdateUi::critical(m_parentWidget, error);
            if (alive) {
                emitFinished(QStringList());
            }
            return;
        }
        const QString path = commit(m_ftpTarget);
        if (alive) {
            emitFinished(path.isEmpty() ? QStringList() : QStringList{path});
        }
        return;
    }
    m_timer.start(timeoutMs());
}

void Downloader::closeProgress()
{
    SharedProgress& progress = shared();
    if (!m_usesProgress) {
        return;
    }
    m_usesProgress = false;
    if (!progress.dialog || progress.users <= 0) {
        return;
    }
    disconnect(progress.dialog, &QProgressDialog::canceled, this, &Downloader::canceled);
    if (--progress.users == 0) {
        progress.dialog->hide();
        progress.dialog->setProgressValue(0);
        delete progress.dialog;
    }
}

void Downloader::emitFinished(const QStringList& files)
{
    if (m_finished) {
        return;
    }
    m_finished = true;
    m_timer.stop();
    emit finished(files);
}
