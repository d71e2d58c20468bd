// Tells when reports that come one after another (the device's meter reports, many a second while
// a session runs) stop for a while, and when they come again. A device that stays plugged in but
// no longer answers sends nothing at all: only the gap tells of it, and what it changed meanwhile
// was never heard.
#pragma once

#include <atomic>
#include <cstdint>

// heard() from any thread (the server's receive thread); the rest on the owner's thread.
class ReportGap
{
public:
    // A second without a report: the device meters at a few tens of milliseconds.
    static constexpr int64_t kSilenceMs = 1000;

    explicit ReportGap(int64_t silenceMs = kSilenceMs) : silenceMs_(silenceMs) {}

    static int64_t nowMs();

    // Watching from `now` on: a silence is a gap of silenceMs from now or from the last report.
    void start(int64_t now);
    // No more reports are expected: neither a silence nor its end is told until start().
    void stop();
    bool isWatching() const { return watching_.load(); }
    bool isSilent() const { return silent_.load(); }

    // A report came. True for the one that ends a silence, whether or not fallsSilent() saw it.
    bool heard(int64_t now);
    // True once, when the gap reaches silenceMs while watching.
    bool fallsSilent(int64_t now);
    // The time left until a gap would count as a silence (0 when it does already).
    int64_t msUntilSilent(int64_t now) const;

private:
    const int64_t silenceMs_;
    std::atomic<bool> watching_{false};
    std::atomic<int64_t> lastMs_{0};
    std::atomic<bool> silent_{false};
};
