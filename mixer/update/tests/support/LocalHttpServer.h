// A small HTTP/1.1 server on 127.0.0.1 for the update tests. It runs on a thread of its own (so it
// answers while the test's thread sits in a modal loop) and stops with the object. Each path has
// one canned response; a response can arrive in slow chunks or stall part way.
#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QThread>

namespace lx62::update::testing {

struct HttpResponse
{
    int status = 200;
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> headers;
    // The body goes out in pieces of chunkBytes with delayMs between them (0: all at once).
    qint64 chunkBytes = 0;
    int delayMs = 0;
    // When >= 0: that many body bytes are sent, then nothing more (the connection stays open).
    qint64 stallAfter = -1;

    static HttpResponse ok(const QByteArray& body);
    static HttpResponse redirect(const QString& location, int status = 302);
    static HttpResponse notFound();
};

class LocalHttpServer
{
public:
    LocalHttpServer();
    ~LocalHttpServer();
    LocalHttpServer(const LocalHttpServer&) = delete;
    LocalHttpServer& operator=(const LocalHttpServer&) = delete;

    quint16 port() const { return m_port; }
    // "http://127.0.0.1:<port>" followed by the path.
    QString url(const QString& path) const;

    void setRoute(const QString& path, const HttpResponse& response);
    // Requests received for the path so far.
    int hits(const QString& path) const;

    class Worker;

private:
    QThread m_thread;
    Worker* m_worker = nullptr;
    quint16 m_port = 0;
};

} // namespace lx62::update::testing
