// The folder of this user's runtime files that no one else may make, replace or read: the device's
// socket, the mixer's single-instance lock and hand-over socket, the shared kernel objects. Names in
// a shared folder such as /tmp or /dev/shm can be taken first by another local user.
#pragma once

#include <string>

namespace lx62::runtime {

// $XDG_RUNTIME_DIR/lx62 when XDG_RUNTIME_DIR is a folder of this user closed to everyone else (as
// a desktop session makes it, and clears at its end); else /tmp/lx62-<uid>.
std::string privateFolderPath();

// The folder above, made (mode 0700) when missing; empty, with the reason in `error`, when it is
// not a folder of this user closed to everyone else (another user made it first).
std::string makePrivateFolder(std::string& error);

// Makes `folder` (only its last part, mode 0700) when missing and checks it as above. Its parent
// must be this user's or the system's, and others may not rename or remove entries in it.
bool preparePrivateFolder(const std::string& folder, std::string& error);

// Checks without making anything: `folder` exists and is a folder of this user closed to everyone
// else (a client's view of a server's folder).
bool isPrivateFolder(const std::string& folder, std::string& error);

// Checks a file opened by a fixed name: a regular file of this user, closed to everyone else.
// `path` only names it in `error`.
bool isPrivateFile(int fd, const std::string& path, std::string& error);

} // namespace lx62::runtime
