// A recursive in-process lock (the Windows critical section).
#pragma once

#include <mutex>

namespace lx62::kernel {

// Any thread; the thread that entered may enter again and leaves as often. Satisfies Lockable,
// so std::lock_guard and std::scoped_lock work with it.
class CriticalSection
{
public:
    void enter() { mutex_.lock(); }
    void leave() { mutex_.unlock(); }
    bool tryEnter() { return mutex_.try_lock(); }

    void lock() { enter(); }
    void unlock() { leave(); }
    bool try_lock() { return tryEnter(); }

private:
    std::recursive_mutex mutex_;
};

} // namespace lx62::kernel
