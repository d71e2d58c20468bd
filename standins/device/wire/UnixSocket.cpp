#include "standins/device/wire/UnixSocket.h"

#include "standins/device/wire/SocketPath.h"

#include "platform/runtime/PeerUser.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace lx62::device::wire {

namespace {

bool makeAddress(const std::string& path, sockaddr_un& address)
{
    if (path.empty() || path.size() > kMaxSocketPathLength)
        return false;
    std::memset(&address, 0, sizeof address);
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size() + 1);
    return true;
}

// True when something accepts connections at `path`.
bool someoneListens(const std::string& path)
{
    return static_cast<bool>(connectUnixSocket(path));
}

} // namespace

void FileDescriptor::reset(int fd)
{
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = fd;
}

FileDescriptor listenUnixSocket(const std::string& path, std::string& error)
{
    sockaddr_un address{};
    if (!makeAddress(path, address)) {
        error = "socket path must have 1 to " + std::to_string(kMaxSocketPathLength) + " characters";
        return {};
    }
    struct stat info
    {
    };
    if (::lstat(path.c_str(), &info) == 0) {
        if (!S_ISSOCK(info.st_mode)) {
            error = path + " exists and is not a socket";
            return {};
        }
        if (someoneListens(path)) {
            error = "another device already listens at " + path;
            return {};
        }
        ::unlink(path.c_str());
    }
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0));
    if (!fd) {
        error = std::string("socket: ") + std::strerror(errno);
        return {};
    }
    // No umask juggling (it is process-wide): the socket is closed to others right after bind, and
    // the server turns away peers of other users anyway.
    if (::bind(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        error = "cannot bind " + path + ": " + std::strerror(errno);
        return {};
    }
    if (::chmod(path.c_str(), 0600) != 0 || ::listen(fd.get(), 16) != 0) {
        error = "cannot listen at " + path + ": " + std::strerror(errno);
        ::unlink(path.c_str());
        return {};
    }
    return fd;
}

FileDescriptor connectUnixSocket(const std::string& path, std::string* refusal)
{
    sockaddr_un address{};
    if (!makeAddress(path, address))
        return {};
    // Another user's folder or listener would answer as the device.
    std::string folderError;
    if (!checkSocketFolder(path, folderError)) {
        if (refusal)
            *refusal = folderError;
        return {};
    }
    FileDescriptor fd(::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0));
    if (!fd)
        return {};
    int rc;
    do {
        rc = ::connect(fd.get(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
    } while (rc != 0 && errno == EINTR);
    if (rc != 0)
        return {};
    if (!peerIsSameUser(fd.get())) {
        if (refusal) {
            const auto peer = runtime::peerUser(fd.get());
            *refusal = "the process listening at " + path + " is another user's (uid " +
                       (peer ? std::to_string(*peer) : std::string("unknown")) + ")";
        }
        return {};
    }
    return fd;
}

bool setNonBlocking(int fd)
{
    const int flags = ::fcntl(fd, F_GETFL);
    return flags >= 0 && ::fcntl(fd, F_SETFL, flags | O_NONBLOCK) == 0;
}

bool peerIsSameUser(int fd)
{
    return runtime::peerIsThisUser(fd);
}

bool FrameConnection::send(const Bytes& frame)
{
    output_.insert(output_.end(), frame.begin(), frame.end());
    return flush();
}

bool FrameConnection::flush()
{
    while (sent_ < output_.size()) {
        const ssize_t n = ::send(fd_.get(), output_.data() + sent_, output_.size() - sent_, MSG_NOSIGNAL);
        if (n > 0) {
            sent_ += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
    output_.clear();
    sent_ = 0;
    return true;
}

bool FrameConnection::readable()
{
    uint8_t buffer[65536];
    while (true) {
        const ssize_t n = ::recv(fd_.get(), buffer, sizeof buffer, 0);
        if (n > 0) {
            if (!reader_.append({buffer, static_cast<size_t>(n)}))
                return false;
            if (static_cast<size_t>(n) < sizeof buffer)
                return true;
            continue;
        }
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return true;
        return false;
    }
}

} // namespace lx62::device::wire
