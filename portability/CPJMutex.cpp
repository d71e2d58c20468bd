#include "portability/CPJMutex.h"

#include "portability/CPJFactory.h"

#include "platform/kernel/Wait.h"

CPJMutex::CPJMutex() : imp_(CPJFactory().createMutexImp()) {}

CPJMutex::CPJMutex(std::unique_ptr<CMutexImp> implementation) : imp_(std::move(implementation)) {}

CPJMutex::~CPJMutex() = default;

bool CPJMutex::create(const char* name)
{
    return imp_ && imp_->create(name);
}

bool CPJMutex::open(const char* name)
{
    return imp_ && imp_->open(name);
}

void CPJMutex::close()
{
    if (imp_)
        imp_->close();
}

uint32_t CPJMutex::wait(uint32_t timeoutMs)
{
    // Without a platform object nothing was signalled or acquired: 0 would say it was.
    return imp_ ? imp_->wait(timeoutMs) : lx62::kernel::kWaitFailed;
}

bool CPJMutex::release()
{
    return imp_ && imp_->release();
}

bool CPJMutex::tryLock(uint32_t timeoutMs)
{
    return imp_ && imp_->tryLock(timeoutMs);
}

void* CPJMutex::implementation()
{
    return imp_ ? imp_->implementation() : nullptr;
}
