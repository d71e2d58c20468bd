#include "platform/com/ModuleThread.h"

#include <algorithm>
#include <memory>
#include <mutex>
#include <new>
#include <utility>
#include <vector>

namespace lx62::com {

namespace {

// The released threads of this module (every module carries its own copy of this library).
// Nothing on those threads touches the list, so it may go with the module; it is empty then,
// unless the process is ending, and a thread still running at exit is let go.
struct ReleasedThreads
{
    ~ReleasedThreads()
    {
        reap();
        for (pthread_t thread : threads)
            pthread_detach(thread);
    }
    // Joins the threads that have ended: they have left the module's code for good. Under the mutex.
    void reap()
    {
        std::erase_if(threads, [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) == 0; });
    }

    std::mutex mutex;
    std::vector<pthread_t> threads;
};

ReleasedThreads& releasedThreads()
{
    static ReleasedThreads released;
    return released;
}

void* runWork(void* argument)
{
    const std::unique_ptr<std::function<void()>> work(static_cast<std::function<void()>*>(argument));
    (*work)();
    return nullptr;
}

} // namespace

ModuleThread::ModuleThread(std::function<void()> work)
{
    auto* owned = new (std::nothrow) std::function<void()>(std::move(work));
    if (!owned)
        return;
    if (pthread_create(&thread_, nullptr, &runWork, owned) != 0) {
        delete owned;
        return;
    }
    running_ = true;
}

ModuleThread::~ModuleThread()
{
    if (running_)
        join();
}

ModuleThread::ModuleThread(ModuleThread&& other) noexcept
    : thread_(other.thread_), running_(std::exchange(other.running_, false))
{
}

ModuleThread& ModuleThread::operator=(ModuleThread&& other) noexcept
{
    if (this != &other) {
        if (running_)
            join();
        thread_ = other.thread_;
        running_ = std::exchange(other.running_, false);
    }
    return *this;
}

bool ModuleThread::isCurrent() const
{
    return running_ && pthread_equal(thread_, pthread_self()) != 0;
}

void ModuleThread::join()
{
    if (!running_)
        return;
    pthread_join(thread_, nullptr);
    running_ = false;
}

void ModuleThread::release()
{
    if (!running_)
        return;
    ReleasedThreads& released = releasedThreads();
    std::lock_guard<std::mutex> guard(released.mutex);
    released.reap(); // so that ended threads do not pile up between two unload checks
    released.threads.push_back(thread_);
    running_ = false;
}

bool runOnModuleThread(std::function<void()> work)
{
    ModuleThread thread(std::move(work));
    if (!thread.started())
        return false;
    thread.release();
    return true;
}

bool moduleThreadsFinished()
{
    ReleasedThreads& released = releasedThreads();
    std::lock_guard<std::mutex> guard(released.mutex);
    // Joined only once ended: the thread has then left the module's code for good.
    std::erase_if(released.threads,
                  [](pthread_t thread) { return pthread_tryjoin_np(thread, nullptr) == 0; });
    return released.threads.empty();
}

} // namespace lx62::com
