#include "mixer/update/SpawnedProcess.h"

#include <QFile>
#include <QSocketNotifier>
#include <QTimer>

#include <cerrno>
#include <cstring>
#include <spawn.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

SpawnedProcess::SpawnedProcess(QObject* parent) : QObject(parent) {}

SpawnedProcess::~SpawnedProcess()
{
    if (m_pidfd >= 0) {
        ::close(m_pidfd);
    }
}

bool SpawnedProcess::start(const QStringList& argv, bool newSession)
{
    m_error.clear();
    if (argv.isEmpty() || m_pid > 0) {
        m_error = QStringLiteral("nothing to start");
        return false;
    }
    std::vector<QByteArray> encoded;
    encoded.reserve(static_cast<size_t>(argv.size()));
    for (const QString& argument : argv) {
        encoded.push_back(QFile::encodeName(argument));
    }
    std::vector<char*> pointers;
    for (QByteArray& argument : encoded) {
        pointers.push_back(argument.data());
    }
    pointers.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The program gets the standard streams and nothing else of the application's.
    posix_spawn_file_actions_addclosefrom_np(&actions, 3);
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    short flags = POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF;
    if (newSession) {
        flags |= POSIX_SPAWN_SETSID;
    }
    sigset_t none;
    sigemptyset(&none);
    posix_spawnattr_setsigmask(&attributes, &none);
    sigset_t all;
    sigfillset(&all);
    posix_spawnattr_setsigdefault(&attributes, &all);
    posix_spawnattr_setflags(&attributes, flags);

    pid_t pid = -1;
    const int result = ::posix_spawn(&pid, pointers[0], &actions, &attributes, pointers.data(), environ);
    posix_spawnattr_destroy(&attributes);
    posix_spawn_file_actions_destroy(&actions);
    if (result != 0) {
        m_error = QString::fromLocal8Bit(std::strerror(result));
        return false;
    }
    m_pid = pid;
    m_pidfd = static_cast<int>(::syscall(SYS_pidfd_open, pid, 0));
    if (m_pidfd >= 0) {
        m_notifier = new QSocketNotifier(m_pidfd, QSocketNotifier::Read, this);
        connect(m_notifier, &QSocketNotifier::activated, this, &SpawnedProcess::reap);
    } else {
        // Kernels without pidfd: look now and then.
        m_poll = new QTimer(this);
        connect(m_poll, &QTimer::timeout, this, &SpawnedProcess::reap);
        m_poll->start(50);
    }
    return true;
}

void SpawnedProcess::reap()
{
    if (m_pid <= 0) {
        return;
    }
    int status = 0;
    const pid_t done = ::waitpid(m_pid, &status, WNOHANG);
    if (done == 0 || (done < 0 && errno == EINTR)) {
        return;
    }
    m_pid = -1;
    if (m_notifier != nullptr) {
        m_notifier->setEnabled(false);
    }
    if (m_poll != nullptr) {
        m_poll->stop();
    }
    if (done < 0) {
        emit finished(-1, true);
    } else if (WIFEXITED(status)) {
        emit finished(WEXITSTATUS(status), false);
    } else {
        emit finished(WIFSIGNALED(status) ? WTERMSIG(status) : -1, true);
    }
}
