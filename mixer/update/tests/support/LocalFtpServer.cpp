#include "mixer/update/tests/support/LocalFtpServer.h"

#include <QDir>
#include <QHash>
#include <QHostAddress>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QSet>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

#include <memory>

namespace lx62::update::testing {

class LocalFtpServer::Worker : public QObject
{
public:
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                startSession(socket);
            }
        });
        m_server->listen(QHostAddress::LocalHost, 0);
        return m_server->serverPort();
    }

    void addFile(const QString& path, const FtpFile& file)
    {
        QMutexLocker locker(&m_lock);
        m_files.insert(QDir::cleanPath(path), file);
        for (QString folder = QDir::cleanPath(path); folder != QLatin1String("/") && !folder.isEmpty();) {
            folder = folder.left(folder.lastIndexOf(QLatin1Char('/')));
            m_folders.insert(folder.isEmpty() ? QStringLiteral("/") : folder);
            if (folder.isEmpty()) {
                break;
            }
        }
    }

    QStringList commands() const
    {
        QMutexLocker locker(&m_lock);
        return m_commands;
    }

private:
    struct Session
    {
        QPointer<QTcpSocket> control;
        QPointer<QTcpServer> passive;
        QPointer<QTcpSocket> data;
        QString cwd = QStringLiteral("/");
        QByteArray pending;
        // A RETR waiting for its data connection.
        bool retrieving = false;
        FtpFile file;
    };

    QString resolve(const Session& session, const QString& name) const
    {
        const QString path = name.startsWith(QLatin1Char('/')) ? name : session.cwd + QLatin1Char('/') + name;
        return QDir::cleanPath(path);
    }

    void startSession(QTcpSocket* socket)
    {
        auto session = std::make_shared<Session>();
        session->control = socket;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QObject::destroyed, this, [session] {
            if (session->passive) {
                session->passive->deleteLater();
            }
            if (session->data) {
                session->data->deleteLater();
            }
        });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, session] {
            session->pending.append(session->control->readAll());
            qsizetype end;
            while ((end = session->pending.indexOf("\r\n")) >= 0) {
                const QString line = QString::fromUtf8(session->pending.left(end));
                session->pending.remove(0, end + 2);
                command(*session, session, line);
            }
        });
        socket->write("220 LX62 test server\r\n");
    }

    void reply(Session& session, const QByteArray& text)
    {
        if (session.control) {
            session.control->write(text + "\r\n");
        }
    }

    void command(Session& session, const std::shared_ptr<Session>& shared, const QString& line)
    {
        {
            QMutexLocker locker(&m_lock);
            m_commands << line;
        }
        const qsizetype blank = line.indexOf(QLatin1Char(' '));
        const QString verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QString argument = blank < 0 ? QString() : line.mid(blank + 1);
        if (verb == QLatin1String("USER")) {
            reply(session, "331 Password please");
        } else if (verb == QLatin1String("PASS")) {
            reply(session, "230 Logged in");
        } else if (verb == QLatin1String("PWD")) {
            reply(session, "257 \"" + session.cwd.toUtf8() + "\" is the current folder");
        } else if (verb == QLatin1String("CWD")) {
            const QString folder = resolve(session, argument);
            QMutexLocker locker(&m_lock);
            if (m_folders.contains(folder)) {
                session.cwd = folder;
                reply(session, "250 Okay");
            } else {
                reply(session, "550 No such folder");
            }
        } else if (verb == QLatin1String("TYPE") || verb == QLatin1String("MODE") ||
                   verb == QLatin1String("STRU") || verb == QLatin1String("NOOP")) {
            reply(session, "200 Okay");
        } else if (verb == QLatin1String("SYST")) {
            reply(session, "215 UNIX Type: L8");
        } else if (verb == QLatin1String("REST")) {
            reply(session, "350 Restarting at " + argument.toUtf8());
        } else if (verb == QLatin1String("SIZE")) {
            QMutexLocker locker(&m_lock);
            const QString path = resolve(session, argument);
            if (m_files.contains(path)) {
                reply(session, "213 " + QByteArray::number(m_files.value(path).data.size()));
            } else {
                reply(session, "550 No such file");
            }
        } else if (verb == QLatin1String("EPSV") || verb == QLatin1String("PASV")) {
            openPassive(session, shared);
            const quint16 port = session.passive->serverPort();
            if (verb == QLatin1String("EPSV")) {
                reply(session, "229 Entering Extended Passive Mode (|||" + QByteArray::number(port) + "|)");
            } else {
                reply(session, "227 Entering Passive Mode (127,0,0,1," + QByteArray::number(port >> 8) + "," +
                                   QByteArray::number(port & 255) + ")");
            }
        } else if (verb == QLatin1String("RETR")) {
            const QString path = resolve(session, argument);
            bool found = false;
            {
                QMutexLocker locker(&m_lock);
                found = m_files.contains(path);
                if (found) {
                    session.file = m_files.value(path);
                }
            }
            if (!found || !session.passive) {
                reply(session, found ? "425 Use EPSV first" : "550 No such file");
                return;
            }
            reply(session, "150 Opening BINARY mode data connection");
            session.retrieving = true;
            sendIfReady(shared);
        } else if (verb == QLatin1String("QUIT")) {
            reply(session, "221 Bye");
            session.control->disconnectFromHost();
        } else {
            reply(session, "502 Not implemented");
        }
    }

    void openPassive(Session& session, const std::shared_ptr<Session>& shared)
    {
        if (session.passive) {
            session.passive->deleteLater();
        }
        session.passive = new QTcpServer(this);
        session.passive->listen(QHostAddress::LocalHost, 0);
        QObject::connect(session.passive, &QTcpServer::newConnection, this, [this, shared] {
            if (shared->passive == nullptr) {
                return;
            }
            shared->data = shared->passive->nextPendingConnection();
            sendIfReady(shared);
        });
    }

    void sendIfReady(const std::shared_ptr<Session>& session)
    {
        if (!session->retrieving || !session->data) {
            return;
        }
        session->retrieving = false;
        QTcpSocket* data = session->data;
        const FtpFile file = session->file;
        const QByteArray bytes = file.stallAfter >= 0 ? file.data.left(file.stallAfter) : file.data;
        const bool close = file.stallAfter < 0;
        auto finish = [this, session, data, close] {
            if (!close) {
                return;
            }
            QObject::connect(data, &QTcpSocket::disconnected, data, &QObject::deleteLater);
            data->disconnectFromHost();
            reply(*session, "226 Transfer complete");
        };
        if (file.chunkBytes <= 0) {
            data->write(bytes);
            finish();
            return;
        }
        auto* timer = new QTimer(data);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(timer, &QTimer::timeout, data,
                         [data, timer, bytes, sent, chunk = file.chunkBytes, finish] {
                             if (*sent >= bytes.size()) {
                                 timer->stop();
                                 finish();
                                 return;
                             }
                             const QByteArray piece = bytes.mid(*sent, chunk);
                             *sent += piece.size();
                             data->write(piece);
                         });
        timer->start(file.delayMs);
    }

    QTcpServer* m_server = nullptr;
    mutable QMutex m_lock;
    QHash<QString, FtpFile> m_files;
    QSet<QString> m_folders{QStringLiteral("/")};
    QStringList m_commands;
};

LocalFtpServer::LocalFtpServer()
{
    m_thread.start();
    m_worker = new Worker;
    m_worker->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

LocalFtpServer::~LocalFtpServer()
{
    m_worker->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

QString LocalFtpServer::url(const QString& path) const
{
    return QStringLiteral("ftp://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LocalFtpServer::addFile(const QString& path, const FtpFile& file)
{
    m_worker->addFile(path, file);
}

QStringList LocalFtpServer::commands() const
{
    return m_worker->commands();
}

} // namespace lx62::update::testing
