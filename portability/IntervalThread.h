// A worker thread that repeats one pass of work, then sleeps on its wake event until it is woken
// or its interval has passed. Signals that arrive during a pass give one more pass.
//
// A subclass calls start() as the last step of its constructor and stop() as the first step of
// its destructor, so that run() never sees a half-built or half-destroyed object.
#pragma once

#include "platform/kernel/CriticalSection.h"
#include "portability/CPJEvent.h"
#include "portability/ThreadWrapper.h"

#include <cstdint>
#include <memory>
#include <string>

// Owner thread: construction, start, stop, destruction. Its own thread: run(). wake() from any
// thread. `lock_` guards the stop flag and whatever the subclass puts under it (its queues).
class IntervalThread
{
public:
    virtual ~IntervalThread();
    IntervalThread(const IntervalThread&) = delete;
    IntervalThread& operator=(const IntervalThread&) = delete;

    // Ends the current sleep at once (or gives one more pass after the current one).
    void wake();
    // The word that says what the thread does ("Send", "Receive", "Out", "SendOb").
    const std::string& roleWord() const { return roleWord_; }

protected:
    // `intervalMs` 0xFFFFFFFF: no time limit, the thread runs only when woken.
    IntervalThread(const char* roleWord, uint32_t intervalMs);

    // One pass of the thread's work.
    virtual void run() = 0;

    // Starts the thread unless it runs already.
    void start();
    // Lets a pass in progress finish, ends the thread and joins it; harmless when repeated.
    // Never from run().
    void stop();
    bool stopRequested();
    lx62::kernel::CriticalSection& lock() { return lock_; }

private:
    static uint32_t loop(void* parameter);

    std::unique_ptr<ThreadWrapper> thread_;
    uint32_t interval_;
    lx62::kernel::CriticalSection lock_;
    bool stop_ = false;
    CPJEvent event_; // unnamed: private to this process
    std::string roleWord_;
};
