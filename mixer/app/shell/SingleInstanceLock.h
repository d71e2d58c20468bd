// The single-instance guard of the program: an exclusive lock on the file "Panorel_LX62.lock" beside
// the scene-path socket (SceneNameChannel), one per user as the socket is. The lock dies with its
// process, so a crashed instance never blocks the next start.
#pragma once

#include <QString>

// Main thread only.
class SingleInstanceLock
{
public:
    SingleInstanceLock();
    ~SingleInstanceLock();
    SingleInstanceLock(const SingleInstanceLock&) = delete;
    SingleInstanceLock& operator=(const SingleInstanceLock&) = delete;

    // True when this process now holds the lock; false when another instance holds it
    // (alreadyRunning()) or the lock cannot be used (failure() says which file or folder and why:
    // one another user made first, or one open to others).
    bool acquire();
    bool alreadyRunning() const { return m_alreadyRunning; }
    const QString& failure() const { return m_failure; }
    const QString& lockFilePath() const { return m_path; }

private:
    QString m_path;
    QString m_failure;
    int m_fd = -1;
    bool m_alreadyRunning = false;
};
