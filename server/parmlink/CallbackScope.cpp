#include "server/parmlink/CallbackScope.h"

#include <algorithm>
#include <mutex>
#include <new>
#include <thread>
#include <vector>

namespace lx62::server {

namespace {

// The threads inside a callback, once per open scope. Kept in a list rather than in thread-local
// storage: the module is loaded with dlopen, and ThreadSanitizer cannot follow the dynamic
// thread-local storage of such a module on threads that other modules start.
struct CallbackThreads
{
    std::mutex mutex;
    std::vector<std::thread::id> threads;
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
    open.threads.push_back(std::this_thread::get_id());
}

CallbackScope::~CallbackScope()
{
    CallbackThreads& open = callbackThreads();
    std::lock_guard<std::mutex> guard(open.mutex);
    const auto found = std::find(open.threads.rbegin(), open.threads.rend(), std::this_thread::get_id());
    if (found != open.threads.rend())
        open.threads.erase(std::next(found).base());
    // With no callback open the list holds no memory, which the never-destroyed list could not free.
    if (open.threads.empty())
        open.threads.shrink_to_fit();
}

bool CallbackScope::active()
{
    CallbackThreads& open = callbackThreads();
    std::lock_guard<std::mutex> guard(open.mutex);
    return std::find(open.threads.begin(), open.threads.end(), std::this_thread::get_id()) !=
           open.threads.end();
}

} // namespace lx62::server
