// The whole life of a second start: bring the running instance to the front and hand it the scene
// path of the command line (made absolute), then quit: after the answer, an error, or 10000 ms in
// any case. Without a path it quits once connected. A path that did not get there is said: the
// exit code is 1 and failure() tells why.
#pragma once

#include <QElapsedTimer>
#include <QLocalSocket>
#include <QObject>

// GUI thread only (the second start has no interface).
class SceneNameSender : public QObject
{
    Q_OBJECT

public:
    static constexpr int kLifetimeMs = 10000;
    static constexpr int kConnectTimeoutMs = 1000;
    static constexpr int kWriteTimeoutMs = 30000;
    static constexpr int kReadTimeoutMs = 5000;
    // The running instance listens once its window is built: a start just before this one may
    // not listen yet.
    static constexpr int kStartingInstanceMs = 5000;
    static constexpr int kRetryMs = 100;

    explicit SceneNameSender(QObject* parent = nullptr);
    ~SceneNameSender() override;

    // The last command-line argument as an absolute path; empty without one.
    static QString scenePathArgument();

    // 0 once handed over (or, without a path, once connected); 1 otherwise.
    int exitCode() const { return m_failure.isEmpty() ? 0 : 1; }
    // What went wrong, for the person; empty when nothing did.
    const QString& failure() const { return m_failure; }

private slots:
    void slotConnectionServer();
    void slotReadyRead();
    void slotError(QLocalSocket::LocalSocketError error);

private:
    void fail(const QString& reason);
    void lifetimeOver();
    bool takeAnswer();

    QLocalSocket* m_socket;
    QString m_path;
    QByteArray m_reply;
    QString m_failure;
    QElapsedTimer m_started;
    bool m_connected = false;
    bool m_done = false;
};
