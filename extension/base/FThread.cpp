#include "extension/base/FThread.h"

#include "extension/base/FThreadLocalSlot.h"
#include "platform/kernel/Wait.h"

#include <sched.h>
#include <unistd.h>

namespace Korvat {

namespace {

std::atomic<FThreadObserver*> gObserver{nullptr};
std::atomic<uint32> gProcessClass{FThread::kNormalPriorityClass};

} // namespace

FThread::FThread(const char8* threadName) : name(threadName ? threadName : "")
{
    if (FThreadObserver* observer = gObserver.load()) {
        observer->threadCreated(this);
    }
}

FThread::~FThread()
{
    if (FThreadObserver* observer = gObserver.load()) {
        observer->threadDestroyed(this);
    }
    // Closing the handle leaves a running thread running.
    handle.reset();
}

uint32 FThread::entry(void* parameter)
{
    auto* self = static_cast<FThread*>(parameter);
    {
        std::unique_lock<std::mutex> lock(self->startLock);
        self->startGate.wait(lock, [self] { return self->released; });
    }
    // COM needs no per-thread set-up in this system's COM layer.
    uint32 result = self->run();
    // From here on the object may already be gone.
    FThreadLocalSlot::releaseThreadObjects();
    return result;
}

bool FThread::start()
{
    started = true;
    // One thread per object: a second start would lose the first thread's handle.
    if (handle) {
        return false;
    }
    auto thread = std::make_unique<lx62::kernel::Thread>();
    if (!thread->start(&FThread::entry, this)) {
        return false;
    }
    threadId = thread->id();
    handle = std::move(thread);
    setPriority(priority);
    {
        std::lock_guard<std::mutex> lock(startLock);
        released = true;
    }
    startGate.notify_all();
    return true;
}

int32 FThread::windowsPriority(int32 level, uint32 processClass)
{
    static constexpr int32 kNormalClass[] = {-15, -1, 0, 1, 2, 15};
    static constexpr int32 kOtherClass[] = {-15, -2, -1, 0, 1, 15};
    if (level < kLowestLevel || level > kHighestLevel) {
        return 0;
    }
    return processClass == kNormalPriorityClass ? kNormalClass[level] : kOtherClass[level];
}

bool FThread::setPriority(int32 level)
{
    priority = level;
    if (!handle) {
        return true;
    }
    if (level < kLowestLevel || level > kHighestLevel) {
        return false;
    }
    return handle->setPriority(windowsPriority(level, getProcessPriorityClass()));
}

bool FThread::setAffinity(int32 processor)
{
    affinity = processor;
    if (!handle || processor < -1) {
        return false;
    }
    cpu_set_t processMask;
    CPU_ZERO(&processMask);
    if (sched_getaffinity(getpid(), sizeof(processMask), &processMask) != 0) {
        return false;
    }
    cpu_set_t mask;
    if (processor == -1) {
        mask = processMask;
    } else {
        CPU_ZERO(&mask);
        CPU_SET(processor % 64, &mask);
    }
    cpu_set_t shared;
    CPU_AND(&shared, &mask, &processMask);
    if (CPU_COUNT(&shared) == 0) {
        return false;
    }
    return sched_setaffinity(static_cast<pid_t>(handle->id()), sizeof(mask), &mask) == 0;
}

bool FThread::waitDead(uint32 milliseconds)
{
    if (!started || !handle) {
        return true;
    }
    return handle->wait(milliseconds) == lx62::kernel::kWaitObject0;
}

void FThread::terminate()
{
    if (!handle) {
        return;
    }
    stopRequested = true;
    handle.reset();
}

bool FThread::isCurrentThread() const
{
    return threadId.load() == lx62::kernel::currentThreadId();
}

void FThread::sleep(uint32 milliseconds)
{
    lx62::kernel::sleepMs(milliseconds);
}

bool FThread::setProcessHighPriority(bool high)
{
    gProcessClass = high ? kHighPriorityClass : kNormalPriorityClass;
    return true;
}

bool FThread::setProcessAboveNormal(bool above)
{
    gProcessClass = above ? kAboveNormalPriorityClass : kBelowNormalPriorityClass;
    return true;
}

uint32 FThread::getProcessPriorityClass()
{
    return gProcessClass.load();
}

bool FThread::setProcessPriorityBoost(bool)
{
    return false;
}

void FThread::setObserver(FThreadObserver* observer)
{
    gObserver = observer;
}

} // namespace Korvat
