#include "portability/IntervalThread.h"

#include "platform/kernel/Wait.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <mutex>
#include <unistd.h>

using namespace lx62::kernel;

namespace {

// A wait that fails at once must not turn the loop into a spin.
constexpr uint32_t kFailedWaitPauseMs = 100;

} // namespace

IntervalThread::IntervalThread(const char* roleWord, uint32_t intervalMs) : interval_(intervalMs)
{
    // The pid keeps names apart between processes, where the same address can recur.
    char name[256] = {};
    std::snprintf(name, sizeof name, "%s-%016" PRIXPTR "-%d", roleWord ? roleWord : "",
                  reinterpret_cast<uintptr_t>(this), static_cast<int>(getpid()));
    eventName_ = name;
    // Only this process uses the event: without shared memory, an unnamed one does the same job.
    if (!event_.create(name, false))
        event_.create(nullptr, false);
}

IntervalThread::~IntervalThread()
{
    stop();
}

void IntervalThread::wake()
{
    event_.set();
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
    event_.set();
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
    while (!self->stopRequested()) {
        self->run();
        if (self->event_.wait(self->interval_) == kWaitFailed)
            sleepMs(std::min(self->interval_, kFailedWaitPauseMs));
    }
    return 0;
}
