// A replaced file is either the old one or the whole new one: a write, a sync or a rename that fails
// (here: past the process's file-size limit, which fails as a full disk does) leaves the old bytes and
// nothing beside them, and says which file and why.
#include "platform/file/ReplacingFile.h"
#include "platform/file/tests/FileSizeLimit.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <string>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

using lx62::file::moveFile;
using lx62::file::ReplacingFile;
using lx62::file::replaceFile;
using lx62::file::testing::FileSizeLimit;
namespace fs = std::filesystem;

namespace {

std::string readAll(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void writeAll(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

mode_t modeOf(const fs::path& path)
{
    struct stat info{};
    ::stat(path.c_str(), &info);
    return info.st_mode & 07777;
}

class Folder
{
public:
    explicit Folder(const fs::path& parent)
    {
        std::string name = (parent / "lx62-file-XXXXXX").string();
        if (::mkdtemp(name.data()) != nullptr) {
            path = name;
        }
    }
    ~Folder()
    {
        std::error_code ec;
        fs::remove_all(path, ec);
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> all;
        for (const auto& entry : fs::directory_iterator(path)) {
            all.push_back(entry.path().filename().string());
        }
        std::sort(all.begin(), all.end());
        return all;
    }

    fs::path path;
};

const std::string kOld = "the old file, which must survive";
const std::string kNew(64 * 1024, 'n');

} // namespace

TEST(ReplacingFile, ReplacesWholeAndKeepsTheModeOfTheOldFile)
{
    Folder folder(fs::temp_directory_path());
    const fs::path path = folder.path / "a.bin";
    writeAll(path, kOld);
    ::chmod(path.c_str(), 0640);
    EXPECT_FALSE(replaceFile(path, kNew));
    EXPECT_EQ(readAll(path), kNew);
    EXPECT_EQ(modeOf(path), 0640u);
    EXPECT_FALSE(replaceFile(path, kOld, 0600));
    EXPECT_EQ(modeOf(path), 0600u);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});

    // A link keeps pointing at the file, which takes the new bytes.
    fs::create_symlink(path, folder.path / "link");
    EXPECT_FALSE(replaceFile(folder.path / "link", kNew));
    EXPECT_TRUE(fs::is_symlink(folder.path / "link"));
    EXPECT_EQ(readAll(path), kNew);
}

