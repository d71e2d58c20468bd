// Platform implementation behind CPJEvent.
#pragma once

#include <cstdint>

class CEventImp
{
public:
    virtual ~CEventImp() = default;
    // Non-zero results mean success; wait answers the platform wait result.
    virtual bool create(const char* name, bool manualReset) = 0;
    virtual bool open(const char* name) = 0;
    virtual void close() = 0;
    virtual bool set() = 0;
    virtual bool reset() = 0;
    virtual uint32_t wait(uint32_t timeoutMs) = 0;
    virtual bool post() = 0;
    virtual bool isSignaled(uint32_t timeoutMs) = 0;
};
