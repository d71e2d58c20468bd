#include "platform/kernel/SharedObject.h"

#include "platform/kernel/NamedObjectFailure.h"
#include "platform/kernel/Wait.h"

#include "platform/runtime/PrivateFolder.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
#include <unordered_map>

namespace lx62::kernel::detail {

namespace {

constexpr uint32_t kMagic = 0x4C58364Bu; // "LX6K"
constexpr size_t kBlockSize = 4096;
static_assert(sizeof(SharedBlock) <= kBlockSize);

// Byte 0 of the file serialises opening and closing; byte 1 carries one shared lock per holder.
constexpr off_t kGuardByte = 0;
constexpr off_t kHolderByte = 1;
// The guard is only ever held for a few system calls; give up rather than hang on a stopped process.
constexpr int kGuardAttempts = 5000;
constexpr int kStaleRetries = 8;

// Open-file-description locks: per descriptor, released on close and when the process dies.
bool setLock(int fd, off_t byte, short type)
{
    struct flock fl
    {
    };
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool lockGuard(int fd)
{
    for (int attempt = 0; attempt < kGuardAttempts; ++attempt) {
        if (setLock(fd, kGuardByte, F_WRLCK))
            return true;
        if (errno != EAGAIN && errno != EACCES && errno != EINTR)
            return false;
        sleepMs(1);
    }
    errno = EAGAIN;
    return false;
}

// Closes a descriptor (and so drops its locks) unless released.
class FdGuard
{
public:
    explicit FdGuard(int fd) : fd_(fd) {}
    ~FdGuard()
    {
        if (fd_ >= 0) {
            const int saved = errno;
            close(fd_);
            errno = saved;
        }
    }
    FdGuard(const FdGuard&) = delete;
    FdGuard& operator=(const FdGuard&) = delete;
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    int fd_;
};

SharedBlock* mapBlock(int fd)
{
    void* memory =
        mmap(nullptr, kBlockSize, PROT_READ | PROT_WRITE, MAP_SHARED | (fd < 0 ? MAP_ANONYMOUS : 0), fd, 0);
    return memory == MAP_FAILED ? nullptr : static_cast<SharedBlock*>(memory);
}

void unmapBlock(SharedBlock* block)
{
    const int saved = errno;
    munmap(block, kBlockSize);
    errno = saved;
}

thread_local std::string tLastFailure;

std::shared_ptr<SharedObject> fail(int error)
{
    errno = error;
    return nullptr;
}

// Fails with `error`, saying why in this thread's last failure.
std::shared_ptr<SharedObject> failWith(int error, std::string reason)
{
    tLastFailure = std::move(reason);
    return fail(error);
}

struct OpenTable
{
    std::mutex lock;
    std::unordered_map<std::string, std::weak_ptr<SharedObject>> objects;
};

OpenTable& openTable()
{
    static OpenTable table;
    return table;
}

} // namespace

std::string SharedObject::filePath(std::string_view name, std::string& error)
{
    const std::string folder = runtime::makePrivateFolder(error);
    if (folder.empty()) {
        errno = EACCES;
        return {};
    }
    std::string leaf = "kernel-";
    for (const char c : name) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '%' || byte < 0x20 || byte == 0x7F) {
            char escaped[4];
            std::snprintf(escaped, sizeof escaped, "%%%02X", byte);
            leaf += escaped;
        } else {
            leaf += c;
        }
    }
    if (leaf.size() > NAME_MAX) {
        error = "the name of the kernel object " + std::string(name) + " is too long";
        errno = ENAMETOOLONG;
        return {};
    }
    return folder + "/" + leaf;
}

SharedObject::SharedObject(std::string path, int fd, SharedBlock* block)
    : path_(std::move(path)), fd_(fd), block_(block)
{
}

