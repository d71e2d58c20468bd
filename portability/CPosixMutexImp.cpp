#include "portability/CPosixMutexImp.h"

bool CPosixMutexImp::create(const char* name)
{
    return mutex_.create(name ? name : "");
}

bool CPosixMutexImp::open(const char* name)
{
    return mutex_.open(name ? name : "");
}

void CPosixMutexImp::close()
{
    mutex_.close();
}

uint32_t CPosixMutexImp::wait(uint32_t timeoutMs)
{
    return mutex_.wait(timeoutMs);
}

bool CPosixMutexImp::release()
{
    return mutex_.release();
}

bool CPosixMutexImp::tryLock(uint32_t timeoutMs)
{
    const uint32_t result = wait(timeoutMs);
    return result == lx62::kernel::kWaitObject0 || result == lx62::kernel::kWaitAbandoned;
}

void* CPosixMutexImp::implementation()
{
    return mutex_.isOpen() ? &mutex_ : nullptr;
}
