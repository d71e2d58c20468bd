#include "portability/IntervalThread.h"

#include "platform/kernel/Wait.h"

#include <algorithm>
#include <chrono>
#include <mutex>
#include <pthread.h>

using namespace lx62::kernel;

namespace {

// A wait that fails at once must not turn the loop into a spin.
constexpr uint32_t kFailedWaitPauseMs = 100;

} // namespace

IntervalThread::IntervalThread(const char* roleWord, uint32_t intervalMs)
    : interval_(intervalMs), roleWord_(roleWord ? roleWord : "")
{
    // No other process ever opens the wake event, so it has no name: a named one would leave its
    // file behind whenever the process is killed.
    event_.create(nullptr, false);
}

IntervalThread::~IntervalThread()
{
    stop();
}

void IntervalThread::wake()
{
    woken_ = true;
    event_.set();
}

void IntervalThread::intervalWorkAdded()
{
    if (sleepsUntilWoken_.exchange(false)) {
        rescheduled_ = true;
        event_.set();
    }
}

void IntervalThread::start()
{
    if (!thread_)
        thread_ = std::make_unique<ThreadWrapper>(&IntervalThread::loop, this);
}

void IntervalThread::stop()
{
    if (!thread_)
        return;
    {
        std::lock_guard<CriticalSection> guard(lock_);
        stop_ = true;
    }
    wake();
    thread_->join();
    thread_.reset();
}

bool IntervalThread::stopRequested()
{
    std::lock_guard<CriticalSection> guard(lock_);
    return stop_;
}

uint32_t IntervalThread::loop(void* parameter)
{
    auto* self = static_cast<IntervalThread*>(parameter);
    if (!self)
        return 0;
    // Named by its role, so that a profiler or `top -H` tells the threads apart.
    ::pthread_setname_np(::pthread_self(), self->roleWord_.substr(0, 15).c_str());
    while (!self->stopRequested()) {
        self->run();
        self->waitForNextPass();
    }
    return 0;
}

void IntervalThread::waitForNextPass()
{
    using Clock = std::chrono::steady_clock;
    // The ticks of the interval fall where they would without the sleeps until woken: every
    // interval from the end of the pass.
    const Clock::time_point idleSince = Clock::now();
    while (true) {
        uint32_t timeoutMs = interval_;
        if (interval_ != kInfinite) {
            // Announced before the question, so that work added after the answer finds it set.
            sleepsUntilWoken_ = true;
            if (hasIntervalWork()) {
                sleepsUntilWoken_ = false;
                const auto interval = std::chrono::milliseconds(interval_);
                const auto intoTick = (Clock::now() - idleSince) % interval;
                timeoutMs = static_cast<uint32_t>(
                    std::chrono::ceil<std::chrono::milliseconds>(interval - intoTick).count());
            } else {
                timeoutMs = kInfinite;
            }
        }
        const uint32_t result = event_.wait(timeoutMs);
        sleepsUntilWoken_ = false;
        if (result == kWaitFailed) {
            sleepMs(std::min(interval_, kFailedWaitPauseMs));
            return;
        }
        if (result != kWaitObject0)
            return;
        const bool woken = woken_.exchange(false);
        const bool rescheduled = rescheduled_.exchange(false);
        if (woken || !rescheduled)
            return;
    }
}
