#include "mixer/app/shell/SceneNameSender.h"

#include "mixer/app/shell/SceneNameChannel.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QTimer>

SceneNameSender::SceneNameSender(QObject* parent) : QObject(parent), m_socket(new QLocalSocket(this))
{
    connect(m_socket, &QLocalSocket::errorOccurred, this, &SceneNameSender::slotError);
    connect(m_socket, &QLocalSocket::readyRead, this, &SceneNameSender::slotReadyRead);
    QTimer::singleShot(kLifetimeMs, QCoreApplication::instance(), &QCoreApplication::quit);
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

void SceneNameSender::slotConnectionServer()
{
    const QString path = scenePathArgument();
    m_socket->abort();
    m_socket->connectToServer(sceneNameServerName(), QIODevice::ReadWrite);
    if (!m_socket->waitForConnected(kConnectTimeoutMs)) {
        QCoreApplication::quit();
        return;
    }
    // The connection alone brings the running window to the front.
    if (path.isEmpty()) {
        m_socket->disconnectFromServer();
        QCoreApplication::quit();
        return;
    }
    m_socket->write(path.toUtf8() + '\n');
    m_socket->flush();
    // The answer, an error or the lifetime ends the process.
    m_socket->waitForBytesWritten(kWriteTimeoutMs);
}

void SceneNameSender::slotReadyRead()
{
    if (m_socket->bytesAvailable() > 0 || m_socket->waitForReadyRead(kReadTimeoutMs)) {
        m_socket->readAll();
    }
    QCoreApplication::quit();
}

void SceneNameSender::slotError(QLocalSocket::LocalSocketError)
{
    QCoreApplication::quit();
}
