#include "platform/runtime/PrivateFolder.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

namespace lx62::runtime {

namespace {

std::string octal(mode_t mode)
{
    char text[8];
    std::snprintf(text, sizeof text, "%04o", static_cast<unsigned>(mode & 07777));
    return text;
}

// Why `info` (of `path`) is not this user's alone; empty when it is.
std::string notPrivate(const struct stat& info, const std::string& path)
{
    if (info.st_uid != ::geteuid())
        return path + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
    if ((info.st_mode & 077) != 0)
        return path + " is open to other users (mode " + octal(info.st_mode) + ")";
    return {};
}

bool checkFolder(const std::string& folder, std::string& error)
{
    struct stat info
    {
    };
    if (::lstat(folder.c_str(), &info) != 0) {
        error = "cannot use " + folder + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISDIR(info.st_mode)) {
        error = folder + " is not a folder";
        return false;
    }
    error = notPrivate(info, folder);
    return error.empty();
}

// A folder whose entries only its owner (this user or the system) may rename or remove.
bool checkParent(const std::string& parent, std::string& error)
{
    struct stat info
    {
    };
    if (::stat(parent.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) {
        error = "cannot use " + parent + ": no such folder";
        return false;
    }
    if (info.st_uid != ::geteuid() && info.st_uid != 0) {
        error = parent + " belongs to another user (uid " + std::to_string(info.st_uid) + ")";
        return false;
    }
    if ((info.st_mode & 022) != 0 && (info.st_mode & S_ISVTX) == 0) {
        error = parent + " lets other users replace what is in it (mode " + octal(info.st_mode) + ")";
        return false;
    }
    return true;
}

} // namespace

std::string privateFolderPath()
{
    const char* runtime = std::getenv("XDG_RUNTIME_DIR");
    std::string ignored;
    // A runtime folder of another user (kept in the environment through su) is not ours.
    if (runtime != nullptr && runtime[0] == '/' && checkFolder(runtime, ignored))
        return std::string(runtime) + "/lx62";
    return "/tmp/lx62-" + std::to_string(::geteuid());
}

std::string makePrivateFolder(std::string& error)
{
    std::string folder = privateFolderPath();
    if (!preparePrivateFolder(folder, error))
        return {};
    return folder;
}

bool preparePrivateFolder(const std::string& folder, std::string& error)
{
    const std::string parent = std::filesystem::path(folder).parent_path().string();
    if (!checkParent(parent.empty() ? "." : parent, error))
        return false;
    if (::mkdir(folder.c_str(), 0700) != 0 && errno != EEXIST) {
        error = "cannot create " + folder + ": " + std::strerror(errno);
        return false;
    }
    return isPrivateFolder(folder, error);
}

bool isPrivateFolder(const std::string& folder, std::string& error)
{
    return checkFolder(folder, error);
}

bool isPrivateFile(int fd, const std::string& path, std::string& error)
{
    struct stat info
    {
    };
    if (::fstat(fd, &info) != 0) {
        error = "cannot use " + path + ": " + std::strerror(errno);
        return false;
    }
    if (!S_ISREG(info.st_mode)) {
        error = path + " is not a regular file";
        return false;
    }
    error = notPrivate(info, path);
    return error.empty();
}

} // namespace lx62::runtime
