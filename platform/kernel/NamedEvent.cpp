#include "platform/kernel/NamedEvent.h"

#include "platform/kernel/Deadline.h"
#include "platform/kernel/SharedObject.h"

#include <cerrno>
#include <climits>
#include <linux/futex.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace lx62::kernel {

namespace {

using detail::ObjectKind;
using detail::SharedBlock;

// Shared (not private) futexes: the word lives in memory mapped by several processes.
long futexWait(std::atomic<uint32_t>& word, uint32_t expected, const timespec* absoluteMonotonic)
{
    return syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAIT_BITSET, expected,
                   absoluteMonotonic, nullptr, FUTEX_BITSET_MATCH_ANY);
}

void futexWake(std::atomic<uint32_t>& word, int count)
{
    syscall(SYS_futex, reinterpret_cast<uint32_t*>(&word), FUTEX_WAKE, count, nullptr, nullptr, 0);
}

bool tryTake(SharedBlock& block)
{
    if (block.manualReset)
        return block.signalled.load(std::memory_order_acquire) != 0;
    uint32_t expected = 1;
    return block.signalled.compare_exchange_strong(expected, 0, std::memory_order_acq_rel);
}

} // namespace

NamedEvent::NamedEvent() = default;

NamedEvent::~NamedEvent() = default;

bool NamedEvent::create(std::string_view name, bool manualReset, bool initiallySignalled)
{
    close();
    auto object = detail::SharedObject::acquire(name, ObjectKind::Event, true, [&](SharedBlock& block) {
        block.manualReset = manualReset ? 1 : 0;
        block.signalled.store(initiallySignalled ? 1 : 0);
        return true;
    });
    std::lock_guard<std::mutex> lock(guard_);
    object_ = std::move(object);
    return object_ != nullptr;
}

bool NamedEvent::open(std::string_view name)
{
    close();
    auto object = detail::SharedObject::acquire(name, ObjectKind::Event, false, {});
    std::lock_guard<std::mutex> lock(guard_);
    object_ = std::move(object);
    return object_ != nullptr;
}

void NamedEvent::close()
{
    std::shared_ptr<detail::SharedObject> released;
    std::lock_guard<std::mutex> lock(guard_);
    released.swap(object_);
}

bool NamedEvent::isOpen() const
{
    return object() != nullptr;
}

std::shared_ptr<detail::SharedObject> NamedEvent::object() const
{
    std::lock_guard<std::mutex> lock(guard_);
    return object_;
}

bool NamedEvent::set()
{
    const auto object = this->object();
    if (!object)
        return false;
    SharedBlock& block = object->block();
    if (block.signalled.exchange(1, std::memory_order_acq_rel) == 0)
        futexWake(block.signalled, block.manualReset ? INT_MAX : 1);
    return true;
}

bool NamedEvent::reset()
{
    const auto object = this->object();
    if (!object)
        return false;
    object->block().signalled.store(0, std::memory_order_release);
    return true;
}

uint32_t NamedEvent::wait(uint32_t timeoutMs)
{
    const auto object = this->object();
    if (!object)
        return kWaitFailed;
    SharedBlock& block = object->block();
    const detail::Deadline deadline(timeoutMs);
    for (;;) {
        if (tryTake(block))
            return kWaitObject0;
        if (timeoutMs == 0 || deadline.expired())
            return kWaitTimeout;
        // Sleeps only while the word is still 0; a set in between makes it return at once.
        if (futexWait(block.signalled, 0, deadline.infinite() ? nullptr : &deadline.absolute()) != 0 &&
            errno != EAGAIN && errno != EINTR && errno != ETIMEDOUT)
            return kWaitFailed;
    }
}

} // namespace lx62::kernel
