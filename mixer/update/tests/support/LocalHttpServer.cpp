#include "mixer/update/tests/support/LocalHttpServer.h"

#include <QHash>
#include <QHostAddress>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTimer>

namespace lx62::update::testing {

HttpResponse HttpResponse::ok(const QByteArray& body)
{
    HttpResponse response;
    response.body = body;
    return response;
}

HttpResponse HttpResponse::redirect(const QString& location, int status)
{
    HttpResponse response;
    response.status = status;
    response.headers.append({"Location", location.toUtf8()});
    return response;
}

HttpResponse HttpResponse::notFound()
{
    HttpResponse response;
    response.status = 404;
    response.body = "not found";
    return response;
}

class LocalHttpServer::Worker : public QObject
{
public:
    quint16 listen()
    {
        m_server = new QTcpServer(this);
        QObject::connect(m_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = m_server->nextPendingConnection()) {
                serve(socket);
            }
        });
        m_server->listen(QHostAddress::LocalHost, 0);
        return m_server->serverPort();
    }

    void setRoute(const QString& path, const HttpResponse& response)
    {
        QMutexLocker locker(&m_lock);
        m_routes.insert(path, response);
    }

    int hits(const QString& path) const
    {
        QMutexLocker locker(&m_lock);
        return m_hits.value(path);
    }

private:
    void serve(QTcpSocket* socket)
    {
        auto* request = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        QObject::connect(socket, &QObject::destroyed, this, [request] { delete request; });
        QObject::connect(socket, &QTcpSocket::readyRead, this, [this, socket, request] {
            request->append(socket->readAll());
            const qsizetype end = request->indexOf("\r\n\r\n");
            if (end < 0) {
                return;
            }
            const QList<QByteArray> line = request->left(request->indexOf("\r\n")).split(' ');
            request->clear();
            QObject::disconnect(socket, &QTcpSocket::readyRead, this, nullptr);
            respond(socket, line.size() >= 2 ? QString::fromUtf8(line[1]) : QString());
        });
    }

    void respond(QTcpSocket* socket, const QString& target)
    {
        const QString path = target.left(
            target.indexOf(QLatin1Char('?')) < 0 ? target.size() : target.indexOf(QLatin1Char('?')));
        HttpResponse response = HttpResponse::notFound();
        {
            QMutexLocker locker(&m_lock);
            ++m_hits[path];
            if (m_routes.contains(path)) {
                response = m_routes.value(path);
            }
        }
        QByteArray head = "HTTP/1.1 " + QByteArray::number(response.status) + " Status\r\n";
        head += "Content-Length: " + QByteArray::number(response.body.size()) + "\r\n";
        head += "Connection: close\r\n";
        for (const auto& header : std::as_const(response.headers)) {
            head += header.first + ": " + header.second + "\r\n";
        }
        head += "\r\n";
        socket->write(head);
        const qint64 limit = response.stallAfter >= 0
                                 ? std::min<qint64>(response.stallAfter, response.body.size())
                                 : response.body.size();
        const QByteArray body = response.body.left(limit);
        const bool close = response.stallAfter < 0;
        if (response.chunkBytes <= 0) {
            socket->write(body);
            if (close) {
                socket->disconnectFromHost();
            }
            return;
        }
        // Slow delivery: one piece per timer tick.
        auto* timer = new QTimer(socket);
        auto sent = std::make_shared<qint64>(0);
        QObject::connect(timer, &QTimer::timeout, socket,
                         [socket, timer, body, sent, chunk = response.chunkBytes, close] {
                             if (*sent >= body.size()) {
                                 timer->stop();
                                 if (close) {
                                     socket->disconnectFromHost();
                                 }
                                 return;
                             }
                             const QByteArray piece = body.mid(*sent, chunk);
                             *sent += piece.size();
                             socket->write(piece);
                         });
        timer->start(response.delayMs);
    }

    QTcpServer* m_server = nullptr;
    mutable QMutex m_lock;
    QHash<QString, HttpResponse> m_routes;
    QHash<QString, int> m_hits;
};

LocalHttpServer::LocalHttpServer()
{
    m_thread.start();
    m_worker = new Worker;
    m_worker->moveToThread(&m_thread);
    QMetaObject::invokeMethod(
        m_worker, [this] { m_port = m_worker->listen(); }, Qt::BlockingQueuedConnection);
}

LocalHttpServer::~LocalHttpServer()
{
    // Deleted on its own thread when that thread ends, with every connection it still holds.
    m_worker->deleteLater();
    m_thread.quit();
    m_thread.wait();
}

QString LocalHttpServer::url(const QString& path) const
{
    return QStringLiteral("http://127.0.0.1:%1%2").arg(m_port).arg(path);
}

void LocalHttpServer::setRoute(const QString& path, const HttpResponse& response)
{
    m_worker->setRoute(path, response);
}

int LocalHttpServer::hits(const QString& path) const
{
    return m_worker->hits(path);
}

} // namespace lx62::update::testing
