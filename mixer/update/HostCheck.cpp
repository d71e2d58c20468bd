#include "mixer/update/HostCheck.h"

#include "mixer/update/UpdateUrl.h"

#include <QTcpSocket>
#include <QUrl>

HostCheck::HostCheck(QObject* parent) : QObject(parent), m_socket(new QTcpSocket(this))
{
    m_timer.setSingleShot(true);
    connect(m_socket, &QTcpSocket::connected, this, &HostCheck::slotSocketConnected);
    connect(m_socket, &QTcpSocket::errorOccurred, this, &HostCheck::slotSocketError);
    connect(&m_timer, &QTimer::timeout, this, &HostCheck::slotTimeout);
}

HostCheck::~HostCheck() = default;

bool HostCheck::check(const QUrl& url)
{
    abort();
    m_running = true;
    if (!UpdateUrl::isAllowed(url)) {
        QTimer::singleShot(0, this, [this] { report(false); });
        return false;
    }
    m_timer.start(m_timeoutMs);
    m_socket->connectToHost(url.host(), static_cast<quint16>(UpdateUrl::portOf(url)));
    return true;
}

void HostCheck::abort()
{
    m_running = false;
    m_timer.stop();
    m_socket->abort();
}

bool HostCheck::isRunning() const
{
    return m_running;
}

void HostCheck::slotSocketConnected()
{
    report(true);
}

void HostCheck::slotSocketError()
{
    report(false);
}

void HostCheck::slotTimeout()
{
    report(false);
}

void HostCheck::report(bool found)
{
    if (!m_running) {
        return;
    }
    abort();
    emit finished(found);
}
