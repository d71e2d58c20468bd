// Tests that the download host answers before the update dialog opens: a TCP connection to the
// address's host on the address's own port (80, 443 or 21 by scheme). finished(true) comes only
// once the connection is made, finished(false) when the lookup or the connection fails or takes
// longer than the time-out. Never blocks. GUI thread only.
#pragma once

#include <QObject>
#include <QTimer>

class QTcpSocket;
class QUrl;

class HostCheck : public QObject
{
    Q_OBJECT

public:
    static constexpr int kDefaultTimeoutMs = 30000;

    explicit HostCheck(QObject* parent = nullptr);
    ~HostCheck() override;

    // Starts a check (a running one is abandoned). False when the address cannot be checked; its
    // finished(false) then follows from the event loop.
    bool check(const QUrl& url);
    // Abandons a running check without a report.
    void abort();
    bool isRunning() const;

    void setTimeout(int milliseconds) { m_timeoutMs = milliseconds; }

signals:
    void finished(bool hostFound);

private slots:
    void slotSocketConnected();
    void slotSocketError();
    void slotTimeout();

private:
    void report(bool found);

    QTcpSocket* m_socket;
    QTimer m_timer;
    int m_timeoutMs = kDefaultTimeoutMs;
    bool m_running = false;
};
