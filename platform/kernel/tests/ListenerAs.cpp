#include "platform/kernel/tests/ListenerAs.h"

#include <csignal>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

namespace lx62::kernel::testing {

namespace {

// Messages of the child on the pipe: 'L' once listening, then 'C' per connection and 'D', a
// length byte and the bytes for each piece it read.
[[noreturn]] void serve(const std::string& path, uid_t uid, int out)
{
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    if (::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || ::chmod(path.c_str(), 0777) != 0 ||
        (uid != ::geteuid() && (::setgid(uid) != 0 || ::setuid(uid) != 0)) || ::listen(fd, 4) != 0)
        ::_exit(1);
    (void)!::write(out, "L", 1);
    while (true) {
        const int client = ::accept(fd, nullptr, nullptr);
        if (client < 0)
            continue;
        (void)!::write(out, "C", 1);
        char buffer[200];
        pollfd ready{client, POLLIN, 0};
        ssize_t got = 0;
        while (::poll(&ready, 1, 2000) > 0 && (got = ::read(client, buffer, sizeof buffer)) > 0) {
            const char header[2] = {'D', static_cast<char>(got)};
            (void)!::write(out, header, 2);
            (void)!::write(out, buffer, static_cast<size_t>(got));
        }
        ::close(client);
    }
}

} // namespace

ListenerAs::ListenerAs(const std::string& path, uid_t uid)
{
    if (::pipe(pipe_) != 0)
        return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::close(pipe_[0]);
        serve(path, uid, pipe_[1]);
    }
    ::close(pipe_[1]);
    char ready = 0;
    listening_ = pid_ > 0 && ::read(pipe_[0], &ready, 1) == 1 && ready == 'L';
}

ListenerAs::~ListenerAs()
{
    stop();
}

ListenerAs::Taken ListenerAs::stop()
{
    Taken taken;
    if (pid_ <= 0)
        return taken;
    ::kill(pid_, SIGKILL);
    ::waitpid(pid_, nullptr, 0);
    pid_ = -1;
    std::string all;
    char buffer[256];
    ssize_t n = 0;
    while ((n = ::read(pipe_[0], buffer, sizeof buffer)) > 0)
        all.append(buffer, static_cast<size_t>(n));
    ::close(pipe_[0]);
    for (size_t at = 0; at < all.size();) {
        if (all[at] == 'C') {
            ++taken.connections;
            ++at;
            continue;
        }
        if (all[at] != 'D' || at + 1 >= all.size())
            break;
        const size_t length = static_cast<unsigned char>(all[at + 1]);
        taken.bytes += all.substr(at + 2, length);
        at += 2 + length;
    }
    return taken;
}

} // namespace lx62::kernel::testing
