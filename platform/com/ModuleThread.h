// A thread of an in-process server module that the module's unloading has to wait for.
//
// A module may be unloaded as soon as its DllCanUnloadNow answers S_OK. A thread that is left to
// finish on its own (a teardown handed off from a callback, a worker that was asked to stop from
// inside itself) may still be running the module's code after the last object it served is gone;
// moduleThreadsFinished() keeps DllCanUnloadNow at S_FALSE until every such thread has ended.
#pragma once

#include <functional>
#include <pthread.h>

namespace lx62::com {

// Owned by one thread at a time, like std::thread. Destroying a thread that is still owned joins it.
class ModuleThread
{
public:
    ModuleThread() = default;
    // Starts `work` on a new thread; started() tells whether that worked.
    explicit ModuleThread(std::function<void()> work);
    ~ModuleThread();
    ModuleThread(ModuleThread&& other) noexcept;
    ModuleThread& operator=(ModuleThread&& other) noexcept;
    ModuleThread(const ModuleThread&) = delete;
    ModuleThread& operator=(const ModuleThread&) = delete;

    bool started() const { return running_; }
    // True on the thread itself.
    bool isCurrent() const;
    // Waits for the thread to end. Never from the thread itself.
    void join();
    // Leaves the thread to end on its own; the module is kept loaded until it has
    // (moduleThreadsFinished()). The thread may call this on itself.
    void release();

private:
    pthread_t thread_{};
    bool running_ = false;
};

// Runs `work` on a released module thread. False when no thread could be started (the caller
// then does the work itself).
bool runOnModuleThread(std::function<void()> work);

// True when every released thread of this module has ended (the ended ones are joined here).
// DllCanUnloadNow answers S_FALSE while it is false. Any thread.
bool moduleThreadsFinished();

} // namespace lx62::com
