// A worker thread that repeats one pass of work, then sleeps on its wake event until it is woken
// or its interval has passed. Signals that arrive during a pass give one more pass. A thread whose
// pass on the interval would find nothing to do (hasIntervalWork() false) sleeps until it is woken
// instead, and takes up its interval again, on the same schedule, once work arrives without a wake.
//
// A subclass calls start() as the last step of its constructor and stop() as the first step of
// its destructor, so that run() never sees a half-built or half-destroyed object.
#pragma once

#include "platform/kernel/CriticalSection.h"
#include "portability/CPJEvent.h"
#include "portability/ThreadWrapper.h"

#include <atomic>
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

    // Whether a pass on the interval could do anything now; asked on the thread between passes,
    // with no lock of this class held. While it answers false the thread sleeps until woken, so a
    // subclass that answers it must announce work it adds without wake() by intervalWorkAdded().
    virtual bool hasIntervalWork() { return true; }
    // Work was added that the thread takes on its interval (it was not woken for it): a thread
    // asleep until woken goes back to its interval, at the tick it would have had all along.
    // From any thread, after the work is visible to hasIntervalWork().
    void intervalWorkAdded();

private:
    static uint32_t loop(void* parameter);
    // Sleeps until woken or, while there is interval work, until the next tick of the interval.
    void waitForNextPass();

    std::unique_ptr<ThreadWrapper> thread_;
    uint32_t interval_;
    lx62::kernel::CriticalSection lock_;
    bool stop_ = false;
    CPJEvent event_; // unnamed: private to this process
    // What a signal of the event meant: a wake() (a pass), or intervalWorkAdded() (only a new
    // time-out). A signal with neither (stop) also gives a pass, which then sees the stop flag.
    std::atomic<bool> woken_{false};
    std::atomic<bool> rescheduled_{false};
    // Set while the thread sleeps, or is about to sleep, without a time limit for want of work.
    std::atomic<bool> sleepsUntilWoken_{false};
    std::string roleWord_;
};
