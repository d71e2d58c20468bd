// Thread implementation over the kernel layer's threads.
//
// terminate() always fails: Linux cannot end one thread of a process safely from outside.
// Priorities are the Windows values, recorded with the thread (normal users cannot raise them).
#pragma once

#include "platform/kernel/Thread.h"
#include "portability/CThreadImp.h"

// One owner thread; the started thread does not touch this object.
class CPosixThreadImp : public CThreadImp
{
public:
    bool create(PJStartRoutine startRoutine, void* parameter) override;
    void close() override;
    uint32_t wait(uint32_t timeoutMs) override;
    bool setPriority(int priority) override;
    int getPriority() override;
    bool terminate() override;
    bool getExitCode(uint32_t& exitCode) override;
    uint32_t threadId() override;
    bool isFinished(uint32_t timeoutMs) override;

private:
    lx62::kernel::Thread thread_;
    uint32_t id_ = 0;
};
