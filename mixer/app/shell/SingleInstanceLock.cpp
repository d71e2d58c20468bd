#include "mixer/app/shell/SingleInstanceLock.h"

#include "mixer/app/shell/SceneNameChannel.h"

#include "platform/runtime/PrivateFolder.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

SingleInstanceLock::SingleInstanceLock() = default;

SingleInstanceLock::~SingleInstanceLock()
{
    if (m_fd >= 0) {
        ::close(m_fd);
    }
}

bool SingleInstanceLock::acquire()
{
    if (m_fd >= 0) {
        return true;
    }
    m_alreadyRunning = false;
    const QString folder = instanceFolder(m_failure);
    if (folder.isEmpty()) {
        return false;
    }
    m_path = folder + QLatin1Char('/') + QString::fromLatin1(kSceneNameChannel) + QStringLiteral(".lock");
    const QByteArray path = QFile::encodeName(m_path);
    const int fd = ::open(path.constData(), O_RDWR | O_CREAT | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK, 0600);
    if (fd < 0) {
        m_failure = QStringLiteral("cannot open %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        return false;
    }
    std::string refusal;
    if (!lx62::runtime::isPrivateFile(fd, path.toStdString(), refusal)) {
        m_failure = QString::fromStdString(refusal);
        ::close(fd);
        return false;
    }
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        m_alreadyRunning = errno == EWOULDBLOCK;
        if (!m_alreadyRunning) {
            m_failure = QStringLiteral("cannot lock %1: %2").arg(m_path, QString::fromLocal8Bit(std::strerror(errno)));
        }
        ::close(fd);
        return false;
    }
    m_failure.clear();
    m_fd = fd;
    return true;
}
