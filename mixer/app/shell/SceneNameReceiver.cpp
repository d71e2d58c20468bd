#include "mixer/app/shell/SceneNameReceiver.h"

#include "mixer/app/shell/SceneNameChannel.h"
#include "mixer/app/shell/ShellTrace.h"

#include "platform/runtime/PeerUser.h"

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

// Only a process of this user may hand over a path.
bool isSameUser(const QLocalSocket& client)
{
    return lx62::runtime::peerIsThisUser(static_cast<int>(client.socketDescriptor()));
}

// A path worth handing on: absolute, naming something that exists, no control characters. What
// it names is judged where a first start's path is too (a file too large, a FIFO, a device or a
// folder is refused there with a box, and never opened in a way that waits).
bool isAcceptablePath(const QString& path)
{
    for (const QChar c : path)
        if (c.category() == QChar::Other_Control)
            return false;
    const QFileInfo info(path);
    return info.isAbsolute() && info.exists();
}

} // namespace

SceneNameReceiver::SceneNameReceiver(QObject* parent) : QObject(parent), m_server(new QLocalServer(this))
{
    // No socket options: with them the server is made elsewhere and moved over the name, replacing
    // whatever listens there. The private folder keeps others out, and each peer is checked.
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
    QString error;
    if (instanceFolder(error).isEmpty()) {
        ShellTrace::line(QStringLiteral("scene path socket refused: ") + error);
        return false;
    }
    const QString name = sceneNameServerName();
    if (m_server->listen(name)) {
        return true;
    }
    // Never take the name over from a process that listens on it.
    if (m_server->serverError() != QAbstractSocket::AddressInUseError || someoneListens(name)) {
        ShellTrace::line(QStringLiteral("scene path socket ") + name + QStringLiteral(" in use: ") +
                         m_server->errorString());
        return false;
    }
    QLocalServer::removeServer(name);
    return m_server->listen(name);
}

void SceneNameReceiver::connectionClient()
{
    while (QLocalSocket* client = m_server->nextPendingConnection()) {
        if (!isSameUser(*client)) {
            ShellTrace::line(QStringLiteral("scene path connection of another user refused"));
            client->abort();
            client->deleteLater();
            continue;
        }
        emit raiseRequested();
        auto* deadline = new QTimer(client);
        deadline->setSingleShot(true);
        // Answered once: on the first data, or when none came in time. The socket goes away as soon
        // as its peer does, so it is done with before anything else runs.
        // The path is one UTF-8 line; a line that does not end in time, or is too long, is dropped.
        const auto answer = [this, client = QPointer<QLocalSocket>(client), deadline] {
            if (client.isNull() || client->property("answered").toBool()) {
                return;
            }
            QByteArray line = client->property("line").toByteArray() + client->readAll();
            const qsizetype end = line.indexOf('\n');
            if (end < 0 && line.size() <= kMaxMessageBytes && deadline->isActive()) {
                client->setProperty("line", line);
                return;
            }
            client->setProperty("answered", true);
            const QString path =
                end >= 0 && end <= kMaxMessageBytes ? QString::fromUtf8(line.left(end)) : QString();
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
            if (isAcceptablePath(path)) {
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
