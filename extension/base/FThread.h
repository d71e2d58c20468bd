// A thread of the base library: derive, override run(), start().
#pragma once

#include "platform/kernel/Thread.h"
#include "sdk/base/Types.h"
#include "sdk/strings/String.h"

#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>

namespace Korvat {

class FThread;

// Told about every FThread as it is constructed and destroyed, on the thread that does it.
class FThreadObserver
{
public:
    virtual void threadCreated(FThread* thread) = 0;
    virtual void threadDestroyed(FThread* thread) = 0;

protected:
    ~FThreadObserver() = default;
};

// The object must outlive its thread: the destructor neither waits for nor stops it. start(),
// setPriority(), setAffinity(), terminate() and the destructor belong to the owning thread;
// isCurrentThread() and waitDead() may be called from any thread.
//
// Priorities are levels 0 (lowest) to 5 (time-critical), default 2, mapped to the Windows
// thread priority the process class selects. Like every thread of the kernel layer, the
// priority is kept with the thread and reported, not applied: normal users cannot raise a
// thread's priority on Linux.
class FThread
{
public:
    static constexpr int32 kLowestLevel = 0;
    static constexpr int32 kHighestLevel = 5;
    static constexpr int32 kDefaultLevel = 2;
    // The process priority classes the level table depends on.
    static constexpr uint32 kNormalPriorityClass = 0x20;
    static constexpr uint32 kHighPriorityClass = 0x80;
    static constexpr uint32 kBelowNormalPriorityClass = 0x4000;
    static constexpr uint32 kAboveNormalPriorityClass = 0x8000;

    explicit FThread(const char8* name = nullptr);
    FThread(const FThread&) = delete;
    FThread& operator=(const FThread&) = delete;
    virtual ~FThread();

    // Stores the level; applies it when the thread runs. False for a level outside 0-5 once the
    // thread runs (the thread's priority then stays as it was).
    virtual bool setPriority(int32 level);
    // The thread's work; its result is the thread's exit code.
    virtual uint32 run() { return 0; }

    // Starts run() on a new thread with the stored level. False when the system cannot create a
    // thread (the object then stays marked started, without a handle) or while the object still
    // holds the handle of a thread it started.
    bool start();
    // Stores the processor; pins the running thread to it (-1: every processor of the process).
    bool setAffinity(int32 processor);
    // True when the thread has ended within the time (kernel::kInfinite waits without limit), or
    // at once when it was never started.
    bool waitDead(uint32 milliseconds);
    // Linux cannot end another thread safely, so this asks run() to return (see
    // terminateRequested()) and lets go of the handle; the thread ends when run() returns.
    void terminate();
    bool isCurrentThread() const;
    // Null until started and after terminate().
    lx62::kernel::Thread* getHandle() const { return handle.get(); }

    int32 getPriority() const { return priority; }
    int32 getAffinity() const { return affinity; }
    bool isStarted() const { return started; }
    uint32 getThreadId() const { return threadId.load(); }
    const String& getName() const { return name; }

    static void sleep(uint32 milliseconds);
    // The process priority class: high or normal, above or below normal. Always true.
    static bool setProcessHighPriority(bool high);
    static bool setProcessAboveNormal(bool above);
    static uint32 getProcessPriorityClass();
    // Linux has no priority boost to switch: false, as on a system without the function.
    static bool setProcessPriorityBoost(bool enable);
    // The Windows thread priority of a level under a process class (0 for a level out of range).
    static int32 windowsPriority(int32 level, uint32 processClass);
    // The process-wide observer (null: none). Set it before threads are created.
    static void setObserver(FThreadObserver* observer);

protected:
    // Polled by run() implementations that honour terminate().
    bool terminateRequested() const { return stopRequested.load(); }

private:
    static uint32 entry(void* parameter);

    int32 priority = kDefaultLevel;
    int32 affinity = -1;
    bool started = false;
    std::unique_ptr<lx62::kernel::Thread> handle;
    std::atomic<uint32> threadId{0};
    String name;
    std::atomic<bool> stopRequested{false};

    // The new thread waits here until start() has stored its handle and id and applied the
    // priority, as a thread created suspended would.
    std::mutex startLock;
    std::condition_variable startGate;
    bool released = false;
};

} // namespace Korvat
