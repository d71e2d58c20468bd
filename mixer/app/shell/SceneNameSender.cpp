#include "mixer/app/shell/SceneNameSender.h"

#include "mixer/app/shell/SceneNameChannel.h"

#include "platform/runtime/PeerUser.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

SceneNameSender::SceneNameSender(QObject* parent) : QObject(parent), m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::errorOccurred, this, &SceneNameSender::slotError);
    connect(m_socket, &QLocalSocket::readyRead, this, &SceneNameSender::slotReadyRead);
    m_started.start();
    QTimer::singleShot(kLifetimeMs, this, &SceneNameSender::lifetimeOver);
    QTimer::singleShot(0, this, &SceneNameSender::slotConnectionServer);
}

SceneNameSender::~SceneNameSender()
{
    m_socket->disconnect(this);
    m_socket->abort();
}

QString SceneNameSender::scenePathArgument()
{
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.size() < 2 || arguments.last().isEmpty()) {
        return {};
    }
    // The running instance has a working folder of its own.
    return QFileInfo(arguments.last()).absoluteFilePath();
}

void SceneNameSender::fail(const QString& reason)
{
    if (m_done) {
        return;
    }
    m_done = true;
    m_failure = m_path.isEmpty()
                    ? QStringLiteral("Panorel LX62 runs already, but could not be reached: %1.").arg(reason)
                    : QStringLiteral("Panorel LX62 runs already, but %1 could not be handed to it: %2.")
                          .arg(m_path, reason);
    m_socket->abort();
    QCoreApplication::quit();
}

void SceneNameSender::lifetimeOver()
{
    fail(m_connected ? QStringLiteral("it did not answer") : QStringLiteral("it did not listen"));
}

void SceneNameSender::slotConnectionServer()
{
    if (m_done) {
        return;
    }
    m_path = scenePathArgument();
    m_socket->abort();
    const QString name = sceneNameServerName();
    m_socket->connectToServer(name, QIODevice::ReadWrite);
    if (!m_socket->waitForConnected(kConnectTimeoutMs)) {
        if (m_started.elapsed() + kRetryMs < kStartingInstanceMs) {
            QTimer::singleShot(kRetryMs, this, &SceneNameSender::slotConnectionServer);
            return;
        }
        fail(QStringLiteral("nothing listens at ") + name);
        return;
    }
    // The name is in the user's private folder; still, a path goes to this user's processes only.
    const auto peer = lx62::runtime::peerUser(static_cast<int>(m_socket->socketDescriptor()));
    if (!lx62::runtime::peerIsThisUser(static_cast<int>(m_socket->socketDescriptor()))) {
        fail(QStringLiteral("the process listening at %1 is another user's (uid %2)")
                 .arg(name, peer ? QString::number(*peer) : QStringLiteral("unknown")));
        return;
    }
    m_connected = true;
    // The connection alone brings the running window to the front.
    if (m_path.isEmpty()) {
        m_done = true;
        m_socket->disconnectFromServer();
        QCoreApplication::quit();
        return;
    }
    m_socket->write(m_path.toUtf8() + '\n');
    m_socket->flush();
    // The answer, an error or the lifetime ends the process.
    m_socket->waitForBytesWritten(kWriteTimeoutMs);
}

bool SceneNameSender::takeAnswer()
{
    m_reply += m_socket->readAll();
    if (m_reply != kSceneNameChannel) {
        return false;
    }
    m_done = true;
    QCoreApplication::quit();
    return true;
}

void SceneNameSender::slotReadyRead()
{
    if (m_done) {
        return;
    }
    if (m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(kReadTimeoutMs)) {
        if (takeAnswer() || QByteArray(kSceneNameChannel).startsWith(m_reply)) {
            return; // answered, or the rest of the answer is on its way
        }
        fail(QStringLiteral("it answered something else"));
        return;
    }
    fail(QStringLiteral("it did not answer"));
}

void SceneNameSender::slotError(QLocalSocket::LocalSocketError)
{
    // Failed connections are tried again above; an answer may come with the end of the connection.
    if (m_done || !m_connected || takeAnswer()) {
        return;
    }
    fail(QStringLiteral("it closed the connection without an answer"));
}
