// A plain thread: started by create (possibly again), never stopped by its handle.
#pragma once

#include "portability/CThreadImp.h"

#include <cstdint>
#include <memory>

// One owner thread. Destroying the object only closes the handle: the owner must make the
// thread end first.
class CPJThread
{
public:
    CPJThread();
    explicit CPJThread(std::unique_ptr<CThreadImp> implementation);
    virtual ~CPJThread();
    CPJThread(const CPJThread&) = delete;
    CPJThread& operator=(const CPJThread&) = delete;

    // Without an implementation every operation answers 0 (false) and close does nothing, except
    // wait, which answers 0xFFFFFFFF (failed).
    virtual bool create(PJStartRoutine startRoutine, void* parameter);
    virtual void close();
    // 0 once the thread has ended, 258 before.
    virtual uint32_t wait(uint32_t timeoutMs);
    virtual bool setPriority(int priority);
    virtual int getPriority();
    // Not available on this platform: always false, the thread goes on.
    virtual bool terminate();
    // 259 while the thread runs, then its routine's result.
    virtual bool getExitCode(uint32_t& exitCode);
    virtual uint32_t threadId();
    virtual bool isFinished(uint32_t timeoutMs);

private:
    std::unique_ptr<CThreadImp> imp_;
};
