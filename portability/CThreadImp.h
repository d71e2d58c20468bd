// Platform implementation behind CPJThread.
#pragma once

#include <cstdint>

// A thread's start routine: one pointer-sized parameter, a 32-bit exit code.
using PJStartRoutine = uint32_t (*)(void* parameter);

class CThreadImp
{
public:
    virtual ~CThreadImp() = default;
    virtual bool create(PJStartRoutine startRoutine, void* parameter) = 0;
    virtual void close() = 0;
    virtual uint32_t wait(uint32_t timeoutMs) = 0;
    virtual bool setPriority(int priority) = 0;
    virtual int getPriority() = 0;
    virtual bool terminate() = 0;
    virtual bool getExitCode(uint32_t& exitCode) = 0;
    virtual uint32_t threadId() = 0;
    virtual bool isFinished(uint32_t timeoutMs) = 0;
};
