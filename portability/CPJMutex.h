// A mutex shared by name between threads and processes; owned by a thread, recursive.
#pragma once

#include "portability/CMutexImp.h"

#include <cstdint>
#include <memory>

// One owner object; wait, tryLock and release act for the calling thread, which must be the one
// that acquired the mutex to release it.
class CPJMutex
{
public:
    CPJMutex();
    explicit CPJMutex(std::unique_ptr<CMutexImp> implementation);
    virtual ~CPJMutex();
    CPJMutex(const CPJMutex&) = delete;
    CPJMutex& operator=(const CPJMutex&) = delete;

    // Without an implementation every operation answers 0 (false, null) and close does nothing,
    // except wait, which answers 0xFFFFFFFF (failed).
    virtual bool create(const char* name);
    virtual bool open(const char* name);
    virtual void close();
    // 0 acquired, 258 time-out, 0x80 acquired from an owner that died.
    virtual uint32_t wait(uint32_t timeoutMs);
    virtual bool release();
    // True when the mutex was acquired within the time-out (also when it was abandoned).
    virtual bool tryLock(uint32_t timeoutMs);
    virtual void* implementation();

private:
    std::unique_ptr<CMutexImp> imp_;
};
