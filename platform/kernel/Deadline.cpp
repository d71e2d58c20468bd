#include "platform/kernel/Deadline.h"

#include <cerrno>

namespace lx62::kernel {

namespace detail {

timespec monotonicNow()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return now;
}

Deadline::Deadline(uint32_t timeoutMs) : infinite_(timeoutMs == kInfinite)
{
    if (infinite_)
        return;
    at_ = monotonicNow();
    at_.tv_sec += timeoutMs / 1000;
    at_.tv_nsec += static_cast<long>(timeoutMs % 1000) * 1000000L;
    if (at_.tv_nsec >= 1000000000L) {
        at_.tv_sec += 1;
        at_.tv_nsec -= 1000000000L;
    }
}

bool Deadline::expired() const
{
    if (infinite_)
        return false;
    const timespec now = monotonicNow();
    return now.tv_sec > at_.tv_sec || (now.tv_sec == at_.tv_sec && now.tv_nsec >= at_.tv_nsec);
}

} // namespace detail

void sleepMs(uint32_t ms)
{
    if (ms == kInfinite) {
        for (;;)
            sleepMs(1000000);
    }
    const detail::Deadline deadline(ms);
    while (clock_nanosleep(CLOCK_MONOTONIC, TIMER_ABSTIME, &deadline.absolute(), nullptr) == EINTR) {
    }
}

} // namespace lx62::kernel
