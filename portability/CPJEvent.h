// An event shared by name between threads and processes (auto- or manual-reset).
#pragma once

#include "portability/CEventImp.h"

#include <cstdint>
#include <memory>

// Any thread may set, reset and wait; create, open and close belong to the owner.
class CPJEvent
{
public:
    // Takes its implementation from a CPJFactory.
    CPJEvent();
    // Uses the given implementation, which may be null.
    explicit CPJEvent(std::unique_ptr<CEventImp> implementation);
    virtual ~CPJEvent();
    CPJEvent(const CPJEvent&) = delete;
    CPJEvent& operator=(const CPJEvent&) = delete;

    // Without an implementation every operation answers 0 (false) and close does nothing, except
    // wait, which answers 0xFFFFFFFF (failed).
    virtual bool create(const char* name, bool manualReset);
    virtual bool open(const char* name);
    virtual void close();
    virtual bool set();
    virtual bool reset();
    virtual uint32_t wait(uint32_t timeoutMs);
    virtual bool post();
    virtual bool isSignaled(uint32_t timeoutMs);

private:
    std::unique_ptr<CEventImp> imp_;
};
