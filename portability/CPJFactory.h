// Makes the platform implementations of the portability classes.
#pragma once

#include "portability/CEventImp.h"
#include "portability/CMutexImp.h"
#include "portability/CThreadImp.h"

#include <memory>

// Stateless; any thread.
class CPJFactory
{
public:
    virtual ~CPJFactory() = default;

    // Each answers a new implementation, or null when memory is exhausted.
    std::unique_ptr<CEventImp> createEventImp();
    std::unique_ptr<CMutexImp> createMutexImp();
    std::unique_ptr<CThreadImp> createThreadImp();
};
