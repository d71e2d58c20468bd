// Turns SIGTERM, SIGINT and SIGHUP into a Qt signal on the main thread, so that a session end or
// an interrupt closes the main window the normal way (settings written) instead of killing it.
#pragma once

#include <QObject>

class QSocketNotifier;

// Created once, on the main thread; the signal handler only writes to a pipe.
class TerminationRequest : public QObject
{
    Q_OBJECT

public:
    explicit TerminationRequest(QObject* parent = nullptr);
    ~TerminationRequest() override;

signals:
    void requested();

private:
    void readPipe();

    QSocketNotifier* m_notifier = nullptr;
};
