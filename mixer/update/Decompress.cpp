#include "mixer/update/Decompress.h"

#include <QDir>
#include <QFile>
#include <QMutex>

#include <minizip/unzip.h>
#include <zlib.h>

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <limits>
#include <sys/stat.h>
#include <sys/statvfs.h>
#include <unistd.h>
#include <vector>

namespace {

constexpr int kBlockSize = 8192;
constexpr int kNameBuffer = 512;
constexpr uLong kEncryptedFlag = 0x1; // general purpose bit 0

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

// An entry name as a message shows it: a long one keeps its start and its end, so that the message
// stays a few lines of a box.
QString shownEntryName(const QString& name)
{
    constexpr qsizetype kKept = 20;
    return name.size() <= 2 * kKept + 1 ? name : name.left(kKept) + QChar(0x2026) + name.right(kKept);
}

// The disk can hold the entry below target: no step of its name longer than the file system takes
// a name, and the whole path shorter than the longest it takes.
bool fitsTheDisk(const QString& target, const QString& name)
{
    const QByteArray folder = QFile::encodeName(target);
    const long nameMax = ::pathconf(folder.constData(), _PC_NAME_MAX);
    const long pathMax = ::pathconf(folder.constData(), _PC_PATH_MAX);
    for (const QString& step : name.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (QFile::encodeName(step).size() > (nameMax > 0 ? nameMax : NAME_MAX)) {
            return false;
        }
    }
    return QFile::encodeName(target + name).size() < (pathMax > 0 ? pathMax : PATH_MAX);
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

bool Decompress::makePath(const QString& target, const QString& entryName, QStringList* made)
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
        } else if (errno != ENOENT) {
            return false;
        } else if (::mkdir(step.constData(), 0755) == 0) {
            if (made != nullptr) {
                made->append(target + entryName.left(slash));
            }
        } else if (errno != EEXIST) {
            return false;
        }
        slash = entryName.indexOf(QLatin1Char('/'), slash + 1);
    }
    return true;
}

// One entry of the archive's list, judged before anything is written.
struct Decompress::PlannedEntry
{
    enum Kind
    {
        Target, // a folder entry naming the target itself ("./")
        Folder,
        File,
    };
    unz64_file_pos position{};
    Kind kind = Target;
    QString name; // relative to the target
    quint64 size = 0;
    quint32 crc = 0;
};

namespace {

qint64 freeBytes(const QString& folder)
{
    struct statvfs info
    {
    };
    if (::statvfs(QFile::encodeName(folder).constData(), &info) != 0) {
        return -1;
    }
    return static_cast<qint64>(std::min<unsigned long long>(
        static_cast<unsigned long long>(info.f_bavail) * info.f_frsize, std::numeric_limits<qint64>::max()));
}

} // namespace

bool Decompress::refuse(const QString& archivePath, const QString& entry)
{
    m_error = tr("Failed to extract.\nThe file %1 holds an entry that may not be extracted (%2).")
                  .arg(archivePath, shownEntryName(entry));
    return false;
}

QString Decompress::notWritten(const QString& archivePath, const QString& reason)
{
    return tr("Failed to extract.\nThe file %1 could not be unpacked to the disk (%2).")
        .arg(archivePath, reason);
}

bool Decompress::tooLarge(const QString& archivePath)
{
    m_error = tr("Failed to extract.\nThe file %1 unpacks to more data than allowed.").arg(archivePath);
    return false;
}

