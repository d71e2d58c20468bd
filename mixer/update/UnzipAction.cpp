#include "mixer/update/UnzipAction.h"

#include "mixer/update/Decompress.h"
#include "mixer/update/DecompressThread.h"
#include "mixer/update/FirmUpdater.h"
#include "mixer/update/ToolsUpdater.h"
#include "mixer/update/UpdateProgressDialog.h"
#include "mixer/update/UpdateUi.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QTimer>

UnzipAction::UnzipAction(QWidget* parent, const QList<DownloadedPackage*>* packages,
                         QList<UpdateAction*>* actions)
    : UpdateAction(parent), m_packages(packages), m_actions(actions),
      m_progress(std::make_unique<UpdateProgressDialog>(tr("Extracting..."), tr("Cancel"), parent))
{
    m_progress->setWindowModality(Qt::ApplicationModal);
    m_progress->setProgressMaximum(1);
    m_progress->show();
    m_progress->repaint();
    connect(m_progress.get(), &QProgressDialog::canceled, this, &UnzipAction::canceled);
}

UnzipAction::~UnzipAction()
{
    // Threads still running (the chain torn down early) stop after their current block.
    for (DecompressThread* thread : std::as_const(m_threads)) {
        thread->disconnect(this);
        thread->decompress()->cancel();
        thread->wait();
        delete thread;
    }
}

QStringList UnzipAction::installerSuffixes()
{
    return {QStringLiteral("run"), QStringLiteral("sh"), QStringLiteral("appimage")};
}

void UnzipAction::run()
{
    m_progress->setProgressValue(0);
    m_progress->setProgressMaximum(0);
    for (const DownloadedPackage* package : *m_packages) {
        if (QFileInfo(package->path).suffix().compare(QLatin1String("zip"), Qt::CaseInsensitive) != 0) {
            noteNothingToStart(*package, QString());
            continue;
        }
        auto* thread = new DecompressThread(package->path);
        m_threads.append(thread);
        connect(thread, &QThread::finished, this, &UnzipAction::unzipFinished);
        connect(thread, &DecompressThread::progress, this, &UnzipAction::unzipProgress);
        thread->start(QThread::InheritPriority);
    }
    // Nothing to extract: the chain goes on at once.
    if (m_threads.isEmpty()) {
        m_progress->hide();
        QTimer::singleShot(0, this, [this] { end(true); });
    }
}

const DownloadedPackage* UnzipAction::packageOf(const QString& archivePath) const
{
    for (const DownloadedPackage* package : *m_packages) {
        if (package->path == archivePath) {
            return package;
        }
    }
    return nullptr;
}

void UnzipAction::noteNothingToStart(const DownloadedPackage& package, const QString& extractedTo)
{
    const QString name =
        package.flags.name.isEmpty() ? QFileInfo(package.path).fileName() : package.flags.name;
    const QString path = QDir::toNativeSeparators(package.path);
    m_nothingStarted.append(
        extractedTo.isEmpty()
            ? tr("%1 was downloaded to %2.\nIt is not a package that can be installed here, so nothing "
                 "was started.")
                  .arg(name, path)
            : tr("%1 was downloaded to %2 and extracted to %3.\nIt holds no installer that can be "
                 "started here, so nothing was started.")
                  .arg(name, path, QDir::toNativeSeparators(QDir::cleanPath(extractedTo))));
}

void UnzipAction::end(bool ok)
{
    if (ok && !m_nothingStarted.isEmpty()) {
        QPointer<UnzipAction> alive(this);
        UpdateUi::information(parentWidget(), m_nothingStarted.join(QStringLiteral("\n\n")));
        if (!alive) {
            return;
        }
    }
    emit finished(ok);
}

void UnzipAction::unzipProgress(int unzipped, int total)
{
    auto* thread = qobject_cast<DecompressThread*>(sender());
    if (!m_progress || thread == nullptr) {
        return;
    }
    const auto known = m_extracted.find(thread);
    if (known == m_extracted.end()) {
        m_extracted.insert(thread, unzipped);
        if (total > 0) {
            m_progress->addToMaximum(total);
        }
        m_progress->addToValue(unzipped);
        return;
    }
    m_progress->addToValue(unzipped - known.value());
    known.value() = unzipped;
}

void UnzipAction::canceled()
{
    m_canceled = true;
    for (DecompressThread* thread : std::as_const(m_threads)) {
        thread->decompress()->cancel();
    }
}

QString UnzipAction::findInstaller(const QStringList& files)
{
    const QStringList suffixes = installerSuffixes();
    QString best;
    for (const QString& file : files) {
        if (!suffixes.contains(QFileInfo(file).suffix(), Qt::CaseInsensitive)) {
            continue;
        }
        if (best.isEmpty() || file.size() < best.size()) {
            best = file;
        }
    }
    return best;
}

void UnzipAction::unzipFinished()
{
    auto* thread = qobject_cast<DecompressThread*>(sender());
    if (thread == nullptr || !m_threads.contains(thread)) {
        return;
    }
    m_threads.removeOne(thread);
    m_extracted.remove(thread);
    thread->deleteLater();

    const bool threadCanceled = thread->decompress()->isCanceled();
    // An archive that held nothing to write is not an error: it only brings no installer.
    if (!threadCanceled && thread->extractedFiles().isEmpty() && !thread->errorText().isEmpty()) {
        for (DecompressThread* other : std::as_const(m_threads)) {
            other->decompress()->cancel();
        }
        QPointer<UnzipAction> alive(this);
        UpdateUi::critical(parentWidget(), thread->errorText());
        if (!alive) {
            return;
        }
    }

    // After a cancel nothing more joins the chain.
    const QString installer = m_canceled ? QString() : findInstaller(thread->extractedFiles());
    if (const DownloadedPackage* package = packageOf(thread->archivePath())) {
        if (!installer.isEmpty()) {
            insertLauncher(*package, installer, thread->targetFolder());
        } else if (!m_canceled && !threadCanceled && thread->errorText().isEmpty()) {
            // Extracted whole, yet nothing to start: the person learns where it is.
            const QString folder = thread->targetFolder();
            noteNothingToStart(*package, QFileInfo(folder).isDir() ? folder : QString());
        }
    }

    if (m_threads.isEmpty()) {
        m_progress->hide();
        end(!threadCanceled && !m_canceled);
    }
}

void UnzipAction::insertLauncher(const DownloadedPackage& package, const QString& installer,
                                 const QString& extractedFolder)
{
    Launcher* launcher = nullptr;
    if (package.flags.isFirmware) {
        launcher = new FirmUpdater(parentWidget(), installer, package.flags.groups);
    } else {
        launcher = new ToolsUpdater(parentWidget(), installer, package.flags.groups, package.flags.name);
    }
    launcher->setExtractedFolder(extractedFolder);
    qsizetype position = -1;
    for (qsizetype i = 0; i < m_actions->size(); ++i) {
        const auto* other = qobject_cast<const Launcher*>(m_actions->at(i));
        if (other == nullptr) {
            continue;
        }
        for (auto group = other->groups().cbegin(); group != other->groups().cend(); ++group) {
            if (package.flags.groups.contains(group.key())) {
                if (group.value() > package.flags.groups.value(group.key())) {
                    position = i;
                }
                break;
            }
        }
    }
    if (position < 0) {
        m_actions->append(launcher);
    } else {
        m_actions->insert(position, launcher);
    }
}
