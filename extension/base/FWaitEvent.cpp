#include "extension/base/FWaitEvent.h"

#include "platform/kernel/Wait.h"

#include <algorithm>
#include <chrono>

namespace Korvat {

FWaitEvent::FWaitEvent(const char8* name)
{
    if (name && *name) {
        named = true;
        valid = kernelEvent.create(name, false, false);
    }
}

void FWaitEvent::signal()
{
    if (named) {
        kernelEvent.set();
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    if (waiters.empty()) {
        signalled = true;
        return;
    }
    waiters.front()->released = true;
    waiters.pop_front();
    changed.notify_all();
}

void FWaitEvent::pulse()
{
    if (named) {
        kernelEvent.set();
        kernelEvent.reset();
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    signalled = false;
    if (!waiters.empty()) {
        waiters.front()->released = true;
        waiters.pop_front();
        changed.notify_all();
    }
}

void FWaitEvent::reset()
{
    if (named) {
        kernelEvent.reset();
        return;
    }
    std::lock_guard<std::mutex> guard(lock);
    signalled = false;
}

void FWaitEvent::wait()
{
    waitTimeout(lx62::kernel::kInfinite);
}

bool FWaitEvent::waitTimeout(uint32 milliseconds)
{
    if (named) {
        return valid && kernelEvent.wait(milliseconds) == lx62::kernel::kWaitObject0;
    }
    std::unique_lock<std::mutex> guard(lock);
    if (signalled) {
        signalled = false;
        return true;
    }
    if (milliseconds == 0) {
        return false;
    }
    Waiter self;
    waiters.push_back(&self);
    auto released = [&] { return self.released; };
    if (milliseconds == lx62::kernel::kInfinite) {
        changed.wait(guard, released);
        return true;
    }
    if (changed.wait_for(guard, std::chrono::milliseconds(milliseconds), released)) {
        return true;
    }
    waiters.erase(std::find(waiters.begin(), waiters.end(), &self));
    return false;
}

} // namespace Korvat
