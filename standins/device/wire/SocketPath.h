// Where the device emulator listens, and the folder that holds its socket.
#pragma once

#include <string>

namespace lx62::device::wire {

// Longest socket path the system takes (sun_path less its terminator).
inline constexpr size_t kMaxSocketPathLength = 107;

// LX62_DEVICE_SOCKET when set and not empty; else the default below.
std::string deviceSocketPath();
// device.sock in the user's private runtime folder (platform/runtime): $XDG_RUNTIME_DIR/lx62, or
// /tmp/lx62-<uid> without a runtime folder of this user's.
std::string defaultDeviceSocketPath();

// Makes sure the folder of `socketPath` exists, creating missing folders with mode 0700. The
// default folder must also belong to this user and be closed to everyone else, since it may sit in
// a shared place such as /tmp. False with a message in `error` otherwise, or when the path is too
// long for a socket.
bool prepareSocketFolder(const std::string& socketPath, std::string& error);

// A client's check before it connects: the default folder exists as the emulator makes it (this
// user's, closed to everyone else), not one another user made first. False with a message in
// `error` otherwise.
bool checkSocketFolder(const std::string& socketPath, std::string& error);

} // namespace lx62::device::wire
