#include "ChildProcesses.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTest>

#include <cerrno>
#include <sys/wait.h>

namespace lx62::update::testing {

QSet<pid_t> childProcesses()
{
    QSet<pid_t> children;
    // Each thread lists the children it started.
    const QDir tasks(QStringLiteral("/proc/self/task"));
    for (const QString& task : tasks.entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
        QFile list(tasks.filePath(task) + QStringLiteral("/children"));
        if (!list.open(QIODevice::ReadOnly)) {
            continue;
        }
        for (const QByteArray& pid : list.readAll().split(' ')) {
            bool ok = false;
            const pid_t value = static_cast<pid_t>(pid.trimmed().toInt(&ok));
            if (ok) {
                children.insert(value);
            }
        }
    }
    return children;
}

namespace {

bool hasEnded(pid_t pid)
{
    siginfo_t info{};
    // WNOWAIT leaves the child to whoever reaps it.
    if (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOHANG | WNOWAIT) != 0) {
        return errno == ECHILD;
    }
    return info.si_pid == pid;
}

} // namespace

bool waitForNewChildrenToEnd(const QSet<pid_t>& before, int timeoutMs)
{
    const bool ended = QTest::qWaitFor(
        [&before] {
            for (const pid_t pid : childProcesses()) {
                if (!before.contains(pid) && !hasEnded(pid)) {
                    return false;
                }
            }
            return true;
        },
        timeoutMs);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
    return ended;
}

} // namespace lx62::update::testing
