// A counting semaphore of this process.
#pragma once

#include "sdk/base/Types.h"

#include <condition_variable>
#include <mutex>

namespace Korvat {

// Any thread; `lock` guards the count.
class FCountingSemaphore
{
public:
    static constexpr int32 kMaximumCount = 0x7FFFFFFF;

    // An initial count outside 0 to kMaximumCount makes no semaphore (isValid() is false).
    explicit FCountingSemaphore(int32 initialCount = 0);
    FCountingSemaphore(const FCountingSemaphore&) = delete;
    FCountingSemaphore& operator=(const FCountingSemaphore&) = delete;

    // Takes one count; a negative time waits without limit. False on time-out.
    bool wait(int32 milliseconds);
    // Adds `count` (at least 1); false and nothing added when that would pass the maximum.
    bool release(int32 count = 1);
    bool isValid() const { return valid; }

private:
    bool valid;
    std::mutex lock;
    std::condition_variable changed;
    int32 available;
};

} // namespace Korvat
