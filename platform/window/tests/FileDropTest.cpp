#include "platform/window/FileDrop.h"
#include "platform/window/tests/WindowTestSupport.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>

namespace lx62::window::test {
namespace {

namespace fs = std::filesystem;

// Files in a fresh folder whose name needs percent-encoding.
class DroppedFiles : public ::testing::Test
{
protected:
    void SetUp() override
    {
        folder_ = fs::temp_directory_path() / ("lx62 drop " + std::to_string(::getpid()));
        fs::create_directories(folder_ / "sub");
        std::ofstream(folder_ / "a b%.wav") << "x";
        std::ofstream(folder_ / "plain.txt") << "x";
        ::mkfifo((folder_ / "fifo").c_str(), 0600);
    }
    void TearDown() override { fs::remove_all(folder_); }
    std::string path(const char* name) const { return (folder_ / name).string(); }
    // The folder as it appears in a URI.
    std::string uriFolder() const
    {
        std::string out;
        for (const char c : folder_.string()) {
            out += c == ' ' ? std::string("%20") : std::string(1, c);
        }
        return out;
    }

    fs::path folder_;
};

TEST_F(DroppedFiles, AUriListYieldsOnlyRegularLocalFiles)
{
    const std::string f = uriFolder();
    struct Case
    {
        std::string list;
        std::vector<std::string> expected;
    };
    const std::vector<Case> cases = {
        {"file://" + f + "/a%20b%25.wav\r\n", {path("a b%.wav")}},
        {"file://localhost" + f + "/plain.txt\n", {path("plain.txt")}},
        {"FILE:" + f + "/plain.txt", {path("plain.txt")}},
        {"# a comment\r\nfile://" + f + "/plain.txt\r\nhttp://example.org/x\r\n", {path("plain.txt")}},
        {"file://otherhost" + f + "/plain.txt\r\n", {}},
        {"file://" + f + "/plain.txt%00.wav\r\n", {}},
        {"file://" + f + "/plain.tx%2\r\n", {}},
        {"file://" + f + "/plain.txt?x=1\r\n", {}},
        {"file://" + f + "/sub\r\nfile://" + f + "/fifo\r\nfile://" + f + "/missing\r\n", {}},
        {"file://" + f + "/..%2Fnothing\r\nfile://" + f + "/a%20b%25.wav", {path("a b%.wav")}},
        {"", {}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(filesFromUriList(c.list), c.expected) << c.list;
    }
}

TEST_F(DroppedFiles, PathsAreBoundedInNumberAndLength)
{
    std::vector<std::string> many(kMaxDroppedFiles + 10, path("plain.txt"));
    EXPECT_EQ(regularLocalFiles(many).size(), kMaxDroppedFiles);
    EXPECT_TRUE(regularLocalFiles({std::string(kMaxDroppedPath + 1, '/')}).empty());
    EXPECT_TRUE(regularLocalFiles({"plain.txt", path("plain.txt") + "\n"}).empty()) << "relative, control";
    std::string huge;
    for (size_t i = 0; huge.size() <= kMaxUriListBytes; ++i) {
        huge += "file://" + uriFolder() + "/plain.txt\r\n";
    }
    EXPECT_EQ(filesFromUriList(huge).size(), kMaxDroppedFiles);
}

// A target that records what it is told and takes drops in its left half.
class RecordingTarget : public DropTarget
{
public:
    bool dragEnter(const std::vector<std::string>& f, POINT p) override
    {
        calls.push_back("enter " + std::to_string(p.x) + "," + std::to_string(p.y));
        files = f;
        return true;
    }
    bool dragOver(POINT p) override
    {
        calls.push_back("over " + std::to_string(p.x) + "," + std::to_string(p.y));
        return true;
    }
    void dragLeave() override { calls.push_back("leave"); }
    bool drop(POINT p) override
    {
        calls.push_back("drop " + std::to_string(p.x) + "," + std::to_string(p.y));
        return p.x < 100;
    }
    std::vector<std::string> calls;
    std::vector<std::string> files;
};

class DropOnWindows : public DesktopFixture
{
protected:
    void SetUp() override
    {
        DesktopFixture::SetUp();
        top_ = topLevel(100, 100, 200, 100);
        inner_ = child(top_, 20, 10, 50, 40);
        desktop().pump();
        file_ = (fs::temp_directory_path() / ("lx62-drop-" + std::to_string(::getpid()) + ".txt")).string();
        std::ofstream(file_) << "x";
    }
    void TearDown() override
    {
        revokeDropTarget(top_);
        std::remove(file_.c_str());
        DesktopFixture::TearDown();
    }

    HWND top_ = nullptr;
    HWND inner_ = nullptr;
    std::string file_;
    RecordingTarget target_;
};

TEST_F(DropOnWindows, ADropGoesToTheNearestTargetInItsClientCoordinates)
{
    EXPECT_FALSE(dropFilesAt(125, 115, {file_})) << "no target yet";
    ASSERT_TRUE(registerDropTarget(top_, &target_));
    // Over the child: its parent's target takes it, in the parent's coordinates.
    EXPECT_TRUE(dropFilesAt(125, 115, {file_}));
    EXPECT_EQ(target_.calls, (std::vector<std::string>{"enter 25,15", "drop 25,15"}));
    EXPECT_EQ(target_.files, std::vector<std::string>{file_});
    target_.calls.clear();
    EXPECT_FALSE(dropFilesAt(250, 150, {file_})) << "the target refuses its right half";
    target_.calls.clear();
    EXPECT_FALSE(dropFilesAt(125, 115, {"/nonexistent/file", "relative"})) << "nothing passes the checks";
    EXPECT_TRUE(target_.calls.empty()) << "the target never hears of it";
    EXPECT_FALSE(dropFilesAt(5, 5, {file_})) << "no window there";
}

TEST_F(DropOnWindows, ADragLeavesTheTargetItMovesOffAndADestroyedWindowTakesNoMore)
{
    ASSERT_TRUE(registerDropTarget(top_, &target_));
    DesktopDrag drag;
    drag.begin({file_});
    EXPECT_TRUE(drag.moveTo(110, 110));
    EXPECT_TRUE(drag.moveTo(120, 110));
    EXPECT_FALSE(drag.moveTo(5, 5));
    EXPECT_EQ(target_.calls, (std::vector<std::string>{"enter 10,10", "over 20,10", "leave"}));
    drag.leave();
    DestroyWindow(top_);
    EXPECT_EQ(dropTargetOf(top_), nullptr);
    EXPECT_FALSE(dropFilesAt(125, 115, {file_}));
}

} // namespace
} // namespace lx62::window::test
