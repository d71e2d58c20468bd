// Mutex implementation over the kernel layer's named mutexes (thread-owned, recursive, robust).
#pragma once

#include "platform/kernel/NamedMutex.h"
#include "portability/CMutexImp.h"

// Any thread; ownership follows the calling thread.
class CPosixMutexImp : public CMutexImp
{
public:
    bool create(const char* name) override;
    bool open(const char* name) override;
    void close() override;
    uint32_t wait(uint32_t timeoutMs) override;
    bool release() override;
    // True when the mutex was acquired, also from an owner that died (the caller owns it then).
    bool tryLock(uint32_t timeoutMs) override;
    // The kernel NamedMutex while open.
    void* implementation() override;

private:
    lx62::kernel::NamedMutex mutex_;
};
