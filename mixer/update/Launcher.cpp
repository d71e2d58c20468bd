#include "mixer/update/Launcher.h"

#include "mixer/update/DecompressThread.h"
#include "mixer/update/UpdateSettings.h"
#include "mixer/update/UpdateUi.h"

#include <QFile>
#include <QFileInfo>
#include <QPushButton>
#include <QThread>

#include <memory>
#include <sys/stat.h>

Launcher::Launcher(QWidget* parent, const QString& path, const QMap<int, int>& groups)
    : UpdateAction(parent), m_path(path), m_groups(groups)
{
}

Launcher::~Launcher() = default;

bool Launcher::confirm(const QString& richText)
{
    QMessageBox box(QMessageBox::NoIcon, UpdateUi::title(), richText, QMessageBox::NoButton, parentWidget());
    box.setTextFormat(Qt::RichText);
    QPushButton* go = box.addButton(tr("Continue"), QMessageBox::AcceptRole);
    box.addButton(tr("Cancel"), QMessageBox::RejectRole);
    QPointer<Launcher> alive(this);
    UpdateUi::exec(box);
    if (!alive) {
        return false;
    }
    if (box.clickedButton() == go) {
        return true;
    }
    emit finished(false);
    return false;
}

Launcher::Identity Launcher::identityOf(const QString& path)
{
    Identity identity;
    struct stat info
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &info) == 0) {
        identity.device = info.st_dev;
        identity.inode = info.st_ino;
        identity.size = info.st_size;
        identity.modified = qint64(info.st_mtim.tv_sec) * 1000000000 + info.st_mtim.tv_nsec;
    }
    return identity;
}

void Launcher::run()
{
    const QString path = m_path;
    const QString extracted = m_extractedFolder;
    const QByteArray key = UpdateSettings::publicKey();
    auto result = std::make_shared<SignatureCheck::Result>(SignatureCheck::Result::Unreadable);
    auto identity = std::make_shared<Identity>();
    QThread* worker = QThread::create([path, extracted, key, result, identity] {
        const Identity before = identityOf(path);
        *result = SignatureCheck::verifyFile(path, key);
        // A file that changed while it was read is not the one that was checked.
        *identity = identityOf(path);
        if (!(before == *identity)) {
            *result = SignatureCheck::Result::BadSignature;
        }
        if (*result != SignatureCheck::Result::Valid) {
            DecompressThread::removeExtracted(extracted);
        }
    });
    connect(worker, &QThread::finished, worker, &QObject::deleteLater);
    connect(worker, &QThread::finished, this, [this, result, identity] {
        if (*result != SignatureCheck::Result::Valid) {
            QPointer<Launcher> alive(this);
            tellRefused();
            if (alive) {
                emit finished(false);
            }
            return;
        }
        m_verified = *identity;
        if (confirm(confirmation())) {
            startVerified();
        }
    });
    worker->start();
}

bool Launcher::prepareExecutable()
{
    if (!(identityOf(m_path) == m_verified) || m_verified.size < 0) {
        return false;
    }
    return ::chmod(QFile::encodeName(m_path).constData(), 0755) == 0;
}

void Launcher::tellRefused()
{
    UpdateUi::critical(parentWidget(),
                       tr("The signature of %1 could not be verified, so it was not started.\n"
                          "Download the update again.")
                           .arg(QFileInfo(m_path).fileName()));
}

void Launcher::tellStartFailed(const QString& error)
{
    UpdateUi::critical(parentWidget(),
                       tr("%1 could not be started (%2).").arg(QFileInfo(m_path).fileName(), error));
}
