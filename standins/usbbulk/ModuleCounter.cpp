#include "standins/usbbulk/ModuleCounter.h"

#include <atomic>

namespace lx62::usbbulk {

namespace {
std::atomic<long> gObjects{0};
std::atomic<long> gLocks{0};
} // namespace

void objectCreated()
{
    ++gObjects;
}

void objectDestroyed()
{
    --gObjects;
}

void lockServer(bool lock)
{
    if (lock)
        ++gLocks;
    else
        --gLocks;
}

bool canUnload()
{
    return gObjects.load() == 0 && gLocks.load() == 0;
}

} // namespace lx62::usbbulk
