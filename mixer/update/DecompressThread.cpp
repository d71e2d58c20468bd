#include "mixer/update/DecompressThread.h"

#include "mixer/update/Decompress.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

DecompressThread::DecompressThread(const QString& archivePath)
    : m_decompress(std::make_unique<Decompress>()), m_archivePath(archivePath)
{
    connect(m_decompress.get(), &Decompress::progress, this, &DecompressThread::unzipProgress);
}

DecompressThread::~DecompressThread()
{
    m_decompress->cancel();
    wait();
    m_done.load(std::memory_order_acquire);
}

QStringList DecompressThread::extractedFiles() const
{
    return m_done.load(std::memory_order_acquire) ? m_extractedFiles : QStringList();
}

QString DecompressThread::errorText() const
{
    return m_done.load(std::memory_order_acquire) ? m_errorText : QString();
}

QString DecompressThread::targetFolder() const
{
    return m_done.load(std::memory_order_acquire) ? m_target : QString();
}

void DecompressThread::removeExtracted(const QString& folder)
{
    if (!folder.isEmpty()) {
        QDir(folder).removeRecursively();
    }
}

void DecompressThread::unzipProgress(int unzipped, int total)
{
    emit progress(unzipped, total);
}

void DecompressThread::run()
{
    struct Done
    {
        std::atomic<bool>& flag;
        ~Done() { flag.store(true, std::memory_order_release); }
    } done{m_done};
    const QFileInfo archive(m_archivePath);
    const QString base = archive.absolutePath() + QLatin1Char('/') + archive.completeBaseName();
    // The first free name; mkdir decides, so a folder that appears meanwhile is never shared.
    QString folder;
    for (int n = 0; n < 100000; ++n) {
        const QString candidate = n == 0 ? base : base + QString::number(n);
        if (::mkdir(QFile::encodeName(candidate).constData(), 0755) == 0) {
            folder = candidate;
            break;
        }
        if (errno != EEXIST) {
            break;
        }
    }
    if (folder.isEmpty()) {
        m_errorText = Decompress::tr("Could not create directory.");
        return;
    }
    m_target = folder + QLatin1Char('/');
    if (!m_decompress->extract(m_archivePath, m_target, m_extractedFiles)) {
        m_errorText = m_decompress->errorText();
        // The folder is new and ours: a failed or canceled extraction leaves nothing half done.
        removeExtracted(folder);
        m_target.clear();
    }
}
