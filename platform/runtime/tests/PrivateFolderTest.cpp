// The private folder and the checks of files and socket peers, against folders and files made the
// way another local user would make them first. Run as root, "another user" is uid 65534 (files
// handed to it, a process switched to it); as a normal user those cases are skipped.
#include "platform/runtime/PeerUser.h"
#include "platform/runtime/PrivateFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <iostream>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using namespace lx62::runtime;

namespace {

constexpr uid_t kOtherUser = 65534;

bool canActAsAnotherUser()
{
    return ::geteuid() == 0;
}

class PrivateFolderTest : public testing::Test
{
protected:
    void SetUp() override
    {
        std::string folder = fs::temp_directory_path() / "lx62-runtime-test-XXXXXX";
        ASSERT_NE(::mkdtemp(folder.data()), nullptr);
        base = folder;
        const char* runtime = std::getenv("XDG_RUNTIME_DIR");
        if (runtime != nullptr)
            savedRuntime = runtime;
    }
    void TearDown() override
    {
        fs::remove_all(base);
        if (savedRuntime)
            ::setenv("XDG_RUNTIME_DIR", savedRuntime->c_str(), 1);
        else
            ::unsetenv("XDG_RUNTIME_DIR");
    }

    fs::path base;
    std::optional<std::string> savedRuntime;
};

} // namespace

TEST_F(PrivateFolderTest, IsMadeClosedOrRefusedWithItsReasonWhenAnotherUserCouldHaveMadeIt)
{
    struct Case
    {
        const char* what;
        bool needsAnotherUser;
        std::function<void(const fs::path&)> prepare;
        std::string refusal; // empty: the folder is taken
    };
    const Case cases[] = {
        {"missing: made", false, [](const fs::path&) {}, ""},
        {"this user's, closed", false, [](const fs::path& f) { ::mkdir(f.c_str(), 0700); }, ""},
        {"open to others", false,
         [](const fs::path& f) {
             ::mkdir(f.c_str(), 0700);
             ::chmod(f.c_str(), 0777);
         },
         " is open to other users (mode 0777)"},
        {"a link to a folder of this user's", false,
         [](const fs::path& f) {
             ::mkdir((f.string() + "-real").c_str(), 0700);
             fs::create_directory_symlink(f.string() + "-real", f);
         },
         " is not a folder"},
        {"a file", false, [](const fs::path& f) { ::close(::open(f.c_str(), O_CREAT | O_WRONLY, 0600)); },
         " is not a folder"},
        {"made first by another user", true,
         [](const fs::path& f) {
             ::mkdir(f.c_str(), 0700);
             ::chmod(f.c_str(), 0777);
             ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
         },
         " belongs to another user (uid 65534)"},
        {"made first by another user, closed", true,
         [](const fs::path& f) {
             ::mkdir(f.c_str(), 0700);
             ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
         },
         " belongs to another user (uid 65534)"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAnotherUser && !canActAsAnotherUser()) {
            std::cout << "skipped \"" << c.what << "\": only root can hand a folder to another user\n";
            continue;
        }
        const fs::path folder = base / ("lx62-" + std::to_string(index++));
        c.prepare(folder);
        std::string error;
        const bool taken = preparePrivateFolder(folder, error);
        if (c.refusal.empty()) {
            EXPECT_TRUE(taken) << error;
            struct stat info
            {
            };
            ASSERT_EQ(::lstat(folder.c_str(), &info), 0);
            EXPECT_EQ(info.st_mode & 0777, 0700u);
            EXPECT_EQ(info.st_uid, ::geteuid());
            EXPECT_TRUE(isPrivateFolder(folder, error)) << error;
        } else {
            EXPECT_FALSE(taken);
            EXPECT_EQ(error, folder.string() + c.refusal);
            EXPECT_FALSE(isPrivateFolder(folder, error));
        }
    }
}

TEST_F(PrivateFolderTest, IsNotMadeWhereOthersMayReplaceItsEntries)
{
    const fs::path shared = base / "shared";
    ::mkdir(shared.c_str(), 0700);
    ::chmod(shared.c_str(), 0777);
    std::string error;
    EXPECT_FALSE(preparePrivateFolder(shared / "lx62-1", error));
    EXPECT_EQ(error, shared.string() + " lets other users replace what is in it (mode 0777)");
    EXPECT_FALSE(fs::exists(shared / "lx62-1"));

    // The sticky bit, as /tmp has it, keeps entries to their owners.
    ::chmod(shared.c_str(), 01777);
    EXPECT_TRUE(preparePrivateFolder(shared / "lx62-1", error)) << error;
}

