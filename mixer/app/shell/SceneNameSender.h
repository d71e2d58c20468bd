// The whole life of a second start: bring the running instance to the front and hand it the scene
// path of the command line (made absolute), then quit: after the answer, an error, or 10000 ms in
// any case. Without a path it quits once connected.
#pragma once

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

    explicit SceneNameSender(QObject* parent = nullptr);
    ~SceneNameSender() override;

    // The last command-line argument as an absolute path; empty without one.
    static QString scenePathArgument();

private slots:
    void slotConnectionServer();
    void slotReadyRead();
    void slotError(QLocalSocket::LocalSocketError error);

private:
    QLocalSocket* m_socket;
};
