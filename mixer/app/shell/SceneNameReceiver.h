// The running instance's end of the scene-path hand-over: a second start connects, sends the path
// of the scene file it was given, and gets "Panorel_LX62" back.
//
// Connections are served without blocking the interface: a client that sends nothing is answered
// and dropped after 5000 ms. A client is answered before its path is loaded, and the loading runs
// from the event loop, so a box it shows never meets a socket that its peer has since closed.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

// GUI thread only.
class SceneNameReceiver : public QObject
{
    Q_OBJECT

public:
    static constexpr int kReadTimeoutMs = 5000;
    static constexpr int kWriteTimeoutMs = 30000;
    static constexpr int kMaxMessageBytes = 4096;

    explicit SceneNameReceiver(QObject* parent);
    ~SceneNameReceiver() override;

    bool isListening() const;

signals:
    // A second start handed over the absolute path of an existing file.
    void loadScene(const QString& path);
    // A second start asked for this instance: its window comes to the front.
    void raiseRequested();

private slots:
    void connectionClient();

private:
    bool listen();

    QLocalServer* m_server;
};
