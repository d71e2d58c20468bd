// The process-wide list of live ThreadWrappers.
#pragma once

#include <cstddef>
#include <mutex>
#include <vector>

class ThreadWrapper;

// Any thread; `lock_` guards `threads_` and is never held while another lock is taken.
class ThreadRegistry
{
public:
    static ThreadRegistry& instance();

    void add(ThreadWrapper* thread);
    // Removes every entry for `thread`; one that is not listed changes nothing.
    void remove(ThreadWrapper* thread);
    bool contains(const ThreadWrapper* thread) const;
    size_t size() const;

private:
    ThreadRegistry() = default;

    mutable std::mutex lock_;
    std::vector<ThreadWrapper*> threads_;
};
