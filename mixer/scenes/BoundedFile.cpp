#include "mixer/scenes/BoundedFile.h"

#include <QFile>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lx62::scenes {

BoundedFileRead readBoundedFile(const QString& path, qint64 maxSize)
{
    BoundedFileRead result;
    // Opening a FIFO for reading would wait for a writer; O_NONBLOCK returns at once for any kind.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        result.missing = errno == ENOENT;
        result.error = QString::fromLocal8Bit(std::strerror(errno));
        return result;
    }
    QFile file;
    if (!file.open(fd, QIODevice::ReadOnly | QIODevice::Unbuffered, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        result.error = file.errorString();
        return result;
    }
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        result.error = QStringLiteral("not a regular file");
        return result;
    }
    const QString tooLarge = QStringLiteral("larger than %1 bytes").arg(maxSize);
    if (info.st_size > maxSize) {
        result.error = tooLarge;
        return result;
    }
    // The size told is only a hint (the file may grow while it is read): the bound is kept on what
    // is read, in pieces, into a buffer of the size told.
    QByteArray bytes;
    bytes.reserve(static_cast<qsizetype>(info.st_size) + 1);
    char piece[16 * 1024];
    while (bytes.size() <= maxSize) {
        const qint64 got = file.read(piece, std::min<qint64>(sizeof piece, maxSize + 1 - bytes.size()));
        if (got == 0) {
            break;
        }
        if (got < 0) {
            result.error = file.errorString();
            return result;
        }
        bytes.append(piece, static_cast<qsizetype>(got));
    }
    if (bytes.size() > maxSize) {
        result.error = tooLarge;
        return result;
    }
    result.bytes = std::move(bytes);
    return result;
}

} // namespace lx62::scenes
