// panorel-lx62 as built, on a private X server: a person's click on the tool bar's "?" hands the
// operation manual beside the program to the desktop's opener (xdg-open, here a stand-in on PATH
// that notes what it was given), and that manual is there and is a PDF.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"

#include <gtest/gtest.h>

// After GoogleTest: the X headers define names it uses.
#include "testsupport/XTestPerson.h"

#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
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

// Waits for `done` while it polls, at most `timeoutMs`.
template <typename Done> bool waitFor(Done done, int timeoutMs)
{
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!done()) {
        if (std::chrono::steady_clock::now() > deadline) {
            return false;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
}

TEST(ManualButton, AClickOpensTheManualBesideTheProgramWithTheDesktopsOpener)
{
    lx62::xtest::Person person;
    if (!person.ready()) {
        GTEST_SKIP() << "needs an X server with XTest";
    }
    const auto home = lx62::kernel::testing::makeProcessHome(
        "manual", testing::UnitTest::GetInstance()->current_test_info()->name(), {"bin"});
    ASSERT_TRUE(home);
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));

    // The desktop's opener, as Qt finds it without a desktop environment of its own.
    const fs::path opened = home->root / "opened";
    const fs::path opener = home->root / "bin" / "xdg-open";
    std::ofstream(opener) << "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" << opened.string() << ".part'\nmv '"
                          << opened.string() << ".part' '" << opened.string() << "'\n";
    fs::permissions(opener, fs::perms::owner_all);
    ::setenv("PATH", (opener.parent_path().string() + ":" + std::getenv("PATH")).c_str(), 1);
    for (const char* name : {"XDG_CURRENT_DESKTOP", "DESKTOP_SESSION", "KDE_FULL_SESSION", "GNOME_DESKTOP_SESSION_ID"}) {
        ::unsetenv(name);
    }
    ::setenv("QT_QPA_PLATFORM", "xcb", 1);
    // No device answers: the window stays masked, and the manual button is one of those a mask leaves.
    ::setenv("LX62_DEVICE_SOCKET", (home->runtime / "no-device.sock").c_str(), 1);

    ChildProcess program;
    ASSERT_TRUE(program.start(LX62_PANOREL_PROGRAM));
    ::Window main = 0;
    ASSERT_TRUE(waitFor(
        [&] {
            main = person.topLevel("Panorel LX62");
            XWindowAttributes a{};
            return main != 0 && XGetWindowAttributes(person.display(), main, &a) && a.map_state == IsViewable;
        },
        kProgramStartMs))
        << "the main window never showed";

    // A click that comes while the window manager is still busy placing the window may go nowhere:
    // a person clicks again.
    for (int attempt = 0; attempt < 3 && !fs::exists(opened); ++attempt) {
        person.moveTo(main, kManualX, kManualY);
        person.click();
        waitFor([&] { return fs::exists(opened); }, kOpenedMs / 3);
    }
    ASSERT_TRUE(fs::exists(opened)) << "the opener was never called";

    std::string handed = contentOf(opened);
    while (!handed.empty() && handed.back() == '\n') {
        handed.pop_back();
    }
    if (handed.rfind("file://", 0) == 0) {
        handed.erase(0, 7);
    }
    const fs::path manual = fs::path(LX62_PANOREL_PROGRAM).parent_path() / "LX62_OperationManual.pdf";
    EXPECT_EQ(fs::weakly_canonical(handed), fs::weakly_canonical(manual));
    ASSERT_TRUE(fs::is_regular_file(manual)) << manual;
    EXPECT_EQ(contentOf(manual).rfind("%PDF-", 0), 0u) << manual << " is no PDF";

    ::kill(program.pid(), SIGTERM);
    EXPECT_TRUE(program.waitForExit(kOpenedMs).has_value());
    lx62::kernel::testing::removeProcessHome(*home);
}

} // namespace