std::shared_ptr<SharedObject> SharedObject::acquire(std::string_view name, ObjectKind kind, bool create,
                                                    const Initialiser& init)
{
    if (name.empty()) {
        if (!create)
            return fail(EINVAL);
        SharedBlock* block = mapBlock(-1);
        if (!block)
            return nullptr;
        block->kind = kind;
        if (!init(*block)) {
            unmapBlock(block);
            return fail(EINVAL);
        }
        block->magic = kMagic;
        return std::shared_ptr<SharedObject>(new SharedObject({}, -1, block));
    }

    tLastFailure.clear();
    std::string error;
    std::string path = filePath(name, error);
    if (path.empty())
        return failWith(errno, std::move(error));

    OpenTable& table = openTable();
    std::lock_guard<std::mutex> lock(table.lock);
    std::erase_if(table.objects, [](const auto& entry) { return entry.second.expired(); });
    if (auto it = table.objects.find(path); it != table.objects.end()) {
        if (std::shared_ptr<SharedObject> object = it->second.lock()) {
            if (object->block().kind != kind)
                return fail(EINVAL);
            return object;
        }
    }
    std::shared_ptr<SharedObject> object = openNamed(path, kind, create, init);
    if (object) {
        table.objects[path] = object;
    } else if (tLastFailure.empty() && errno != ENOENT) {
        const int error = errno;
        tLastFailure = "cannot use " + path + ": " + std::strerror(error);
        errno = error;
    }
    return object;
}

std::shared_ptr<SharedObject> SharedObject::openNamed(const std::string& path, ObjectKind kind, bool create,
                                                      const Initialiser& init)
{
    for (int retry = 0; retry < kStaleRetries; ++retry) {
        const int rawFd =
            ::open(path.c_str(), O_RDWR | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK | (create ? O_CREAT : 0), 0600);
        if (rawFd < 0) {
            const int error = errno;
            if (error == ENOENT)
                return fail(ENOENT);
            return failWith(error, "cannot open " + path + ": " + std::strerror(error));
        }
        FdGuard fd(rawFd);

        // Someone else's file under our name, or one that others could open, is not ours to use.
        std::string refusal;
        if (!runtime::isPrivateFile(rawFd, path, refusal))
            return failWith(EACCES, std::move(refusal));
        struct stat st
        {
        };
        if (!lockGuard(rawFd))
            return nullptr;
        // The last holder removed the file between our open and our guard: start again.
        if (fstat(rawFd, &st) != 0)
            return nullptr;
        if (st.st_nlink == 0)
            continue;

        const bool alone = setLock(rawFd, kHolderByte, F_WRLCK);
        if (!alone && errno != EAGAIN && errno != EACCES)
            return nullptr;

        SharedBlock* block = nullptr;
        if (alone) {
            // No process holds the object: whatever the file holds was left by crashed processes.
            if (!create) {
                ::unlink(path.c_str());
                return fail(ENOENT);
            }
            if (ftruncate(rawFd, 0) != 0 || ftruncate(rawFd, kBlockSize) != 0)
                return nullptr;
            block = mapBlock(rawFd);
            if (!block)
                return nullptr;
            block->kind = kind;
            if (!init(*block)) {
                unmapBlock(block);
                ::unlink(path.c_str());
                return fail(EINVAL);
            }
            block->magic = kMagic;
        } else {
            if (st.st_size < static_cast<off_t>(kBlockSize))
                return fail(EINVAL);
            block = mapBlock(rawFd);
            if (!block)
                return nullptr;
            if (block->magic != kMagic || block->kind != kind) {
                unmapBlock(block);
                return fail(EINVAL);
            }
        }
        // From the exclusive test lock (when alone) to our shared holder lock, in one step.
        if (!setLock(rawFd, kHolderByte, F_RDLCK)) {
            unmapBlock(block);
            return nullptr;
        }
        setLock(rawFd, kGuardByte, F_UNLCK);
        return std::shared_ptr<SharedObject>(new SharedObject(path, fd.release(), block));
    }
    return fail(EAGAIN);
}

SharedObject::~SharedObject()
{
    if (fd_ >= 0 && lockGuard(fd_)) {
        struct stat st
        {
        };
        if (setLock(fd_, kHolderByte, F_WRLCK) && fstat(fd_, &st) == 0 && st.st_nlink > 0)
            ::unlink(path_.c_str());
    }
    unmapBlock(block_);
    if (fd_ >= 0)
        close(fd_);
}

} // namespace lx62::kernel::detail

namespace lx62::kernel {

std::string lastNamedObjectFailure()
{
    return detail::tLastFailure;
}

} // namespace lx62::kernel
