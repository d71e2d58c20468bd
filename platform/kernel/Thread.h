// A handle to a thread of this process.
//
// Closing the handle (or destroying it) leaves a running thread running, detached. Linux has no
// safe way to suspend or end another thread, so there is no terminate here: threads end by
// returning from their routine. The priority is the Windows value (-2 lowest .. 2 highest, 15
// time-critical, -15 idle); normal users cannot raise a thread's priority on Linux, so it is
// recorded with the thread and reported back, not applied.
#pragma once

#include "platform/kernel/Wait.h"

#include <cstdint>
#include <memory>
#include <thread>

namespace lx62::kernel {

using ThreadRoutine = uint32_t (*)(void* parameter);

// The exit code of a thread that has not ended yet.
inline constexpr uint32_t kStillActive = 259;

// Owned by one thread at a time (start, close and the queries are not meant to race); the thread
// it starts shares only the internal state, which has its own lock.
class Thread
{
public:
    Thread();
    ~Thread();
    Thread(const Thread&) = delete;
    Thread& operator=(const Thread&) = delete;

    // Closes any held handle (that thread goes on), then starts `routine(parameter)`.
    bool start(ThreadRoutine routine, void* parameter);
    void close();
    bool isOpen() const { return state_ != nullptr; }

    // The system thread id; 0 while closed.
    uint32_t id() const;
    // kWaitObject0 once the routine has returned, kWaitTimeout, or kWaitFailed while closed.
    uint32_t wait(uint32_t timeoutMs);
    // The routine's result, or kStillActive; false while closed.
    bool exitCode(uint32_t& code) const;
    int priority() const;
    bool setPriority(int priority);

private:
    struct State;

    std::shared_ptr<State> state_;
    std::thread thread_;
};

// The calling thread's system id (the id Thread::id reports for it).
uint32_t currentThreadId();

} // namespace lx62::kernel
