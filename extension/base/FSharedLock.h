// A lock that admits many readers or one writer.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace Korvat {

// Any thread. The writer's hold is recursive, and the writer may also take read locks, as with
// the kernel mutex the Windows original guards writers with; readers are counted, not owned, so
// a read lock may be released by another thread. A writer that holds the lock keeps new readers
// out; waiting writers do not (a thread that reads may read again). `lock` guards every member.
class FSharedLock
{
public:
    FSharedLock() = default;
    FSharedLock(const FSharedLock&) = delete;
    FSharedLock& operator=(const FSharedLock&) = delete;

    void lockRead();
    // Without a reader to release this does nothing.
    void unlockRead();
    void lockWrite();
    // Only the writing thread releases the write lock; others change nothing.
    void unlockWrite();
    bool isValid() const { return true; }

private:
    std::mutex lock;
    std::condition_variable changed;
    int64_t readers = 0;
    std::thread::id writer;
    int32_t writeDepth = 0;
};

} // namespace Korvat
