// Tells when reports that come one after another (the device's meter reports, many a second while
// a session runs) stop coming for a while, and when they come again (`ReportGap`), as signals.
#pragma once

#include "portability/ReportGap.h"

#include <QBasicTimer>
#include <QObject>

#include <cstdint>

// Lives on the GUI thread, where its signals are emitted; heard() may be called on any thread
// (the server's receive thread) and only posts when a silence ends.
class ReportWatch : public QObject
{
    Q_OBJECT

public:
    // A second without a report: the device meters at a few tens of milliseconds.
    static constexpr int kSilenceMs = static_cast<int>(ReportGap::kSilenceMs);

    explicit ReportWatch(QObject* parent = nullptr, int silenceMs = kSilenceMs);

    // Watching from now on: a silence is a gap of silenceMs from now or from the last report.
    void start();
    // No more reports are expected: neither a silence nor its end is told until start().
    void stop();
    bool isWatching() const { return m_gap.isWatching(); }
    bool isSilent() const { return m_gap.isSilent(); }

    // A report came. Any thread.
    void heard();

signals:
    void fellSilent();
    void heardAgain();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    void resume();

    const int m_silenceMs;
    QBasicTimer m_timer;
    ReportGap m_gap;
};
