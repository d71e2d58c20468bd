// An automatic-reset event to wait for, optionally named (shared by name between processes).
#pragma once

#include "platform/kernel/NamedEvent.h"
#include "sdk/base/Types.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <mutex>

namespace Korvat {

// Any thread. A signal releases one waiter, or stays set until one comes; signals coalesce.
// An unnamed event lives in this process (`lock` guards its members); a named one is a kernel
// event of the user's session, which other processes open by the same name.
class FWaitEvent
{
public:
    explicit FWaitEvent(const char8* name = nullptr);
    FWaitEvent(const FWaitEvent&) = delete;
    FWaitEvent& operator=(const FWaitEvent&) = delete;

    // False when a named event could not be created (for instance the name is a mutex's).
    bool isValid() const { return valid; }
    void signal();
    // Releases one thread that waits now, if any, and leaves the event reset. Across processes
    // (a named event) the pulse is a set and a reset, which a waiter may miss, as with the
    // system's pulse.
    void pulse();
    void reset();
    void wait();
    // False when the time ran out, or when there is no event to wait for.
    bool waitTimeout(uint32 milliseconds);

private:
    struct Waiter
    {
        bool released = false;
    };

    bool valid = true;
    bool named = false;
    lx62::kernel::NamedEvent kernelEvent;

    std::mutex lock;
    std::condition_variable changed;
    bool signalled = false;
    // Waiters in arrival order; a signal or pulse releases the first.
    std::deque<Waiter*> waiters;
};

} // namespace Korvat
