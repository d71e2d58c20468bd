// A helper program started by a test, spoken to over its standard input and output, one line per
// command and per answer. Every read is bounded, and a child still running when the object goes
// ends: its input is closed, and it is killed when it has not ended 2 s later. A failing test never
// leaves processes behind: the child is also killed when the thread that started it ends, even
// when the test process is killed or leaves through exit() without unwinding.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <sys/types.h>
#include <vector>

namespace lx62::kernel::testing {

// Used by one test thread, which outlives the child.
class ChildProcess
{
public:
    ChildProcess() = default;
    ~ChildProcess();
    ChildProcess(const ChildProcess&) = delete;
    ChildProcess& operator=(const ChildProcess&) = delete;

    bool start(const std::string& program, const std::vector<std::string>& arguments = {});
    pid_t pid() const { return pid_; }

    bool send(const std::string& line);
    // The next line of output without its newline; nullopt after `timeoutMs` or at the end of output.
    std::optional<std::string> readLine(int timeoutMs);
    // Reads lines, each kept in `seen`, until one is `wanted`: the time it came; nullopt after
    // `timeoutMs` or at the end of output.
    std::optional<std::chrono::steady_clock::time_point>
    waitForLine(const std::string& wanted, std::vector<std::string>& seen, int timeoutMs);
    // send() then readLine(); nullopt when either fails.
    std::optional<std::string> request(const std::string& line, int timeoutMs = 5000);

    // True once the child's main thread sleeps in a futex (it is blocked in a wait), within `timeoutMs`.
    bool waitUntilBlocked(int timeoutMs) const;

    // SIGKILL and reap.
    void kill();
    // The exit status once the child has ended within `timeoutMs`; nullopt otherwise.
    std::optional<int> waitForExit(int timeoutMs);

private:
    pid_t pid_ = -1;
    int pidFd_ = -1;
    int toChild_ = -1;
    int fromChild_ = -1;
    std::string buffer_;
};

// True once thread `tid` (of any process) sleeps in a futex, i.e. is blocked in a wait, within `timeoutMs`.
bool waitUntilInFutex(pid_t tid, int timeoutMs);

// A name no other test process uses: the test's pid, a counter and `tag`.
std::string uniqueName(const std::string& tag);

// The lines one after another, each ending in a newline: for failure messages.
std::string joinedLines(const std::vector<std::string>& lines);

// Folders of the test's own for the programs it starts, set in the environment: HOME,
// XDG_CONFIG_HOME, XDG_DATA_HOME and TMPDIR below $LX62_TEST_WORK (or the temporary folder)
// /<tag>-<testName>, made afresh with `extraFolders` beside them, and XDG_RUNTIME_DIR in a short
// folder of /tmp, since socket paths are short. nullopt when the runtime folder cannot be made.
struct ProcessHome
{
    std::filesystem::path root;
    std::filesystem::path runtime;
};
std::optional<ProcessHome> makeProcessHome(const std::string& tag, const std::string& testName,
                                           const std::vector<std::string>& extraFolders = {});
void removeProcessHome(const ProcessHome& home);

} // namespace lx62::kernel::testing
