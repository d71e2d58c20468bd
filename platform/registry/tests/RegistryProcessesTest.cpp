// Several processes using one registry folder at once.
#include "platform/registry/tests/RegistryFixture.h"

#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using lx62::registry::testing::RegistryFixture;

namespace {

std::u16string keyPath(int writer, int index)
{
    const std::string path = "Writer" + std::to_string(writer) + "\\Key" + std::to_string(index);
    return std::u16string(path.begin(), path.end());
}

// Runs `body` in a child process that starts when the gate opens; its result is the exit code.
// The gate opens when the parent closes its write end.
template <typename Body> pid_t startChild(const int (&gate)[2], Body body)
{
    const pid_t pid = ::fork();
    if (pid == 0) {
        ::close(gate[1]);
        char byte;
        while (::read(gate[0], &byte, 1) < 0) {
        }
        ::_exit(body());
    }
    return pid;
}

int exitCode(pid_t pid)
{
    int status = 0;
    if (::waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

} // namespace

TEST_F(RegistryFixture, ProcessesWritingAtOnceLoseNoKey)
{
    constexpr int kWriters = 3;
    constexpr int kKeys = 120;
    int gate[2];
    ASSERT_EQ(0, ::pipe(gate));

    std::vector<pid_t> children;
    for (int writer = 0; writer < kWriters; ++writer) {
        children.push_back(startChild(gate, [writer] {
            for (int i = 0; i < kKeys; ++i) {
                HKEY key = nullptr;
                if (RegCreateKeyExW(HKEY_CURRENT_USER, keyPath(writer, i).c_str(), 0, nullptr, 0,
                                    KEY_ALL_ACCESS, nullptr, &key, nullptr) != ERROR_SUCCESS)
                    return 10;
                const DWORD number = static_cast<DWORD>(i);
                if (RegSetValueExW(key, u"Index", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&number),
                                   sizeof number) != ERROR_SUCCESS)
                    return 11;
                RegCloseKey(key);
            }
            return 0;
        }));
    }
    // A reader at the same time never sees a half-written hive.
    children.push_back(startChild(gate, [] {
        for (int round = 0; round < 300; ++round) {
            char16_t name[256];
            const LONG rc = RegEnumKeyW(HKEY_CURRENT_USER, 0, name, 256);
            if (rc != ERROR_SUCCESS && rc != ERROR_NO_MORE_ITEMS)
                return 20;
        }
        return 0;
    }));
    ::close(gate[0]);
    ::close(gate[1]);

    for (const pid_t child : children) {
        ASSERT_GT(child, 0);
        EXPECT_EQ(0, exitCode(child));
    }

    for (int writer = 0; writer < kWriters; ++writer) {
        for (int i = 0; i < kKeys; ++i) {
            HKEY key = nullptr;
            ASSERT_EQ(ERROR_SUCCESS,
                      RegOpenKeyExW(HKEY_CURRENT_USER, keyPath(writer, i).c_str(), 0, KEY_READ, &key))
                << writer << " " << i;
            DWORD number = 0;
            DWORD size = sizeof number;
            EXPECT_EQ(ERROR_SUCCESS, RegQueryValueExW(key, u"Index", nullptr, nullptr,
                                                      reinterpret_cast<BYTE*>(&number), &size));
            EXPECT_EQ(static_cast<DWORD>(i), number);
            RegCloseKey(key);
        }
    }
}

TEST_F(RegistryFixture, KeyDeletedByAnotherProcessAnswersKeyDeleted)
{
    HKEY key = create(HKEY_CLASSES_ROOT, u"CLSID\\{Shared}");
    ASSERT_EQ(ERROR_SUCCESS, setString(key, u"", u"before"));
    EXPECT_EQ(u"before", getString(key, nullptr));

    int gate[2];
    ASSERT_EQ(0, ::pipe(gate));
    const pid_t child = startChild(
        gate, [] { return RegDeleteTreeW(HKEY_CLASSES_ROOT, u"CLSID\\{Shared}") == ERROR_SUCCESS ? 0 : 1; });
    ::close(gate[0]);
    ::close(gate[1]);
    ASSERT_GT(child, 0);
    ASSERT_EQ(0, exitCode(child));

    DWORD size = 0;
    EXPECT_EQ(ERROR_KEY_DELETED, RegQueryValueExW(key, nullptr, nullptr, nullptr, nullptr, &size));
    RegCloseKey(key);
}
