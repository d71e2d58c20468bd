#include "portability/CPosixEventImp.h"

bool CPosixEventImp::create(const char* name, bool manualReset)
{
    return event_.create(name ? name : "", manualReset);
}

bool CPosixEventImp::open(const char* name)
{
    return event_.open(name ? name : "");
}

void CPosixEventImp::close()
{
    event_.close();
}

bool CPosixEventImp::set()
{
    return event_.set();
}

bool CPosixEventImp::reset()
{
    return event_.reset();
}

uint32_t CPosixEventImp::wait(uint32_t timeoutMs)
{
    return event_.wait(timeoutMs);
}

bool CPosixEventImp::post()
{
    return set();
}

bool CPosixEventImp::isSignaled(uint32_t timeoutMs)
{
    return wait(timeoutMs) == lx62::kernel::kWaitObject0;
}
