#include "portability/ThreadWrapper.h"

#include "portability/ThreadRegistry.h"

namespace {

int32_t levelOf(int priority)
{
    switch (priority) {
    case -2:
        return 1;
    case -1:
        return 2;
    case 1:
        return 4;
    case 2:
        return 5;
    default:
        return 3;
    }
}

} // namespace

ThreadWrapper::ThreadWrapper(PJStartRoutine startRoutine, void* parameter)
{
    if (!thread_.start(startRoutine, parameter))
        return;
    threadId_ = thread_.id();
    ThreadRegistry::instance().add(this);
    priorityLevel_ = levelOf(thread_.priority());
    running_ = true;
}

ThreadWrapper::~ThreadWrapper()
{
    running_ = false;
    if (thread_.isOpen()) {
        ThreadRegistry::instance().remove(this);
        thread_.close();
    }
}

void ThreadWrapper::join()
{
    if (!running_)
        return;
    thread_.wait(lx62::kernel::kInfinite);
    running_ = false;
}
