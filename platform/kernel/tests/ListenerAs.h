// A local socket listened on by a child process running as another user (or as the test's own
// user when that is asked): what a second local account would set up to stand in for a program's
// socket. It counts the connections it accepts and keeps what its clients send. Ends with the
// object (SIGKILL).
#pragma once

#include <string>
#include <sys/types.h>

namespace lx62::kernel::testing {

// Used by one test thread.
class ListenerAs
{
public:
    // Binds `path` as the test's user (where only it may make files), opens it to all, then
    // switches to `uid` and listens, so that its peers see `uid`. listening() says whether it got there.
    ListenerAs(const std::string& path, uid_t uid);
    ~ListenerAs();
    ListenerAs(const ListenerAs&) = delete;
    ListenerAs& operator=(const ListenerAs&) = delete;

    bool listening() const { return listening_; }

    struct Taken
    {
        int connections = 0;
        std::string bytes;
    };
    // Stops it; what it took meanwhile.
    Taken stop();

private:
    int pipe_[2] = {-1, -1};
    pid_t pid_ = -1;
    bool listening_ = false;
};

} // namespace lx62::kernel::testing
