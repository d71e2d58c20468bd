#include "portability/ReportGap.h"

#include <algorithm>
#include <chrono>

int64_t ReportGap::nowMs()
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void ReportGap::start(int64_t now)
{
    silent_.store(false);
    lastMs_.store(now);
    watching_.store(true);
}

void ReportGap::stop()
{
    watching_.store(false);
    silent_.store(false);
}

bool ReportGap::heard(int64_t now)
{
    const int64_t last = lastMs_.exchange(now);
    // Only the first report after a silence tells; the others only note the time. A silence
    // nobody looked at while it lasted (the owner's thread held in a field's or a menu's loop)
    // ends here all the same: the gap itself tells of it.
    const bool wasSilent = silent_.exchange(false) || now - last >= silenceMs_;
    return wasSilent && watching_.load();
}

bool ReportGap::fallsSilent(int64_t now)
{
    if (!watching_.load() || silent_.load() || msUntilSilent(now) > 0) {
        return false;
    }
    return !silent_.exchange(true);
}

int64_t ReportGap::msUntilSilent(int64_t now) const
{
    return std::max<int64_t>(0, silenceMs_ - (now - lastMs_.load()));
}
