#include "portability/ThreadRegistry.h"

#include <algorithm>

ThreadRegistry& ThreadRegistry::instance()
{
    static ThreadRegistry registry;
    return registry;
}

void ThreadRegistry::add(ThreadWrapper* thread)
{
    std::lock_guard<std::mutex> lock(lock_);
    threads_.push_back(thread);
}

void ThreadRegistry::remove(ThreadWrapper* thread)
{
    std::lock_guard<std::mutex> lock(lock_);
    std::erase(threads_, thread);
}

bool ThreadRegistry::contains(const ThreadWrapper* thread) const
{
    std::lock_guard<std::mutex> lock(lock_);
    return std::find(threads_.begin(), threads_.end(), thread) != threads_.end();
}

size_t ThreadRegistry::size() const
{
    std::lock_guard<std::mutex> lock(lock_);
    return threads_.size();
}
