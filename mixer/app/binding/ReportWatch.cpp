#include "mixer/app/binding/ReportWatch.h"

#include <QTimerEvent>

#include <algorithm>

ReportWatch::ReportWatch(QObject* parent, int silenceMs)
    : QObject(parent), m_silenceMs(silenceMs), m_gap(silenceMs)
{
}

void ReportWatch::start()
{
    m_gap.start(ReportGap::nowMs());
    m_timer.start(m_silenceMs, this);
}

void ReportWatch::stop()
{
    m_gap.stop();
    m_timer.stop();
}

void ReportWatch::heard()
{
    // Only the first report after a silence crosses to the GUI thread.
    if (m_gap.heard(ReportGap::nowMs())) {
        QMetaObject::invokeMethod(this, &ReportWatch::resume, Qt::QueuedConnection);
    }
}

void ReportWatch::resume()
{
    if (!m_gap.isWatching()) {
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
    const int64_t now = ReportGap::nowMs();
    if (!m_gap.fallsSilent(now)) {
        if (m_gap.isWatching() && !m_gap.isSilent()) {
            m_timer.start(static_cast<int>(std::max<int64_t>(1, m_gap.msUntilSilent(now))), this);
        }
        return;
    }
    // Armed again by the next report, not by the clock: a silence costs no wake-ups.
    m_timer.stop();
    emit fellSilent();
}
