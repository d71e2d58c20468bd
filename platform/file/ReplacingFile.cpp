#include "platform/file/ReplacingFile.h"

#include <atomic>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

namespace lx62::file {

namespace {

std::string folderOf(const std::string& path)
{
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) {
        return ".";
    }
    return slash == 0 ? "/" : path.substr(0, slash);
}

// The file a link names, so that replacing it keeps the link; the path itself otherwise (a dangling
// link is replaced by the file).
std::string resolveLink(const std::string& path)
{
    struct stat info{};
    if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode)) {
        return path;
    }
    char resolved[PATH_MAX];
    return ::realpath(path.c_str(), resolved) != nullptr ? std::string(resolved) : path;
}

// The rename is only lasting once the folder is on disk too; a file system that cannot sync a
// folder has nothing to sync.
void syncFolder(const std::string& path)
{
    const int fd = ::open(folderOf(path).c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd >= 0) {
        ::fsync(fd);
        ::close(fd);
    }
}

// A process id in "<name>.part-<pid>-<n>", the way this writer names its new files; 0 for any other name.
pid_t writerOf(const std::string& entry, const std::string& name)
{
    const std::string prefix = name + ".part-";
    if (entry.compare(0, prefix.size(), prefix) != 0) {
        return 0;
    }
    const char* digits = entry.c_str() + prefix.size();
    char* end = nullptr;
    errno = 0;
    const long pid = std::strtol(digits, &end, 10);
    if (end == digits || *digits < '1' || *digits > '9' || errno != 0 || pid > INT_MAX || *end != '-') {
        return 0;
    }
    const char* counter = end + 1;
    if (*counter == '\0') {
        return 0;
    }
    for (const char* c = counter; *c != '\0'; ++c) {
        if (*c < '0' || *c > '9') {
            return 0;
        }
    }
    return static_cast<pid_t>(pid);
}

// A write killed midway leaves its new file behind, and nothing else ever removes it. Only our own
// names go, and only those of a process that no longer exists: a live one (another copy of the
// program, or this one on another thread) may be writing it now.
void removeLeftovers(const std::string& target)
{
    const size_t slash = target.rfind('/');
    const std::string name = slash == std::string::npos ? target : target.substr(slash + 1);
    DIR* folder = ::opendir(folderOf(target).c_str());
    if (folder == nullptr) {
        return;
    }
    const pid_t self = ::getpid();
    while (const dirent* entry = ::readdir(folder)) {
        const pid_t writer = writerOf(entry->d_name, name);
        if (writer <= 0 || writer == self || ::kill(writer, 0) == 0 || errno != ESRCH) {
            continue;
        }
        ::unlinkat(::dirfd(folder), entry->d_name, 0);
    }
    ::closedir(folder);
}

WriteError errorOf(const char* step, const std::string& path, int code)
{
    return {code, std::string(step) + " " + path + ": " + std::strerror(code)};
}

} // namespace

ReplacingFile::ReplacingFile(const std::string& path, std::optional<mode_t> mode) : target_(resolveLink(path))
{
    struct stat old{};
    if (!mode && ::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        mode = old.st_mode & 07777;
    }
    removeLeftovers(target_);
    static std::atomic<unsigned> counter{0};
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string candidate =
            target_ + ".part-" + std::to_string(::getpid()) + "-" + std::to_string(counter.fetch_add(1));
        // 0666 so that the umask decides for a new file, as for any file the person saves.
        fd_ = ::open(candidate.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
        if (fd_ >= 0) {
            temporary_ = std::move(candidate);
            if (mode && ::fchmod(fd_, *mode) != 0) {
                fail("cannot create", target_, errno);
            }
            return;
        }
        if (errno != EEXIST) {
            fail("cannot create a file beside", target_, errno);
            return;
        }
    }
    fail("cannot create a file beside", target_, EEXIST);
}

ReplacingFile::~ReplacingFile()
{
    discard();
}

bool ReplacingFile::fail(const char* step, const std::string& path, int code)
{
    if (!error_) {
        error_ = errorOf(step, path, code);
    }
    discard();
    return false;
}

void ReplacingFile::discard()
{
    if (fd_ >= 0) {
        ::close(fd_);
        fd_ = -1;
    }
    if (!temporary_.empty()) {
        ::unlink(temporary_.c_str());
        temporary_.clear();
    }
}

bool ReplacingFile::write(std::span<const char> bytes)
{
    if (fd_ < 0) {
        return false;
    }
    const char* data = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd_, data, left);
        if (written < 0 && errno == EINTR) {
            continue;
        }
        if (written <= 0) {
            // A write that takes nothing without an error has met the end of the space.
            return fail("cannot write", target_, written < 0 ? errno : ENOSPC);
        }
        data += written;
        left -= static_cast<size_t>(written);
    }
    return true;
}

bool ReplacingFile::commit()
{
    if (fd_ < 0) {
        return false;
    }
    // A file system may take the bytes and find out at the sync or the close that it has no room.
    if (::fsync(fd_) != 0) {
        return fail("cannot write", target_, errno);
    }
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0) {
        return fail("cannot write", target_, errno);
    }
    if (::rename(temporary_.c_str(), target_.c_str()) != 0) {
        return fail("cannot replace", target_, errno);
    }
    temporary_.clear();
    syncFolder(target_);
    return true;
}

WriteError replaceFile(const std::string& path, std::span<const char> bytes, std::optional<mode_t> mode)
{
    ReplacingFile file(path, mode);
    if (file.write(bytes) && file.commit()) {
        return {};
    }
    return file.error();
}

WriteError moveFile(const std::string& from, const std::string& to, std::optional<mode_t> mode)
{
    const int source = ::open(from.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (source < 0) {
        return errorOf("cannot read", from, errno);
    }
    struct Closer
    {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{source};
    // Only what is on disk is renamed into place.
    if (::fsync(source) != 0) {
        return errorOf("cannot write", from, errno);
    }
    if (mode && ::fchmod(source, *mode) != 0) {
        return errorOf("cannot write", from, errno);
    }
    const std::string target = resolveLink(to);
    if (::rename(from.c_str(), target.c_str()) == 0) {
        syncFolder(target);
        return {};
    }
    if (errno != EXDEV) {
        return errorOf("cannot replace", target, errno);
    }
    ReplacingFile copy(target, mode);
    char block[64 * 1024];
    for (;;) {
        const ssize_t got = ::read(source, block, sizeof block);
        if (got < 0 && errno == EINTR) {
            continue;
        }
        if (got < 0) {
            return errorOf("cannot read", from, errno);
        }
        if (got == 0) {
            break;
        }
        if (!copy.write({block, static_cast<size_t>(got)})) {
            return copy.error();
        }
    }
    if (!copy.commit()) {
        return copy.error();
    }
    ::unlink(from.c_str());
    return {};
}

} // namespace lx62::file
