#include "sdk/base/FLock.h"

namespace Korvat {

FLock::FLock(const char8*) {}

void FLock::lock()
{
    mutex.lock();
}

void FLock::unlock()
{
    mutex.unlock();
}

bool FLock::tryLock()
{
    return mutex.try_lock();
}

} // namespace Korvat
