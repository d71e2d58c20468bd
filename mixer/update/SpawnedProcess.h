// Starts a program with posix_spawn and an argument vector: no shell, no search path, so paths with
// blanks or shell characters are just paths. Reports the program's end through the event loop.
// GUI thread (or the thread the object lives in) only.
#pragma once

#include <QObject>
#include <QStringList>

#include <sys/types.h>

class QSocketNotifier;
class QTimer;

class SpawnedProcess : public QObject
{
    Q_OBJECT

public:
    explicit SpawnedProcess(QObject* parent = nullptr);
    // Stops watching; a program still running goes on by itself.
    ~SpawnedProcess() override;

    // argv[0] is the program's path. False with errorString() when it could not be started (also
    // when the program exists but cannot be executed). A new session detaches it from the
    // application's terminal and process group.
    bool start(const QStringList& argv, bool newSession = false);

    pid_t pid() const { return m_pid; }
    bool isRunning() const { return m_pid > 0; }
    QString errorString() const { return m_error; }

signals:
    // exitCode is the program's exit status, or the signal number when crashed.
    void finished(int exitCode, bool crashed);

private:
    void reap();

    pid_t m_pid = -1;
    int m_pidfd = -1;
    QSocketNotifier* m_notifier = nullptr;
    QTimer* m_poll = nullptr;
    QString m_error;
};
