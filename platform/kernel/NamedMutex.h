// A handle to a mutex, named (shared between processes of one user) or unnamed (this process).
//
// The mutex is owned by a thread and recursive: the owner may wait again and must release as
// often. When the owning thread or its process ends without releasing, the next waiter gets the
// mutex with kWaitAbandoned (robust process-shared pthread mutex). A mutex owned by a thread of
// this process stays open, even when all its handles are closed, until that thread releases it
// (through a handle opened again) or ends.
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

// Any thread may call any operation; ownership follows the calling thread. `guard_` guards
// `object_` only and is never held while waiting.
class NamedMutex
{
public:
    NamedMutex();
    ~NamedMutex();
    NamedMutex(const NamedMutex&) = delete;
    NamedMutex& operator=(const NamedMutex&) = delete;

    // Closes any held mutex, then creates a mutex that nobody owns, or refers to the existing
    // mutex of that name. An empty name makes an unnamed mutex. False on failure (errno set).
    bool create(std::string_view name);
    bool open(std::string_view name);
    void close();
    bool isOpen() const;

    // kWaitObject0 (acquired, or entered again by its owner), kWaitAbandoned (acquired from an
    // owner that died), kWaitTimeout, or kWaitFailed on a closed handle.
    uint32_t wait(uint32_t timeoutMs);
    // Undoes one acquisition; false, changing nothing, when the calling thread is not the owner.
    bool release();

private:
    std::shared_ptr<detail::SharedObject> object() const;

    mutable std::mutex guard_;
    std::shared_ptr<detail::SharedObject> object_;
};

} // namespace lx62::kernel
