// A handle to an event, named (shared between processes of one user) or unnamed (this process).
//
// Auto-reset events release one waiter per signal and otherwise stay signalled; a set while the
// event is still signalled adds nothing (signals coalesce). Manual-reset events stay signalled,
// releasing every waiter, until reset. The state is one word: a waiter that dies while waiting
// leaves nothing behind, and a set never waits for anyone.
#pragma once

#include "platform/kernel/Wait.h"

#include <cstdint>
#include <memory>
#include <mutex>
#include <string_view>

namespace lx62::kernel {

namespace detail {
class SharedObject;
}

// Any thread may call any operation; closing while another thread waits or sets is safe (the
// object stays alive until that call returns). `guard_` guards `object_` only.
class NamedEvent
{
public:
    NamedEvent();
    ~NamedEvent();
    NamedEvent(const NamedEvent&) = delete;
    NamedEvent& operator=(const NamedEvent&) = delete;

    // Closes any held event, then creates the event, initially non-signalled unless asked. When
    // an event of that name exists, the handle refers to it and the flags are ignored. An empty
    // name makes an unnamed event. False on failure (errno set; EINVAL when the name belongs
    // to a mutex).
    bool create(std::string_view name, bool manualReset, bool initiallySignalled = false);
    // Closes any held event, then opens an existing event of that name.
    bool open(std::string_view name);
    void close();
    bool isOpen() const;

    bool set();
    bool reset();
    // kWaitObject0 when signalled (an auto-reset event is reset by it), kWaitTimeout, or
    // kWaitFailed on a closed handle.
    uint32_t wait(uint32_t timeoutMs);

private:
    std::shared_ptr<detail::SharedObject> object() const;

    mutable std::mutex guard_;
    std::shared_ptr<detail::SharedObject> object_;
};

} // namespace lx62::kernel
