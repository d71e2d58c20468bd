#include "standins/device/wire/SocketPath.h"

#include "platform/runtime/PrivateFolder.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <unistd.h>

namespace lx62::device::wire {

namespace {

std::string parentOf(const std::string& path)
{
    const size_t slash = path.find_last_of('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

// mkdir -p with mode 0700 for every folder it creates.
bool makeFolders(const std::string& folder, std::string& error)
{
    struct stat info
    {
    };
    if (::stat(folder.c_str(), &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return true;
        error = folder + " is not a folder";
        return false;
    }
    const std::string parent = parentOf(folder);
    if (parent != folder && !makeFolders(parent, error))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    return true;
}

} // namespace

std::string defaultDeviceSocketPath()
{
    return runtime::privateFolderPath() + "/device.sock";
}

std::string deviceSocketPath()
{
    const char* path = std::getenv("LX62_DEVICE_SOCKET");
    if (path && *path)
        return path;
    return defaultDeviceSocketPath();
}

bool prepareSocketFolder(const std::string& socketPath, std::string& error)
{
    if (socketPath.empty() || socketPath.size() > kMaxSocketPathLength) {
        error = "socket path must have 1 to " + std::to_string(kMaxSocketPathLength) +
                " characters: " + socketPath;
        return false;
    }
    const std::string folder = parentOf(socketPath);
    if (socketPath == defaultDeviceSocketPath())
        return runtime::preparePrivateFolder(folder, error);
    return makeFolders(folder, error);
}

bool checkSocketFolder(const std::string& socketPath, std::string& error)
{
    if (socketPath != defaultDeviceSocketPath())
        return true;
    return runtime::isPrivateFolder(parentOf(socketPath), error);
}

} // namespace lx62::device::wire
