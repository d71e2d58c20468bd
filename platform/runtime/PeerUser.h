// Who is at the other end of a local (Unix) socket: only a process of this user may hand this
// program anything, or be taken for a server of this user's.
#pragma once

#include <optional>
#include <sys/types.h>

namespace lx62::runtime {

// The user id of the peer process of the connected socket `fd`; nullopt when it cannot be asked.
std::optional<uid_t> peerUser(int fd);

// True when the peer of `fd` runs as this user.
bool peerIsThisUser(int fd);

} // namespace lx62::runtime
