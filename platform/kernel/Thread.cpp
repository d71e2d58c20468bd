#include "platform/kernel/Thread.h"

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace lx62::kernel {

struct Thread::State
{
    std::mutex lock;
    std::condition_variable changed;
    bool started = false;
    bool finished = false;
    uint32_t id = 0;
    uint32_t exitCode = kStillActive;
    int priority = 0;
};

uint32_t currentThreadId()
{
    return static_cast<uint32_t>(gettid());
}

Thread::Thread() = default;

Thread::~Thread()
{
    close();
}

bool Thread::start(ThreadRoutine routine, void* parameter)
{
    close();
    if (!routine)
        return false;
    auto state = std::make_shared<State>();
    try {
        thread_ = std::thread([state, routine, parameter] {
            {
                std::lock_guard<std::mutex> lock(state->lock);
                state->id = currentThreadId();
                state->started = true;
            }
            state->changed.notify_all();
            const uint32_t code = routine(parameter);
            {
                std::lock_guard<std::mutex> lock(state->lock);
                state->exitCode = code;
                state->finished = true;
            }
            state->changed.notify_all();
        });
    } catch (const std::system_error&) {
        return false;
    }
    // The id is known to the caller as soon as start returns.
    std::unique_lock<std::mutex> lock(state->lock);
    state->changed.wait(lock, [&] { return state->started; });
    lock.unlock();
    state_ = std::move(state);
    return true;
}

void Thread::close()
{
    if (!state_)
        return;
    bool finished;
    {
        std::lock_guard<std::mutex> lock(state_->lock);
        finished = state_->finished;
    }
    // A finished thread is only returning: join it rather than leave it to the system.
    if (finished && thread_.get_id() != std::this_thread::get_id())
        thread_.join();
    else
        thread_.detach();
    state_.reset();
}

uint32_t Thread::id() const
{
    if (!state_)
        return 0;
    std::lock_guard<std::mutex> lock(state_->lock);
    return state_->id;
}

uint32_t Thread::wait(uint32_t timeoutMs)
{
    if (!state_)
        return kWaitFailed;
    std::unique_lock<std::mutex> lock(state_->lock);
    const auto finished = [&] { return state_->finished; };
    if (timeoutMs == kInfinite) {
        state_->changed.wait(lock, finished);
        return kWaitObject0;
    }
    return state_->changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), finished) ? kWaitObject0
                                                                                          : kWaitTimeout;
}

bool Thread::exitCode(uint32_t& code) const
{
    if (!state_)
        return false;
    std::lock_guard<std::mutex> lock(state_->lock);
    code = state_->exitCode;
    return true;
}

int Thread::priority() const
{
    if (!state_)
        return 0;
    std::lock_guard<std::mutex> lock(state_->lock);
    return state_->priority;
}

bool Thread::setPriority(int priority)
{
    if (!state_ || !((priority >= -2 && priority <= 2) || priority == 15 || priority == -15))
        return false;
    std::lock_guard<std::mutex> lock(state_->lock);
    state_->priority = priority;
    return true;
}

} // namespace lx62::kernel
