#include "portability/CPJThread.h"

#include "portability/CPJFactory.h"

#include "platform/kernel/Wait.h"

CPJThread::CPJThread() : imp_(CPJFactory().createThreadImp()) {}

CPJThread::CPJThread(std::unique_ptr<CThreadImp> implementation) : imp_(std::move(implementation)) {}

CPJThread::~CPJThread() = default;

bool CPJThread::create(PJStartRoutine startRoutine, void* parameter)
{
    return imp_ && imp_->create(startRoutine, parameter);
}

void CPJThread::close()
{
    if (imp_)
        imp_->close();
}

uint32_t CPJThread::wait(uint32_t timeoutMs)
{
    // Without a platform object nothing was signalled or acquired: 0 would say it was.
    return imp_ ? imp_->wait(timeoutMs) : lx62::kernel::kWaitFailed;
}

bool CPJThread::setPriority(int priority)
{
    return imp_ && imp_->setPriority(priority);
}

int CPJThread::getPriority()
{
    return imp_ ? imp_->getPriority() : 0;
}

bool CPJThread::terminate()
{
    return imp_ && imp_->terminate();
}

bool CPJThread::getExitCode(uint32_t& exitCode)
{
    return imp_ && imp_->getExitCode(exitCode);
}

uint32_t CPJThread::threadId()
{
    return imp_ ? imp_->threadId() : 0;
}

bool CPJThread::isFinished(uint32_t timeoutMs)
{
    return imp_ && imp_->isFinished(timeoutMs);
}
