#include "tools/artgen/tests/ArtgenProcess.h"

#include <cerrno>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <sstream>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace lx62::artgen::test {

std::string ArtgenProcess::freshFolder(const std::string& name)
{
    const char* work = std::getenv("LX62_TEST_WORK");
    const std::filesystem::path base =
        work ? work : std::filesystem::temp_directory_path() / "lx62_artgen_test";
    const std::filesystem::path folder = base / name;
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder.string();
}

std::string ArtgenProcess::readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

int ArtgenProcess::run(const std::vector<std::string>& args, std::string& errors)
{
    const std::string errorPath = freshFolder("stderr") + "/stderr.txt";
    std::vector<std::string> owned{LX62_ARTGEN_EXE};
    owned.insert(owned.end(), args.begin(), args.end());
    std::vector<char*> argv;
    for (std::string& arg : owned) {
        argv.push_back(arg.data());
    }
    argv.push_back(nullptr);

    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                     0644);
    pid_t pid = 0;
    const int spawned = posix_spawn(&pid, argv[0], &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    if (spawned != 0) {
        return -1;
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    errors = readFile(errorPath);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace lx62::artgen::test