bool Decompress::planEntries(void* archiveFile, const QString& archivePath, const QString& target,
                             const Limits& limits, std::vector<PlannedEntry>& plan)
{
    const auto archive = static_cast<unzFile>(archiveFile);
    unz_global_info64 global{};
    if (unzGetGlobalInfo64(archive, &global) != UNZ_OK) {
        return false;
    }
    if (static_cast<qint64>(global.number_entry) > limits.maxEntries) {
        return tooLarge(archivePath);
    }
    quint64 declared = 0;
    for (int status = unzGoToFirstFile(archive); status != UNZ_END_OF_LIST_OF_FILE;
         status = unzGoToNextFile(archive)) {
        if (status != UNZ_OK) {
            // 0xFFFF entries is also how an archive without the zip64 record says "count them":
            // its list then ends where the next entry does not read.
            if (global.number_entry == 0xFFFF && plan.size() >= 0xFFFF) {
                break;
            }
            return false;
        }
        unz_file_info64 info{};
        char rawName[kNameBuffer] = {};
        PlannedEntry entry;
        if (unzGetCurrentFileInfo64(archive, &info, rawName, sizeof rawName, nullptr, 0, nullptr, 0) !=
                UNZ_OK ||
            unzGetFilePos64(archive, &entry.position) != UNZ_OK) {
            return false;
        }
        const QByteArray nameBytes(
            rawName, static_cast<qsizetype>(std::min<uLong>(info.size_filename, sizeof rawName)));
        const QString rawText = QString::fromUtf8(nameBytes);
        if (info.size_filename >= sizeof rawName || nameBytes.contains('\0')) {
            return refuse(archivePath, rawText);
        }
        if (static_cast<qint64>(plan.size()) >= limits.maxEntries) {
            return tooLarge(archivePath);
        }
        entry.name = safeEntryName(rawText);
        entry.size = info.uncompressed_size;
        entry.crc = static_cast<quint32>(info.crc);
        if (entry.name.isEmpty()) {
            // A folder entry like "./" names the target itself; any other empty name is refused.
            if (!namesTarget(rawText)) {
                return refuse(archivePath, rawText);
            }
            entry.kind = PlannedEntry::Target;
        } else if (isLinkEntry(info) || (info.flag & kEncryptedFlag) != 0 ||
                   !fitsTheDisk(target, entry.name)) {
            // Encrypted data read without its key would be written as if it were the file; a name
            // the disk cannot hold would fail part way.
            return refuse(archivePath, rawText);
        } else if (entry.name.endsWith(QLatin1Char('/'))) {
            entry.kind = PlannedEntry::Folder;
        } else {
            entry.kind = PlannedEntry::File;
            const quint64 compressed = std::min<quint64>(info.compressed_size, quint64(1) << 40);
            declared += entry.size;
            if (entry.size > std::max<quint64>(kRatioFloor, compressed * limits.maxRatio) ||
                declared > static_cast<quint64>(limits.maxTotalBytes)) {
                return tooLarge(archivePath);
            }
        }
        plan.push_back(std::move(entry));
    }

    const auto archiveSize = static_cast<quint64>(std::max<qint64>(QFileInfo(archivePath).size(), 0));
    if (declared >
        std::max<quint64>(kRatioFloor, archiveSize * static_cast<quint64>(limits.maxPackageRatio))) {
        return tooLarge(archivePath);
    }
    const qint64 available = freeBytes(target);
    if (available >= 0 && static_cast<qint64>(declared) > available - limits.keepFreeBytes) {
        m_error = tr("Failed to extract.\nThere is not enough free space on the disk for the contents of the "
                     "file %1.")
                      .arg(archivePath);
        return false;
    }
    return true;
}

