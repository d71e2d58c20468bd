#include "server/parmlink/CallbackScope.h"

#include <algorithm>
#include <array>
#include <iterator>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace lx62::server {

namespace {

// The threads inside a callback, once per open scope. Kept in a list rather than in thread-local
// storage: the module is loaded with dlopen, and ThreadSanitizer cannot follow the dynamic
// thread-local storage of such a module on threads that other modules start.
// Scopes fill the fixed slots first, so that entering one (every meter message) allocates nothing.
struct CallbackThreads
{
    std::mutex mutex;
    std::array<std::thread::id, 32> slots{};
    size_t used = 0;
    std::vector<std::thread::id> more; // beyond the slots

    void add(std::thread::id thread)
    {
        if (used < slots.size())
            slots[used++] = thread;
        else
            more.push_back(thread);
    }
    void remove(std::thread::id thread)
    {
        if (const auto found = std::find(more.rbegin(), more.rend(), thread); found != more.rend()) {
            more.erase(std::next(found).base());
            // With no scope beyond the slots the list holds no memory, which the never-destroyed
            // list could not free.
            if (more.empty())
                more.shrink_to_fit();
            return;
        }
        const auto end = slots.begin() + static_cast<std::ptrdiff_t>(used);
        if (const auto found = std::find(slots.begin(), end, thread); found != end) {
            *found = slots[used - 1];
            --used;
        }
    }
    bool contains(std::thread::id thread) const
    {
        const auto end = slots.begin() + static_cast<std::ptrdiff_t>(used);
        return std::find(slots.begin(), end, thread) != end ||
               std::find(more.begin(), more.end(), thread) != more.end();
    }
};

CallbackThreads& callbackThreads()
{
    // Never destroyed: a program may end with exit() from inside its event loop (Qt does so when
    // the X server goes away) while the receive and send threads still enter callbacks, after
    // the static objects of this module would have been destroyed.
    // The storage is the module's own, so nothing is left behind when it is unloaded.
    alignas(CallbackThreads) static unsigned char storage[sizeof(CallbackThreads)];
    static CallbackThreads* const threads = new (storage) CallbackThreads;
    return *threads;
}

} // namespace

CallbackScope::CallbackScope()
{
    CallbackThreads& open = callbackThreads();
    std::lock_guard<std::mutex> guard(open.mutex);
    open.add(std::this_thread::get_id());
}

CallbackScope::~CallbackScope()
{
    CallbackThreads& open = callbackThreads();
    std::lock_guard<std::mutex> guard(open.mutex);
    open.remove(std::this_thread::get_id());
}

bool CallbackScope::active()
{
    CallbackThreads& open = callbackThreads();
    std::lock_guard<std::mutex> guard(open.mutex);
    return open.contains(std::this_thread::get_id());
}

} // namespace lx62::server
