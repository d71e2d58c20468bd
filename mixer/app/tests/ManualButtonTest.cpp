// panorel-lx62 as built, on a private X server: a person's click on the tool bar's "?" hands the
// operation manual beside the program to the desktop's opener (xdg-open, here a stand-in on PATH
// that notes what it was given), and that manual is there and is a PDF; without an opener the
// box says what is needed and where the manual is.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include "testsupport/Eventually.h"

// After GoogleTest: the X headers define names it uses.
#include "testsupport/XTestPerson.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <algorithm>
#include <iterator>
#include <optional>
#include <sstream>
#include <vector>
#include <string>
#include <thread>

namespace {

namespace fs = std::filesystem;
using lx62::kernel::testing::ChildProcess;

constexpr int kProgramStartMs = 60000;
constexpr int kOpenedMs = 20000;
// The manual button's middle in the main window (its top left at (455, 3), 20 x 20).
constexpr int kManualX = 465;
constexpr int kManualY = 13;

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The program as built on a private X server, with the desktop's opener given by the test: a
// stand-in xdg-open, or none at all.
class ManualButton : public testing::Test
{
protected:
    void SetUp() override
    {
        if (!person.ready()) {
            GTEST_SKIP() << "needs an X server with XTest";
        }
        home = lx62::kernel::testing::makeProcessHome(
            "manual", testing::UnitTest::GetInstance()->current_test_info()->name(), {"bin"});
        ASSERT_TRUE(home);
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
        for (const char* name :
             {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
            ::unsetenv(name);
        }
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        // No device answers: the window stays masked, and the manual button is one of those a mask leaves.
        ::setenv("LX62_DEVICE_SOCKET", (home->runtime / "no-device.sock").c_str(), 1);
        originalPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    }

    void TearDown() override
    {
        if (program.pid() > 0) {
            ::kill(program.pid(), SIGTERM);
            EXPECT_TRUE(program.waitForExit(kOpenedMs).has_value());
        }
        ::setenv("PATH", originalPath.c_str(), 1);
        if (home) {
            lx62::kernel::testing::removeProcessHome(*home);
        }
    }

    // Starts the program and clicks "?" until `done`, as a person clicks again when a click made
    // while the window manager was still placing the window went nowhere.
    template <typename Done> void clickManualUntil(Done done)
    {
        ASSERT_TRUE(program.start(LX62_PANOREL_PROGRAM));
        ::Window main = 0;
        ASSERT_TRUE(lx62::testing::eventually(
            [&] {
                main = person.topLevel("Panorel LX62");
                XWindowAttributes a{};
                return main != 0 && XGetWindowAttributes(person.display(), main, &a) &&
                       a.map_state == IsViewable;
            },
            std::chrono::milliseconds(kProgramStartMs)))
            << "the main window never showed";
        static_cast<void>(lx62::testing::askUntil(
            [&] {
                person.moveTo(main, kManualX, kManualY);
                person.click();
            },
            done, std::chrono::milliseconds(kOpenedMs / 3), std::chrono::milliseconds(kProgramStartMs)));
    }

    lx62::xtest::Person person;
    std::optional<lx62::kernel::testing::ProcessHome> home;
    std::string originalPath;
    ChildProcess program;
    const fs::path manual = fs::path(LX62_PANOREL_PROGRAM).parent_path() / "LX62_OperationManual.pdf";
};

TEST_F(ManualButton, AClickOpensTheManualBesideTheProgramWithTheDesktopsOpener)
{
    // The desktop's opener, as Qt finds it without a desktop environment of its own.
    const fs::path opened = home->root / "opened";
    const fs::path opener = home->root / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened.string() << ".part'\nmv '"
                          << opened.string() << ".part' '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    ::setenv("PATH", (opener.parent_path().string() + ":" + originalPath).c_str(), 1);

    clickManualUntil([&] { return fs::exists(opened); });
    ASSERT_TRUE(fs::exists(opened)) << "the opener was never called";

    std::string handed = contentOf(opened);
    while (!handed.empty() && handed.back() == '\n') {
        handed.pop_back();
    }
    if (handed.rfind("file://", 0) == 0) {
        handed.erase(0, 7);
    }
    EXPECT_EQ(fs::weakly_canonical(handed), fs::weakly_canonical(manual));
    ASSERT_TRUE(fs::is_regular_file(manual)) << manual;
    EXPECT_EQ(contentOf(manual).rfind("%PDF-", 0), 0u) << manual << " is no PDF";
}

// Without xdg-open on PATH the box says what is missing and where the manual is, so a person can
// install an opener or open the file in a viewer of their own.
TEST_F(ManualButton, WithoutAnOpenerTheBoxSaysWhatIsNeededAndWhereTheManualIs)
{
    std::string path;
    std::stringstream folders(originalPath);
    for (std::string folder; std::getline(folders, folder, ':');) {
        if (!folder.empty() && !fs::exists(fs::path(folder) / "xdg-open")) {
            path += (path.empty() ? "" : ":") + folder;
        }
    }
    ::setenv("PATH", path.c_str(), 1);
    ::setenv("LX62_TRACE_SHELL", "1", 1);

    std::vector<std::string> seen;
    const std::string said = "box says Opening it needs a PDF viewer and xdg-open, the desktop's opener, which is "
                             "not installed (on Debian: sudo apt-get install xdg-utils evince).  The file is " +
                             fs::weakly_canonical(manual).string();
    bool told = false;
    clickManualUntil([&] {
        if (!told) {
            told = program.waitForLine(said, seen, 50).has_value();
        }
        return told;
    });
    ::unsetenv("LX62_TRACE_SHELL");
    EXPECT_TRUE(told) << "seen: " << testing::PrintToString(seen);
    const std::string box = "box Failed to load \"" + fs::weakly_canonical(manual).string() + "\" document.";
    EXPECT_NE(std::find(seen.begin(), seen.end(), box), seen.end()) << testing::PrintToString(seen);
}

} // namespace
