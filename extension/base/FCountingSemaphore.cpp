#include "extension/base/FCountingSemaphore.h"

#include <chrono>

namespace Korvat {

FCountingSemaphore::FCountingSemaphore(int32 initialCount)
    : valid(initialCount >= 0 && initialCount <= kMaximumCount), available(valid ? initialCount : 0)
{
}

bool FCountingSemaphore::wait(int32 milliseconds)
{
    if (!valid) {
        return false;
    }
    std::unique_lock<std::mutex> guard(lock);
    auto ready = [this] { return available > 0; };
    if (milliseconds < 0) {
        changed.wait(guard, ready);
    } else if (!changed.wait_for(guard, std::chrono::milliseconds(milliseconds), ready)) {
        return false;
    }
    --available;
    return true;
}

bool FCountingSemaphore::release(int32 count)
{
    if (!valid || count < 1) {
        return false;
    }
    {
        std::lock_guard<std::mutex> guard(lock);
        if (count > kMaximumCount - available) {
            return false;
        }
        available += count;
    }
    changed.notify_all();
    return true;
}

} // namespace Korvat
