// Unix stream sockets for the emulator's framed protocol: listening with stale-socket clean-up,
// connecting, and a non-blocking framed connection for poll loops.
#pragma once

#include "standins/device/wire/Frame.h"

#include <string>
#include <utility>

namespace lx62::device::wire {

// Owns one file descriptor; -1 when empty.
class FileDescriptor
{
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        if (this != &other)
            reset(std::exchange(other.fd_, -1));
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { reset(); }

    int get() const { return fd_; }
    explicit operator bool() const { return fd_ >= 0; }
    void reset(int fd = -1);

private:
    int fd_ = -1;
};

// A listening socket at `path` with mode 0600 (non-blocking, close-on-exec). A socket file that
// nobody answers on is left over from an emulator that died and is replaced; a live socket or a
// file that is not a socket is left alone and reported in `error`.
FileDescriptor listenUnixSocket(const std::string& path, std::string& error);
// A connected, blocking socket to a process of this user; empty when nothing listens at `path`, or
// when the connection is refused: the default folder (SocketPath.h) is not this user's alone, or
// the listener runs as another user. A refusal's reason goes to `refusal` (left alone otherwise).
FileDescriptor connectUnixSocket(const std::string& path, std::string* refusal = nullptr);
bool setNonBlocking(int fd);
// True when the process at the other end runs as this user.
bool peerIsSameUser(int fd);

// A framed connection over a non-blocking socket, for a poll loop: readable() when poll reports
// input, flush() when it reports room for output. Used by one thread.
class FrameConnection
{
public:
    explicit FrameConnection(FileDescriptor fd) : fd_(std::move(fd)) {}

    int fd() const { return fd_.get(); }
    // Queues a whole frame and writes as much as the socket takes; false once the peer is gone.
    bool send(const Bytes& frame);
    // Writes what is queued; false once the peer is gone.
    bool flush();
    bool wantsWrite() const { return sent_ < output_.size(); }
    size_t queuedBytes() const { return output_.size() - sent_; }
    // Reads what has arrived; false at the end of input, on an error or on a broken stream.
    bool readable();
    std::optional<Frame> nextFrame() { return reader_.next(); }
    // Valid until the next readable(), nextFrame() or nextFrameView().
    std::optional<FrameView> nextFrameView() { return reader_.nextView(); }
    bool broken() const { return reader_.broken(); }

private:
    FileDescriptor fd_;
    FrameReader reader_;
    Bytes output_;
    size_t sent_ = 0;
};

} // namespace lx62::device::wire
