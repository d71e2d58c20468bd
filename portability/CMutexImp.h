// Platform implementation behind CPJMutex.
#pragma once

#include <cstdint>

class CMutexImp
{
public:
    virtual ~CMutexImp() = default;
    virtual bool create(const char* name) = 0;
    virtual bool open(const char* name) = 0;
    virtual void close() = 0;
    virtual uint32_t wait(uint32_t timeoutMs) = 0;
    virtual bool release() = 0;
    virtual bool tryLock(uint32_t timeoutMs) = 0;
    // The platform object behind the handle; null while closed.
    virtual void* implementation() = 0;
};
