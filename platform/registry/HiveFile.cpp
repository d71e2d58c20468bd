#include "platform/registry/HiveFile.h"

#include "platform/file/ReplacingFile.h"
#include "platform/registry/HiveFormat.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lx62::registry {

namespace {

// A hive larger than this is not a file we wrote.
constexpr off_t kMaxFileSize = 64 * 1024 * 1024;

class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }

private:
    int fd_;
};

// Creates every missing folder of `path`, readable by the user only.
bool makeDirectories(const std::string& path)
{
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        const std::string part = path.substr(0, pos);
        if (::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    struct stat info
    {
    };
    return ::stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

} // namespace

HiveFile::HiveFile(std::string hiveName) : hiveName_(std::move(hiveName)) {}

std::string HiveFile::filePath(const std::string& directory) const
{
    return directory + "/" + hiveName_ + ".reg";
}

void HiveFile::forget()
{
    cachedPath_.clear();
    cachedBytes_.clear();
    cachedExists_ = false;
    tree_.reset();
    damaged_ = false;
}

LONG HiveFile::load(const std::string& path)
{
    bool exists = true;
    std::string bytes;
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    if (!fd.valid()) {
        if (errno != ENOENT) {
            std::fprintf(stderr, "lx62 registry: cannot read %s: %s\n", path.c_str(), std::strerror(errno));
            forget();
            return ERROR_CANTREAD;
        }
        exists = false;
    } else {
        struct stat info
        {
        };
        if (::fstat(fd.get(), &info) != 0 || !S_ISREG(info.st_mode) || info.st_size > kMaxFileSize) {
            std::fprintf(stderr, "lx62 registry: %s is not a readable hive file\n", path.c_str());
            forget();
            return ERROR_CANTREAD;
        }
        bytes.reserve(static_cast<size_t>(info.st_size));
        char buffer[65536];
        while (true) {
            const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
            if (n == 0)
                break;
            if (n < 0) {
                if (errno == EINTR)
                    continue;
                std::fprintf(stderr, "lx62 registry: cannot read %s: %s\n", path.c_str(),
                             std::strerror(errno));
                forget();
                return ERROR_CANTREAD;
            }
            bytes.append(buffer, static_cast<size_t>(n));
            if (bytes.size() > static_cast<size_t>(kMaxFileSize)) {
                std::fprintf(stderr, "lx62 registry: %s is not a readable hive file\n", path.c_str());
                forget();
                return ERROR_CANTREAD;
            }
        }
    }

    if ((tree_ || damaged_) && path == cachedPath_ && exists == cachedExists_ && bytes == cachedBytes_)
        return damaged_ ? ERROR_BADDB : ERROR_SUCCESS;

    forget();
    cachedPath_ = path;
    cachedExists_ = exists;
    auto tree = std::make_unique<HiveTree>();
    if (exists) {
        std::string reason;
        if (!HiveFormat::read(bytes, hiveName_, *tree, reason)) {
            std::fprintf(stderr,
                         "lx62 registry: %s is damaged (%s); it is left as it is and no change is written "
                         "until it is repaired or removed\n",
                         path.c_str(), reason.c_str());
            cachedBytes_ = std::move(bytes);
            damaged_ = true;
            return ERROR_BADDB;
        }
    }
    cachedBytes_ = std::move(bytes);
    tree_ = std::move(tree);
    return ERROR_SUCCESS;
}

const HiveTree* HiveFile::read(const std::string& directory, LONG& error)
{
    error = load(filePath(directory));
    return error == ERROR_SUCCESS ? tree_.get() : nullptr;
}

LONG HiveFile::modify(const std::string& directory, const Change& change)
{
    const std::string path = filePath(directory);
    if (!makeDirectories(directory)) {
        std::fprintf(stderr, "lx62 registry: cannot create %s: %s\n", directory.c_str(),
                     std::strerror(errno));
        return ERROR_CANTWRITE;
    }
    const std::string lockPath = directory + "/" + hiveName_ + ".lock";
    // Opened anew for every change: a descriptor shared with a forked child would share its lock.
    FileDescriptor lock(::open(lockPath.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600));
    if (!lock.valid()) {
        std::fprintf(stderr, "lx62 registry: cannot open %s: %s\n", lockPath.c_str(), std::strerror(errno));
        return ERROR_CANTWRITE;
    }
    while (::flock(lock.get(), LOCK_EX) != 0) {
        if (errno != EINTR) {
            std::fprintf(stderr, "lx62 registry: cannot lock %s: %s\n", lockPath.c_str(),
                         std::strerror(errno));
            return ERROR_CANTWRITE;
        }
    }

    const LONG loaded = load(path);
    if (loaded != ERROR_SUCCESS)
        return loaded;
    bool changed = false;
    LONG result = ERROR_SUCCESS;
    std::string bytes;
    try {
        result = change(*tree_, changed);
        if (result == ERROR_SUCCESS && changed)
            bytes = HiveFormat::write(*tree_, hiveName_);
    } catch (...) {
        // The tree may be half changed; read the file again next time.
        forget();
        throw;
    }
    if (result != ERROR_SUCCESS) {
        forget();
        return result;
    }
    if (!changed)
        return ERROR_SUCCESS;

    // Only a whole hive replaces the old one: a full disk loses no registration.
    if (const lx62::file::WriteError failed = lx62::file::replaceFile(path, bytes, 0600)) {
        std::fprintf(stderr, "lx62 registry: %s\n", failed.text.c_str());
        forget();
        return ERROR_CANTWRITE;
    }
    cachedExists_ = true;
    cachedBytes_ = std::move(bytes);
    return ERROR_SUCCESS;
}

} // namespace lx62::registry
