#include "mixer/update/Decompress.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <minizip/unzip.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr int kBlockSize = 8192;
constexpr int kNameBuffer = 512;

QMutex& limitsLock()
{
    static QMutex lock;
    return lock;
}

Decompress::Limits& currentLimits()
{
    static Decompress::Limits limits;
    return limits;
}

QString errnoText(int error)
{
    return QString::fromLocal8Bit(std::strerror(error));
}

// A link in any archive that records Unix modes (the upper half of the external attributes).
bool isLinkEntry(const unz_file_info64& info)
{
    const unsigned long mode = info.external_fa >> 16;
    return (mode & 0170000) == 0120000;
}

struct ArchiveCloser
{
    unzFile file;
    ~ArchiveCloser()
    {
        if (file != nullptr) {
            unzClose(file);
        }
    }
};

struct FdCloser
{
    int fd;
    ~FdCloser()
    {
        if (fd >= 0) {
            ::close(fd);
        }
    }
};

bool writeAll(int fd, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t written = ::write(fd, data, static_cast<size_t>(size));
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        data += written;
        size -= written;
    }
    return true;
}

// minizip cannot open an archive without entries, which is nothing but its end record.
bool isEmptyArchive(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() < 22 || file.size() > 22 + 0xffff) {
        return false;
    }
    const QByteArray data = file.readAll();
    auto word = [&data](int at) { return quint16(uchar(data[at])) | quint16(uchar(data[at + 1])) << 8; };
    return data.startsWith(QByteArrayLiteral("PK\x05\x06")) && word(8) == 0 && word(10) == 0 &&
           qsizetype(22) + word(20) == data.size();
}

bool namesTarget(const QString& raw)
{
    QString path = raw;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || !path.endsWith(QLatin1Char('/'))) {
        return false;
    }
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part != QLatin1String(".")) {
            return false;
        }
    }
    return true;
}

} // namespace

QString safeEntryName(const QString& name)
{
    QString path = name;
    path.replace(QLatin1Char('\\'), QLatin1Char('/'));
    if (path.isEmpty() || path.startsWith(QLatin1Char('/')) || path.contains(QChar(0))) {
        return QString();
    }
    // "C:" and the like are absolute where the archive was made.
    if (path.size() >= 2 && path[1] == QLatin1Char(':')) {
        return QString();
    }
    const bool folder = path.endsWith(QLatin1Char('/'));
    QStringList parts;
    for (const QString& part : path.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (part == QLatin1String("..")) {
            return QString();
        }
        if (part != QLatin1String(".")) {
            parts << part;
        }
    }
    if (parts.isEmpty()) {
        return QString();
    }
    return parts.join(QLatin1Char('/')) + (folder ? QStringLiteral("/") : QString());
}

Decompress::Decompress() = default;

void Decompress::setLimits(const Limits& limits)
{
    QMutexLocker locker(&limitsLock());
    currentLimits() = limits;
}

Decompress::Limits Decompress::limits()
{
    QMutexLocker locker(&limitsLock());
    return currentLimits();
}

bool Decompress::makePath(const QString& target, const QString& entryName)
{
    qsizetype slash = entryName.indexOf(QLatin1Char('/'));
    while (slash > 0) {
        const QByteArray step = QFile::encodeName(target + entryName.left(slash));
        struct stat info
        {
        };
        if (::lstat(step.constData(), &info) == 0) {
            if (!S_ISDIR(info.st_mode)) {
                return false;
            }
        } else if (errno != ENOENT || (::mkdir(step.constData(), 0755) != 0 && errno != EEXIST)) {
            return false;
        }
        slash = entryName.indexOf(QLatin1Char('/'), slash + 1);
    }
    return true;
}

