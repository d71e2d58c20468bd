#include "mixer/app/binding/ReportWatch.h"

#include <QTimerEvent>

#include <chrono>

ReportWatch::ReportWatch(QObject* parent, int silenceMs) : QObject(parent), m_silenceMs(silenceMs) {}

int64_t ReportWatch::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ReportWatch::start()
{
    m_watching = true;
    m_silent.store(false);
    m_lastMs.store(nowMs());
    m_timer.start(m_silenceMs, this);
}

void ReportWatch::stop()
{
    m_watching = false;
    m_timer.stop();
    m_silent.store(false);
}

void ReportWatch::heard()
{
    m_lastMs.store(nowMs());
    // Only the first report after a silence crosses to the GUI thread; the others only note the time.
    if (m_silent.exchange(false)) {
        QMetaObject::invokeMethod(this, &ReportWatch::resume, Qt::QueuedConnection);
    }
}

void ReportWatch::resume()
{
    if (!m_watching) {
        return;
    }
    m_timer.start(m_silenceMs, this);
    emit heardAgain();
}

void ReportWatch::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != m_timer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    const int64_t since = nowMs() - m_lastMs.load();
    if (since < m_silenceMs) {
        m_timer.start(static_cast<int>(m_silenceMs - since), this);
        return;
    }
    // Armed again by the next report, not by the clock: a silence costs no wake-ups.
    m_timer.stop();
    m_silent.store(true);
    emit fellSilent();
}
