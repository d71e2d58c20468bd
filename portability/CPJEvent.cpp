#include "portability/CPJEvent.h"

#include "portability/CPJFactory.h"

#include "platform/kernel/Wait.h"

CPJEvent::CPJEvent() : imp_(CPJFactory().createEventImp()) {}

CPJEvent::CPJEvent(std::unique_ptr<CEventImp> implementation) : imp_(std::move(implementation)) {}

CPJEvent::~CPJEvent() = default;

bool CPJEvent::create(const char* name, bool manualReset)
{
    return imp_ && imp_->create(name, manualReset);
}

bool CPJEvent::open(const char* name)
{
    return imp_ && imp_->open(name);
}

void CPJEvent::close()
{
    if (imp_)
        imp_->close();
}

bool CPJEvent::set()
{
    return imp_ && imp_->set();
}

bool CPJEvent::reset()
{
    return imp_ && imp_->reset();
}

uint32_t CPJEvent::wait(uint32_t timeoutMs)
{
    // Without a platform object nothing was signalled or acquired: 0 would say it was.
    return imp_ ? imp_->wait(timeoutMs) : lx62::kernel::kWaitFailed;
}

bool CPJEvent::post()
{
    return imp_ && imp_->post();
}

bool CPJEvent::isSignaled(uint32_t timeoutMs)
{
    return imp_ && imp_->isSignaled(timeoutMs);
}
