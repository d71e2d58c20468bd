#include "portability/IntervalThread.h"

#include "platform/kernel/Wait.h"

#include <algorithm>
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
    // file in /dev/shm behind whenever the process is killed.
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
    // Named by its role, so that a profiler or `top -H` tells the threads apart.
    ::pthread_setname_np(::pthread_self(), self->roleWord_.substr(0, 15).c_str());
    while (!self->stopRequested()) {
        self->run();
        if (self->event_.wait(self->interval_) == kWaitFailed)
            sleepMs(std::min(self->interval_, kFailedWaitPauseMs));
    }
    return 0;
}