bool Decompress::extract(const QString& archivePath, const QString& target, QStringList& files)
{
    const Limits limits = Decompress::limits();
    m_error.clear();
    files.clear();
    bool failed = false;
    auto refuse = [&](const QString& entry) {
        m_error = tr("Failed to extract.\nThe file %1 holds an entry that may not be extracted (%2).")
                      .arg(archivePath, entry);
        failed = true;
    };
    auto tooLarge = [&] {
        m_error = tr("Failed to extract.\nThe file %1 unpacks to more data than allowed.").arg(archivePath);
        failed = true;
    };

    ArchiveCloser archive{unzOpen64(QFile::encodeName(archivePath).constData())};
    if (archive.file == nullptr && isEmptyArchive(archivePath)) {
        emit progress(0, 0);
        return !isCanceled();
    }
    unz_global_info64 global{};
    if (archive.file == nullptr || unzGetGlobalInfo64(archive.file, &global) != UNZ_OK) {
        failed = true;
    } else if (static_cast<qint64>(global.number_entry) > limits.maxEntries) {
        tooLarge();
    }

    const int total = static_cast<int>(std::min<ZPOS64_T>(global.number_entry, INT_MAX));
    qint64 written = 0;
    int processed = 0;
    if (!failed) {
        emit progress(0, total);
    }
    int status = failed ? UNZ_END_OF_LIST_OF_FILE : unzGoToFirstFile(archive.file);
    if (status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE) {
        failed = true;
    }
    QByteArray buffer(kBlockSize, Qt::Uninitialized);
    while (status == UNZ_OK && !failed && !isCanceled()) {
        unz_file_info64 info{};
        char rawName[kNameBuffer] = {};
        if (unzGetCurrentFileInfo64(archive.file, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) !=
            UNZ_OK) {
            failed = true;
            break;
        }
        const QByteArray nameBytes(
            rawName, static_cast<qsizetype>(std::min<uLong>(info.size_filename, sizeof rawName)));
        const QString rawText = QString::fromUtf8(nameBytes);
        if (info.size_filename >= sizeof rawName || nameBytes.contains('\0')) {
            refuse(rawText);
            break;
        }
        if (++processed > limits.maxEntries) {
            tooLarge();
            break;
        }
        const QString name = safeEntryName(rawText);
        if (name.isEmpty()) {
            // A folder entry like "./" names the target itself; any other empty name is refused.
            if (!namesTarget(rawText)) {
                refuse(rawText);
                break;
            }
        } else if (isLinkEntry(info)) {
            refuse(rawText);
            break;
        } else if (name.endsWith(QLatin1Char('/'))) {
            if (!makePath(target, name)) {
                m_error = tr("Could not create directory.");
                failed = true;
                break;
            }
        } else {
            if (static_cast<qint64>(info.uncompressed_size) > limits.maxTotalBytes - written) {
                tooLarge();
                break;
            }
            if (!makePath(target, name)) {
                m_error = tr("Could not create directory.");
                failed = true;
                break;
            }
            if (unzOpenCurrentFile(archive.file) != UNZ_OK) {
                failed = true;
                break;
            }
            const QString local = target + name;
            // Never through an existing name or link: each entry makes a new file.
            FdCloser out{::open(QFile::encodeName(local).constData(),
                                O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
            if (out.fd < 0) {
                m_error = errnoText(errno) + QStringLiteral(": ") + local;
                failed = true;
                unzCloseCurrentFile(archive.file);
                break;
            }
            qint64 entryBytes = 0;
            const qint64 ratioLimit =
                std::max<qint64>(kRatioFloor, static_cast<qint64>(info.compressed_size) * limits.maxRatio);
            bool entryFailed = false;
            for (;;) {
                if (isCanceled()) {
                    entryFailed = true;
                    break;
                }
                const int read = unzReadCurrentFile(archive.file, buffer.data(), kBlockSize);
                if (read < 0) {
                    entryFailed = true;
                    failed = true;
                    break;
                }
                if (read == 0) {
                    break;
                }
                entryBytes += read;
                written += read;
                if (entryBytes > ratioLimit || written > limits.maxTotalBytes) {
                    tooLarge();
                    entryFailed = true;
                    break;
                }
                if (!writeAll(out.fd, buffer.constData(), read)) {
                    m_error = errnoText(errno) + QStringLiteral(": ") + local;
                    entryFailed = true;
                    failed = true;
                    break;
                }
            }
            const bool closed = ::close(out.fd) == 0;
            out.fd = -1;
            // A damaged entry shows only here, when its checksum does not match.
            const int closeStatus = unzCloseCurrentFile(archive.file);
            if (!entryFailed && (!closed || closeStatus != UNZ_OK)) {
                if (!closed) {
                    m_error = tr("Failed to write file (%1).").arg(local);
                }
                entryFailed = true;
                failed = true;
            }
            if (entryFailed) {
                QFile::remove(local);
                break;
            }
            files << local;
        }
        emit progress(processed, total);
        status = unzGoToNextFile(archive.file);
        if (status != UNZ_OK && status != UNZ_END_OF_LIST_OF_FILE) {
            failed = true;
        }
    }

    if (isCanceled()) {
        failed = true;
    }
    if (!failed) {
        return true;
    }
    files.clear();
    if (m_error.isEmpty()) {
        m_error = tr("Failed to extract.\nThe file %1 is corrupted. Try to download again.").arg(archivePath);
    }
    return false;
}