// Every way a replacement ends short keeps the old file and leaves nothing beside it.
TEST(ReplacingFile, AFailedReplacementKeepsTheOldFileAndSaysWhy)
{
    Folder folder(fs::temp_directory_path());
    const fs::path path = folder.path / "a.bin";
    struct Case
    {
        const char* what;
        int code; // expected error; 0: none reported (given up by the writer)
        std::function<void(ReplacingFile&)> act;
    };
    const std::vector<Case> cases{
        {"the disk fills up", EFBIG,
         [](ReplacingFile& file) {
             FileSizeLimit limit(4096);
             EXPECT_FALSE(file.write(kNew));
             EXPECT_FALSE(file.write(kOld)) << "a write after a failed one fails too";
             EXPECT_FALSE(file.commit());
         }},
        {"the folder goes before the rename", ENOENT,
         [&](ReplacingFile& file) {
             ASSERT_TRUE(file.write(kNew));
             // The new file goes; the rename has nothing to rename.
             for (const std::string& name : folder.names()) {
                 if (name != "a.bin") {
                     fs::remove(folder.path / name);
                 }
             }
             EXPECT_FALSE(file.commit());
         }},
        {"the writer gives up", 0,
         [](ReplacingFile& file) {
             ASSERT_TRUE(file.write(kNew));
             file.discard();
             EXPECT_FALSE(file.commit());
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        writeAll(path, kOld);
        {
            ReplacingFile file(path);
            ASSERT_TRUE(file.isOpen()) << file.error().text;
            c.act(file);
            EXPECT_EQ(file.error().code, c.code) << file.error().text;
            if (c.code != 0) {
                EXPECT_NE(file.error().text.find(path.string()), std::string::npos) << file.error().text;
            }
        }
        EXPECT_EQ(readAll(path), kOld);
        EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
    }

    FileSizeLimit limit(4096);
    const lx62::file::WriteError error = replaceFile(path, kNew);
    EXPECT_EQ(error.code, EFBIG);
    EXPECT_EQ(readAll(path), kOld);
    EXPECT_EQ(folder.names(), std::vector<std::string>{"a.bin"});
}

// A writer killed midway (here: a child that kills itself after writing) leaves its new file; the
// next write removes it. Other names, and the new files of processes still alive (this one, its
// parent), stay: they may be written right now.
TEST(ReplacingFile, TheNextWriteRemovesTheLeftoverOfAKilledWriter)
{
    Folder folder(fs::temp_directory_path());
    const fs::path path = folder.path / "song.lx62p";
    writeAll(path, kOld);
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ReplacingFile file(path);
        if (file.write(kNew)) {
            ::raise(SIGKILL);
        }
        ::_exit(1);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the child did not write";
    const std::string dead = ".part-" + std::to_string(child) + "-";
    ASSERT_EQ(folder.names().size(), 2u) << "the killed write left nothing to clean";

    const std::string alive = "song.lx62p.part-" + std::to_string(::getppid()) + "-0";
    const std::string own = "song.lx62p.part-" + std::to_string(::getpid()) + "-7";
    const std::vector<std::string> kept{
        alive, own,
        "other.xml" + dead + "0",         // another file's
        "song.lx62p" + dead + "0.keep",   // not our pattern
        "song.lx62p.part-x-0",
    };
    for (const std::string& name : kept) {
        writeAll(folder.path / name, "someone's");
    }
    EXPECT_FALSE(replaceFile(path, kNew));
    EXPECT_EQ(readAll(path), kNew);
    std::vector<std::string> expected = kept;
    expected.push_back("song.lx62p");
    std::sort(expected.begin(), expected.end());
    EXPECT_EQ(folder.names(), expected);
}

TEST(ReplacingFile, AFolderThatTakesNoNewFileIsReported)
{
    Folder folder(fs::temp_directory_path());
    const lx62::file::WriteError error = replaceFile(folder.path / "missing" / "a.bin", kOld);
    EXPECT_EQ(error.code, ENOENT);
    EXPECT_NE(error.text.find("missing/a.bin"), std::string::npos) << error.text;
}

// A move within a file system renames; across two it copies, and a copy that fails keeps both files.
TEST(ReplacingFile, MoveAcrossFileSystemsCopiesWholeOrNotAtAll)
{
    Folder here(fs::temp_directory_path());
    Folder there("/dev/shm");
    struct stat a{}, b{};
    if (there.path.empty() || ::stat(here.path.c_str(), &a) != 0 || ::stat(there.path.c_str(), &b) != 0 ||
        a.st_dev == b.st_dev) {
        GTEST_SKIP() << "no second file system beside " << here.path;
    }
    const fs::path from = there.path / "download.part";
    const fs::path to = here.path / "download.zip";
    writeAll(to, kOld);
    writeAll(from, kNew);
    {
        FileSizeLimit limit(4096);
        EXPECT_EQ(moveFile(from, to).code, EFBIG);
    }
    EXPECT_EQ(readAll(to), kOld);
    EXPECT_EQ(readAll(from), kNew);
    EXPECT_EQ(here.names(), std::vector<std::string>{"download.zip"});

    EXPECT_FALSE(moveFile(from, to, 0644));
    EXPECT_EQ(readAll(to), kNew);
    EXPECT_EQ(modeOf(to), 0644u);
    EXPECT_FALSE(fs::exists(from));

    writeAll(from, kOld);
    EXPECT_FALSE(moveFile(from, here.path / "second.zip"));
    EXPECT_EQ(readAll(here.path / "second.zip"), kOld);
}