bool Decompress::extract(const QString& archivePath, const QString& target, QStringList& files)
{
    m_error.clear();
    m_madeFolders.clear();
    files.clear();
    ArchiveCloser archive{unzOpen64(QFile::encodeName(archivePath).constData())};
    if (archive.file == nullptr && isEmptyArchive(archivePath)) {
        emit progress(0, 0);
        return !isCanceled();
    }

    // The whole list first: a package that cannot be extracted as a whole is refused at once.
    std::vector<PlannedEntry> plan;
    bool failed = archive.file == nullptr || !planEntries(archive.file, archivePath, target, limits(), plan);
    const int total = static_cast<int>(std::min<size_t>(plan.size(), INT_MAX));
    if (!failed) {
        emit progress(0, total);
    }
    QByteArray buffer(kBlockSize, Qt::Uninitialized);
    int processed = 0;
    for (const PlannedEntry& entry : plan) {
        if (failed || isCanceled()) {
            break;
        }
        if (unzGoToFilePos64(archive.file, &entry.position) != UNZ_OK) {
            failed = true;
        } else if (entry.kind == PlannedEntry::Folder && !makePath(target, entry.name, &m_madeFolders)) {
            m_error = tr("Could not create directory.");
            failed = true;
        } else if (entry.kind == PlannedEntry::File &&
                   !extractFile(archive.file, archivePath, entry.name, entry.size, entry.crc, target, buffer,
                                files)) {
            failed = true;
        } else {
            emit progress(++processed, total);
        }
    }

    if (isCanceled()) {
        failed = true;
    }
    if (!failed) {
        return true;
    }
    takeBack(files);
    files.clear();
    if (m_error.isEmpty()) {
        m_error = tr("Failed to extract.\nThe file %1 is corrupted. Try to download again.").arg(archivePath);
    }
    return false;
}

void Decompress::takeBack(const QStringList& files)
{
    for (const QString& file : files) {
        QFile::remove(file);
    }
    // Deepest first; a folder that is not empty holds something this extraction did not make.
    for (auto folder = m_madeFolders.crbegin(); folder != m_madeFolders.crend(); ++folder) {
        ::rmdir(QFile::encodeName(*folder).constData());
    }
    m_madeFolders.clear();
}

// The current entry into target + name: exactly `size` bytes whose checksum is `crc`, or no file.
bool Decompress::extractFile(void* archiveFile, const QString& archivePath, const QString& name, quint64 size,
                             quint32 crc, const QString& target, QByteArray& buffer, QStringList& files)
{
    const auto archive = static_cast<unzFile>(archiveFile);
    if (!makePath(target, name, &m_madeFolders)) {
        m_error = tr("Could not create directory.");
        return false;
    }
    if (unzOpenCurrentFile(archive) != UNZ_OK) {
        return false;
    }
    const QString local = target + name;
    // Never through an existing name or link: each entry makes a new file.
    FdCloser out{::open(QFile::encodeName(local).constData(),
                        O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644)};
    if (out.fd < 0) {
        m_error = notWritten(archivePath, errnoText(errno));
        unzCloseCurrentFile(archive);
        return false;
    }
    quint64 written = 0;
    uLong checksum = ::crc32(0L, Z_NULL, 0);
    bool ok = true;
    for (;;) {
        if (isCanceled()) {
            ok = false;
            break;
        }
        const int read = unzReadCurrentFile(archive, buffer.data(), kBlockSize);
        if (read <= 0) {
            ok = read == 0;
            break;
        }
        written += static_cast<quint64>(read);
        // More than the entry declared is damage (and would pass every bound checked before).
        if (written > size) {
            ok = false;
            break;
        }
        checksum =
            ::crc32(checksum, reinterpret_cast<const Bytef*>(buffer.constData()), static_cast<uInt>(read));
        if (!writeAll(out.fd, buffer.constData(), read)) {
            m_error = notWritten(archivePath, errnoText(errno));
            ok = false;
            break;
        }
    }
    const bool closed = ::close(out.fd) == 0;
    const int closeError = errno;
    out.fd = -1;
    const int closeStatus = unzCloseCurrentFile(archive);
    if (ok && !closed) {
        m_error = notWritten(archivePath, errnoText(closeError));
        ok = false;
    }
    // The end of every entry: its bytes must be the declared size and checksum.
    if (ok && (closeStatus != UNZ_OK || written != size || static_cast<quint32>(checksum) != crc)) {
        ok = false;
    }
    if (!ok) {
        QFile::remove(local);
        return false;
    }
    files << local;
    return true;
}
