#include "platform/kernel/NamedMutex.h"

#include "platform/kernel/Deadline.h"
#include "platform/kernel/SharedObject.h"
#include "platform/kernel/Thread.h"

#include <cerrno>
#include <pthread.h>
#include <unistd.h>
#include <unordered_map>

#if defined(__SANITIZE_THREAD__)
#define LX62_KERNEL_TSAN 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define LX62_KERNEL_TSAN 1
#endif
#endif

namespace lx62::kernel {

namespace {

using detail::ObjectKind;
using detail::SharedBlock;

bool initMutex(SharedBlock& block)
{
    pthread_mutexattr_t attributes;
    if (pthread_mutexattr_init(&attributes) != 0)
        return false;
    const bool ok = pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE) == 0 &&
                    pthread_mutexattr_setpshared(&attributes, PTHREAD_PROCESS_SHARED) == 0 &&
                    pthread_mutexattr_setrobust(&attributes, PTHREAD_MUTEX_ROBUST) == 0 &&
                    pthread_mutex_init(&block.mutex, &attributes) == 0;
    pthread_mutexattr_destroy(&attributes);
    block.ownerTid.store(0);
    block.depth = 0;
    return ok;
}

int timedLock(pthread_mutex_t* mutex, uint32_t timeoutMs)
{
    const detail::Deadline deadline(timeoutMs);
#ifdef LX62_KERNEL_TSAN
    // ThreadSanitizer does not intercept pthread_mutex_clocklock; polling trylock keeps its model
    // of the lock (and of abandonment) right.
    for (;;) {
        const int result = pthread_mutex_trylock(mutex);
        if (result != EBUSY)
            return result;
        if (deadline.expired())
            return ETIMEDOUT;
        sleepMs(1);
    }
#else
    return pthread_mutex_clocklock(mutex, CLOCK_MONOTONIC, &deadline.absolute());
#endif
}

// Mutexes owned by a thread of this process stay open until released, even when every handle
// is closed: the owner's robust list points into the mapping, and a later open of the name must
// reach the same mapping to release it.
class OwnedMutexes
{
public:
    void add(const std::shared_ptr<detail::SharedObject>& object)
    {
        std::lock_guard<std::mutex> lock(lock_);
        objects_.emplace(object.get(), object);
    }
    void remove(const detail::SharedObject* object)
    {
        std::shared_ptr<detail::SharedObject> released;
        std::lock_guard<std::mutex> lock(lock_);
        if (auto it = objects_.find(object); it != objects_.end()) {
            released = std::move(it->second);
            objects_.erase(it);
        }
    }

private:
    std::mutex lock_;
    std::unordered_map<const detail::SharedObject*, std::shared_ptr<detail::SharedObject>> objects_;
};

OwnedMutexes& ownedMutexes()
{
    static OwnedMutexes owned;
    return owned;
}

void noteAcquired(const std::shared_ptr<detail::SharedObject>& object, bool abandoned)
{
    SharedBlock& block = object->block();
    const auto self = static_cast<int32_t>(currentThreadId());
    if (!abandoned && block.ownerTid.load() == self) {
        ++block.depth;
        return;
    }
    block.depth = 1;
    block.ownerTid.store(self);
    ownedMutexes().add(object);
}

} // namespace

NamedMutex::NamedMutex() = default;

NamedMutex::~NamedMutex() = default;

bool NamedMutex::create(std::string_view name)
{
    close();
    auto object = detail::SharedObject::acquire(name, ObjectKind::Mutex, true, initMutex);
    std::lock_guard<std::mutex> lock(guard_);
    object_ = std::move(object);
    return object_ != nullptr;
}

bool NamedMutex::open(std::string_view name)
{
    close();
    auto object = detail::SharedObject::acquire(name, ObjectKind::Mutex, false, {});
    std::lock_guard<std::mutex> lock(guard_);
    object_ = std::move(object);
    return object_ != nullptr;
}

void NamedMutex::close()
{
    std::shared_ptr<detail::SharedObject> released;
    std::lock_guard<std::mutex> lock(guard_);
    released.swap(object_);
}

bool NamedMutex::isOpen() const
{
    return object() != nullptr;
}

std::shared_ptr<detail::SharedObject> NamedMutex::object() const
{
    std::lock_guard<std::mutex> lock(guard_);
    return object_;
}

uint32_t NamedMutex::wait(uint32_t timeoutMs)
{
    const auto object = this->object();
    if (!object)
        return kWaitFailed;
    SharedBlock& block = object->block();
    int result;
    if (timeoutMs == 0)
        result = pthread_mutex_trylock(&block.mutex);
    else if (timeoutMs == kInfinite)
        result = pthread_mutex_lock(&block.mutex);
    else
        result = timedLock(&block.mutex, timeoutMs);

    switch (result) {
    case 0:
        noteAcquired(object, false);
        return kWaitObject0;
    case EOWNERDEAD:
        pthread_mutex_consistent(&block.mutex);
        noteAcquired(object, true);
        return kWaitAbandoned;
    case EBUSY:
    case ETIMEDOUT:
        return kWaitTimeout;
    default:
        return kWaitFailed;
    }
}

bool NamedMutex::release()
{
    const auto object = this->object();
    if (!object)
        return false;
    SharedBlock& block = object->block();
    if (block.ownerTid.load() != static_cast<int32_t>(currentThreadId()))
        return false;
    const bool last = --block.depth == 0;
    if (last)
        block.ownerTid.store(0);
    if (pthread_mutex_unlock(&block.mutex) != 0) {
        // Cannot happen for the owner; keep the record as it was.
        ++block.depth;
        if (last)
            block.ownerTid.store(static_cast<int32_t>(currentThreadId()));
        return false;
    }
    if (last)
        ownedMutexes().remove(object.get());
    return true;
}

} // namespace lx62::kernel
