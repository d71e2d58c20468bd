#include "platform/kernel/tests/ChildProcess.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <poll.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace lx62::kernel::testing {

namespace {

int remainingMs(std::chrono::steady_clock::time_point deadline)
{
    const auto left =
        std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
    return left.count() < 0 ? 0 : static_cast<int>(left.count());
}

void closeFd(int& fd)
{
    if (fd >= 0)
        ::close(fd);
    fd = -1;
}

} // namespace

ChildProcess::~ChildProcess()
{
    // A peer ends at the end of its input and lets go of its objects; one that does not is killed.
    closeFd(toChild_);
    if (pid_ > 0 && !waitForExit(2000))
        kill();
    closeFd(toChild_);
    closeFd(fromChild_);
}

bool ChildProcess::start(const std::string& program, const std::vector<std::string>& arguments)
{
    int input[2];
    int output[2];
    int failure[2];
    if (pipe2(input, O_CLOEXEC) != 0)
        return false;
    if (pipe2(output, O_CLOEXEC) != 0) {
        ::close(input[0]);
        ::close(input[1]);
        return false;
    }
    if (pipe2(failure, O_CLOEXEC) != 0) {
        for (int fd : {input[0], input[1], output[0], output[1]})
            ::close(fd);
        return false;
    }

    std::vector<std::string> args{program};
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);

    // Only async-signal-safe calls between fork and exec: the test may have threads.
    const pid_t parent = ::getpid();
    pid_t pid = ::fork();
    if (pid == 0) {
        // The child ends with the test, however the test ends (a crash, exit() from a library,
        // the test runner's kill), so no emulator or host outlives it holding the runner's output.
        if (::prctl(PR_SET_PDEATHSIG, SIGKILL) != 0 || ::getppid() != parent)
            ::_exit(127);
        if (::dup2(input[0], STDIN_FILENO) < 0 || ::dup2(output[1], STDOUT_FILENO) < 0)
            ::_exit(127);
        ::execve(program.c_str(), argv.data(), environ);
        const int error = errno;
        [[maybe_unused]] const ssize_t written = ::write(failure[1], &error, sizeof error);
        ::_exit(127);
    }
    ::close(input[0]);
    ::close(output[1]);
    ::close(failure[1]);
    toChild_ = input[1];
    fromChild_ = output[0];
    // The exec closes the failure pipe; an errno on it means the program did not start.
    int error = 0;
    ssize_t n = 0;
    do {
        n = pid > 0 ? ::read(failure[0], &error, sizeof error) : 0;
    } while (n < 0 && errno == EINTR);
    ::close(failure[0]);
    if (pid < 0)
        return false;
    if (n > 0) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        return false;
    }
    pid_ = pid;
    pidFd_ = static_cast<int>(syscall(SYS_pidfd_open, pid_, 0));
    signal(SIGPIPE, SIG_IGN);
    return true;
}

bool ChildProcess::send(const std::string& line)
{
    const std::string data = line + "\n";
    size_t done = 0;
    while (done < data.size()) {
        const ssize_t n = ::write(toChild_, data.data() + done, data.size() - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<size_t>(n);
    }
    return true;
}

std::optional<std::chrono::steady_clock::time_point>
ChildProcess::waitForLine(const std::string& wanted, std::vector<std::string>& seen, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        const int left = remainingMs(deadline);
        if (left <= 0)
            return std::nullopt;
        std::optional<std::string> line = readLine(left);
        if (!line)
            return std::nullopt;
        const auto at = std::chrono::steady_clock::now();
        seen.push_back(std::move(*line));
        if (seen.back() == wanted)
            return at;
    }
}

std::optional<std::string> ChildProcess::readLine(int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (const auto newline = buffer_.find('\n'); newline != std::string::npos) {
            std::string line = buffer_.substr(0, newline);
            buffer_.erase(0, newline + 1);
            return line;
        }
        pollfd pfd{fromChild_, POLLIN, 0};
        const int ready = poll(&pfd, 1, remainingMs(deadline));
        if (ready < 0 && errno == EINTR)
            continue;
        if (ready <= 0)
            return std::nullopt;
        char chunk[256];
        const ssize_t n = ::read(fromChild_, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return std::nullopt;
        buffer_.append(chunk, static_cast<size_t>(n));
    }
}

std::optional<std::string> ChildProcess::request(const std::string& line, int timeoutMs)
{
    if (!send(line))
        return std::nullopt;
    return readLine(timeoutMs);
}

bool ChildProcess::waitUntilBlocked(int timeoutMs) const
{
    return waitUntilInFutex(pid_, timeoutMs);
}

bool waitUntilInFutex(pid_t tid, int timeoutMs)
{
    // /proc/<tid>/syscall names the system call the thread is in.
    const std::string path = "/proc/" + std::to_string(tid) + "/syscall";
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    do {
        std::ifstream file(path);
        long number = -1;
        if (file >> number && number == SYS_futex)
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    } while (std::chrono::steady_clock::now() < deadline);
    return false;
}

void ChildProcess::kill()
{
    if (pid_ <= 0)
        return;
    ::kill(pid_, SIGKILL);
    int status = 0;
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    pid_ = -1;
    closeFd(pidFd_);
}

std::optional<int> ChildProcess::waitForExit(int timeoutMs)
{
    if (pid_ <= 0)
        return std::nullopt;
    pollfd pfd{pidFd_, POLLIN, 0};
    if (pidFd_ >= 0 && poll(&pfd, 1, timeoutMs) <= 0)
        return std::nullopt;
    int status = 0;
    if (waitpid(pid_, &status, pidFd_ >= 0 ? 0 : WNOHANG) != pid_)
        return std::nullopt;
    pid_ = -1;
    closeFd(pidFd_);
    return status;
}

std::string uniqueName(const std::string& tag)
{
    static std::atomic<int> counter{0};
    return "test." + std::to_string(getpid()) + "." + std::to_string(counter++) + "." + tag;
}

std::string joinedLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines)
        text += line + "\n";
    return text;
}

std::optional<ProcessHome> makeProcessHome(const std::string& tag, const std::string& testName,
                                           const std::vector<std::string>& extraFolders)
{
    namespace fs = std::filesystem;
    const char* work = std::getenv("LX62_TEST_WORK");
    ProcessHome home;
    home.root = fs::path(work != nullptr && *work != '\0' ? work : fs::temp_directory_path().string()) /
                (tag + "-" + testName);
    fs::remove_all(home.root);
    std::vector<std::string> folders{"home", "config", "data", "tmp"};
    folders.insert(folders.end(), extraFolders.begin(), extraFolders.end());
    for (const std::string& name : folders) {
        fs::create_directories(home.root / name);
        ::chmod((home.root / name).c_str(), 0700);
    }
    ::setenv("HOME", (home.root / "home").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (home.root / "config").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (home.root / "data").c_str(), 1);
    std::string runtimeTemplate = "/tmp/lx62-" + tag + "-XXXXXX";
    if (::mkdtemp(runtimeTemplate.data()) == nullptr)
        return std::nullopt;
    home.runtime = runtimeTemplate;
    ::setenv("XDG_RUNTIME_DIR", home.runtime.c_str(), 1);
    ::setenv("TMPDIR", (home.root / "tmp").c_str(), 1);
    return home;
}

void removeProcessHome(const ProcessHome& home)
{
    std::filesystem::remove_all(home.root);
    std::filesystem::remove_all(home.runtime);
}

} // namespace lx62::kernel::testing
