#include "mixer/app/shell/SceneNameReceiver.h"

#include "mixer/app/shell/SceneNameChannel.h"
#include "mixer/app/shell/ShellTrace.h"

#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QPointer>
#include <QTimer>

namespace {

constexpr int kStaleCheckMs = 500;

// Whether an instance answers on the socket; a socket file nobody listens on is left from a crash.
bool someoneListens(const QString& name)
{
    QLocalSocket probe;
    probe.connectToServer(name);
    const bool answered = probe.waitForConnected(kStaleCheckMs);
    probe.abort();
    return answered;
}

} // namespace

SceneNameReceiver::SceneNameReceiver(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    m_server->setSocketOptions(QLocalServer::UserAccessOption);
    if (listen()) {
        connect(m_server, &QLocalServer::newConnection, this, &SceneNameReceiver::connectionClient);
    }
}

SceneNameReceiver::~SceneNameReceiver() = default;

bool SceneNameReceiver::isListening() const
{
    return m_server->isListening();
}

bool SceneNameReceiver::listen()
{
    const QString name = sceneNameServerName();
    if (m_server->listen(name)) {
        return true;
    }
    if (m_server->serverError() != QAbstractSocket::AddressInUseError || someoneListens(name)) {
        return false;
    }
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void SceneNameReceiver::connectionClient()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        emit raiseRequested();
        auto* deadline = new QTimer(client);
        deadline->setSingleShot(true);
        // Answered once: on the first data, or when none came in time. The socket goes away as soon
        // as its peer does, so it is done with before anything else runs.
        const auto answer = [this, client = QPointer<QLocalSocket>(client), deadline] {
            if (client.isNull() || client->property("answered").toBool()) {
                return;
            }
            client->setProperty("answered", true);
            const QString path = QString::fromLocal8Bit(client->readAll());
            client->write(kSceneNameChannel);
            client->flush();
            deadline->disconnect();
            connect(deadline, &QTimer::timeout, client, &QLocalSocket::abort);
            deadline->start(kWriteTimeoutMs);
            if (client->bytesToWrite() == 0) {
                client->disconnectFromServer();
            }
            // Loading may show a modal box, whose event loop may delete this socket: it runs later,
            // from the event loop. A path relative to the sender's folder means nothing here.
            if (QFileInfo(path).isAbsolute() && QFileInfo::exists(path)) {
                QMetaObject::invokeMethod(
                    this, [this, path] { emit loadScene(path); }, Qt::QueuedConnection);
            } else if (!path.isEmpty()) {
                ShellTrace::line(QStringLiteral("scene path refused ") + path);
            }
        };
        connect(client, &QLocalSocket::readyRead, this, answer);
        connect(deadline, &QTimer::timeout, this, answer);
        connect(client, &QLocalSocket::bytesWritten, client, [client] {
            if (client->property("answered").toBool() && client->bytesToWrite() == 0) {
                client->disconnectFromServer();
            }
        });
        connect(client, &QLocalSocket::disconnected, client, &QObject::deleteLater);
        deadline->start(kReadTimeoutMs);
        if (client->bytesAvailable() > 0) {
            answer();
        }
    }
}
