#include "platform/runtime/PeerUser.h"

#include <sys/socket.h>
#include <unistd.h>

namespace lx62::runtime {

std::optional<uid_t> peerUser(int fd)
{
    ucred credentials{};
    socklen_t length = sizeof credentials;
    if (fd < 0 || ::getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &credentials, &length) != 0 ||
        length != sizeof credentials)
        return std::nullopt;
    return credentials.uid;
}

bool peerIsThisUser(int fd)
{
    return peerUser(fd) == ::geteuid();
}

} // namespace lx62::runtime
