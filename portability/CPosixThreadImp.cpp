#include "portability/CPosixThreadImp.h"

bool CPosixThreadImp::create(PJStartRoutine startRoutine, void* parameter)
{
    const bool started = thread_.start(startRoutine, parameter);
    id_ = thread_.id();
    return started;
}

void CPosixThreadImp::close()
{
    thread_.close();
}

uint32_t CPosixThreadImp::wait(uint32_t timeoutMs)
{
    return thread_.wait(timeoutMs);
}

bool CPosixThreadImp::setPriority(int priority)
{
    return thread_.setPriority(priority);
}

int CPosixThreadImp::getPriority()
{
    return thread_.priority();
}

bool CPosixThreadImp::terminate()
{
    return false;
}

bool CPosixThreadImp::getExitCode(uint32_t& exitCode)
{
    return thread_.exitCode(exitCode);
}

uint32_t CPosixThreadImp::threadId()
{
    return id_;
}

bool CPosixThreadImp::isFinished(uint32_t timeoutMs)
{
    return wait(timeoutMs) == lx62::kernel::kWaitObject0;
}