TEST_F(PrivateFolderTest, IsInTheRuntimeFolderOnlyWhenThatIsThisUsersAlone)
{
    const std::string fallback = "/tmp/lx62-" + std::to_string(::geteuid());
    const fs::path runtime = base / "runtime";
    ::mkdir(runtime.c_str(), 0700);

    ::setenv("XDG_RUNTIME_DIR", runtime.c_str(), 1);
    EXPECT_EQ(privateFolderPath(), runtime.string() + "/lx62");
    std::string error;
    EXPECT_EQ(makePrivateFolder(error), runtime.string() + "/lx62") << error;

    ::chmod(runtime.c_str(), 0755);
    EXPECT_EQ(privateFolderPath(), fallback) << "a runtime folder others may read";
    ::chmod(runtime.c_str(), 0700);
    if (canActAsAnotherUser()) {
        ASSERT_EQ(::chown(runtime.c_str(), kOtherUser, kOtherUser), 0);
        EXPECT_EQ(privateFolderPath(), fallback) << "another user's runtime folder (kept through su)";
    }
    ::setenv("XDG_RUNTIME_DIR", "relative/run", 1);
    EXPECT_EQ(privateFolderPath(), fallback);
    ::unsetenv("XDG_RUNTIME_DIR");
    EXPECT_EQ(privateFolderPath(), fallback);
}

TEST_F(PrivateFolderTest, FilesOpenedByAFixedNameAreThisUsersAndClosedToOthers)
{
    struct Case
    {
        const char* what;
        bool needsAnotherUser;
        std::function<void(const fs::path&)> prepare;
        std::string refusal;
    };
    const Case cases[] = {
        {"this user's, 0600", false, [](const fs::path&) {}, ""},
        {"readable by others", false, [](const fs::path& f) { ::chmod(f.c_str(), 0644); },
         " is open to other users (mode 0644)"},
        {"made by another user", true,
         [](const fs::path& f) {
             ::chmod(f.c_str(), 0666);
             ASSERT_EQ(::chown(f.c_str(), kOtherUser, kOtherUser), 0);
         },
         " belongs to another user (uid 65534)"},
        {"a FIFO", false,
         [](const fs::path& f) {
             fs::remove(f);
             ::mkfifo(f.c_str(), 0600);
         },
         " is not a regular file"},
    };
    int index = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.needsAnotherUser && !canActAsAnotherUser()) {
            std::cout << "skipped \"" << c.what << "\": only root can hand a file to another user\n";
            continue;
        }
        const fs::path file = base / ("file-" + std::to_string(index++));
        ::close(::open(file.c_str(), O_CREAT | O_WRONLY, 0600));
        c.prepare(file);
        const int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK);
        ASSERT_GE(fd, 0);
        std::string error;
        EXPECT_EQ(isPrivateFile(fd, file, error), c.refusal.empty()) << error;
        EXPECT_EQ(error, c.refusal.empty() ? std::string() : file.string() + c.refusal);
        ::close(fd);
    }
}

TEST_F(PrivateFolderTest, APeerIsKnownByItsUser)
{
    int pair[2];
    ASSERT_EQ(::socketpair(AF_UNIX, SOCK_STREAM, 0, pair), 0);
    EXPECT_EQ(peerUser(pair[0]), std::optional<uid_t>(::geteuid()));
    EXPECT_TRUE(peerIsThisUser(pair[0]));
    ::close(pair[0]);
    ::close(pair[1]);
    EXPECT_FALSE(peerIsThisUser(-1));
    if (!canActAsAnotherUser()) {
        std::cout << "skipped the peer of another user: only root can start a process as another user\n";
        return;
    }
    // A client that runs as another user, reaching a socket opened to everyone on purpose.
    ::chmod(base.c_str(), 0755);
    const fs::path path = base / "socket";
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::strncpy(address.sun_path, path.c_str(), sizeof address.sun_path - 1);
    ASSERT_EQ(::bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(::chmod(path.c_str(), 0777), 0);
    ASSERT_EQ(::listen(listener, 1), 0);
    const pid_t child = ::fork();
    if (child == 0) {
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        const bool connected = ::setgid(kOtherUser) == 0 && ::setuid(kOtherUser) == 0 &&
                               ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
        ::_exit(connected ? 0 : 1);
    }
    const int accepted = ::accept(listener, nullptr, nullptr);
    int status = 0;
    ::waitpid(child, &status, 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    EXPECT_EQ(peerUser(accepted), std::optional<uid_t>(kOtherUser));
    EXPECT_FALSE(peerIsThisUser(accepted));
    ::close(accepted);
    ::close(listener);
}
