// Event implementation over the kernel layer's named events.
#pragma once

#include "platform/kernel/NamedEvent.h"
#include "portability/CEventImp.h"

// Any thread (the kernel handle is thread-safe). A null or empty name makes an unnamed event.
class CPosixEventImp : public CEventImp
{
public:
    bool create(const char* name, bool manualReset) override;
    bool open(const char* name) override;
    void close() override;
    bool set() override;
    bool reset() override;
    uint32_t wait(uint32_t timeoutMs) override;
    bool post() override;
    bool isSignaled(uint32_t timeoutMs) override;

private:
    lx62::kernel::NamedEvent event_;
};
