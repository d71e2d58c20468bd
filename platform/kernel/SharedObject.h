// One named kernel object as a block of shared memory in a file (internal to the kernel layer).
//
// Names are per user: the file is "kernel-<name>" in the user's private runtime folder
// (platform/runtime), mode 0600, where no other user can make it first; a file that belongs to
// another user or that others may open is refused all the same. Every process that holds the
// object keeps one mapping and a shared record lock on it; the lock goes with the process, even
// when it crashes. So the object lives as long as some process holds it, as on Windows: the last
// process to let go removes the file, and a file left behind by crashed processes is
// re-initialised by the next creator (or removed by the next opener) instead of handing on its
// old state. Within a process every handle of one name shares one SharedObject.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <pthread.h>
#include <string>
#include <string_view>

namespace lx62::kernel::detail {

enum class ObjectKind : uint32_t
{
    Event = 1,
    Mutex = 2
};

// The shared memory of one object. Events use `signalled` as their futex word; mutexes use a
// robust, recursive, process-shared pthread mutex and record their owning thread, so that a
// release by another thread fails before it reaches the mutex.
struct SharedBlock
{
    uint32_t magic;
    ObjectKind kind;
    // Event.
    std::atomic<uint32_t> signalled;
    uint32_t manualReset;
    // Mutex. ownerTid and depth are written by the owner only, while it holds the mutex.
    pthread_mutex_t mutex;
    std::atomic<int32_t> ownerTid;
    uint32_t depth;
};

// Thread-safe: the process-wide table of open names is locked inside acquire().
class SharedObject
{
public:
    using Initialiser = std::function<bool(SharedBlock&)>;

    // Opens the object of `name` (empty: a new unnamed object of this process). With `create`
    // a missing object is made and `init` fills its fresh block; without it a missing object
    // fails with ENOENT. An object of another kind fails with EINVAL. Null on failure (errno set,
    // and lastFailure() of this thread names the file or folder and why).
    static std::shared_ptr<SharedObject> acquire(std::string_view name, ObjectKind kind, bool create,
                                                 const Initialiser& init);

    ~SharedObject();
    SharedObject(const SharedObject&) = delete;
    SharedObject& operator=(const SharedObject&) = delete;

    SharedBlock& block() const { return *block_; }

    // The object's file for `name`, its folder made when missing; empty, with the reason in
    // `error` and errno EACCES when the folder is refused, ENAMETOOLONG when the name is too long.
    static std::string filePath(std::string_view name, std::string& error);

private:
    SharedObject(std::string path, int fd, SharedBlock* block);
    static std::shared_ptr<SharedObject> openNamed(const std::string& path, ObjectKind kind,
                                                   bool create, const Initialiser& init);

    std::string path_; // empty for an unnamed object
    int fd_;
    SharedBlock* block_;
};

} // namespace lx62::kernel::detail
