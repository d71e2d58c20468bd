// The single-instance guard of the program: an exclusive lock on a file in the user's private
// runtime folder, named after the program's full path. The lock dies with its process, so a
// crashed instance never blocks the next start.
#pragma once

#include <QString>

// Main thread only.
class SingleInstanceLock
{
public:
    // The lock of the given program path (lower-cased, as the path names it).
    explicit SingleInstanceLock(const QString& programPath);
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another instance holds it (or the
    // lock file cannot be made, in which case the program runs as the only instance it knows of).
    bool acquire();
    bool alreadyRunning() const { return m_alreadyRunning; }
    const QString& lockFilePath() const { return m_path; }

    // The running program's full path.
    static QString currentProgramPath();

private:
    QString m_path;
    int m_fd = -1;
    bool m_alreadyRunning = false;
};
