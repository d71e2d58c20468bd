// The operating-system thread under an IntervalThread, listed in the ThreadRegistry while it lives.
//
// A wrapper destroyed while its thread still runs cannot suspend or end it on Linux: it lets the
// thread go on, detached, and still unregisters and closes the handle. Owners join first
// (IntervalThread does).
#pragma once

#include "platform/kernel/Thread.h"
#include "portability/CThreadImp.h"

#include <cstdint>

// Owned and called by one thread; the started thread never touches the wrapper.
class ThreadWrapper
{
public:
    // Creates and starts the thread at once.
    ThreadWrapper(PJStartRoutine startRoutine, void* parameter);
    ~ThreadWrapper();
    ThreadWrapper(const ThreadWrapper&) = delete;
    ThreadWrapper& operator=(const ThreadWrapper&) = delete;

    bool isRunning() const { return running_; }
    // 1 lowest .. 3 normal .. 5 highest: the priority the thread was created with.
    int32_t priorityLevel() const { return priorityLevel_; }
    uint32_t threadId() const { return threadId_; }

    // Waits without a time limit for the thread to end, then clears the running flag.
    void join();

private:
    int32_t priorityLevel_ = 3;
    bool running_ = false;
    lx62::kernel::Thread thread_;
    uint32_t threadId_ = 0;
};
