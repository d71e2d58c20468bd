// The brand host's setup window on a real X server, with and without a window manager (openbox on
// the same private Xvfb), used through XTest: an open drop-down list takes the window's keys
// (Escape closes it, Up and Down mark a text, Return chooses it, and the device hears the choice),
// and a minimised window takes its list away. The screen's pictures go to <screenshots>/dawhost/.
#include "platform/kernel/tests/ChildProcess.h"
#include "testsupport/TestFolders.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would break the test framework's headers.
#include "standins/dawhost/tests/HostOnDesk.h"
#include "testsupport/ScreenPictures.h"

namespace {

using lx62::dawhost::testing::Desk;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;

constexpr const char* kSetup = "AudioHardwareSetupPanel";
constexpr const char* kSetupTitle = "Korvat LX62 Hardware Setup";
constexpr int kChHpfFreq = 4;
// The settings page's button and its "hpf" list (texts 40 Hz, 60 Hz, 80 Hz, 100 Hz, 120 Hz, ...).
constexpr int kSettingsTab[2] = {316, 16};
constexpr int kHpfField[2] = {40, 72};
// 80 Hz on every input: the list opens with it marked.
constexpr int kHpfAtStart = 2;

class SetupListKeys : public lx62::dawhost::testing::HostOnDeskTest
{
protected:
    SetupListKeys() : HostOnDeskTest("dawhostlistkeys") {}

    void SetUp() override
    {
        HostOnDeskTest::SetUp();
        if (HasFatalFailure() || IsSkipped()) {
            return;
        }
        for (int element = 0; element < 6; ++element) {
            device.mustControl("set " + std::to_string(kChHpfFreq) + " " + std::to_string(element) + " " +
                               std::to_string(kHpfAtStart));
        }
        ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, {"--follow", "--show", "--run-for", "0", "--action-at",
                                                      "0", LX62_EXTENSION_MODULE}));
        ASSERT_TRUE(host.waitForLine(std::string("screen shows ") + kSetup, seen, 20000))
            << joinedLines(seen);
        for (int tries = 0; tries < 1000 && !lx62::xtest::viewable(person.display(), window); ++tries) {
            window = lx62::xtest::namedWindow(person.display(), kSetupTitle);
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        ASSERT_TRUE(lx62::xtest::viewable(person.display(), window)) << "the setup window shows";
        clickAt(kSettingsTab);
    }

    void TearDown() override
    {
        host.kill();
        host.waitForExit(5000);
        HostOnDeskTest::TearDown();
    }

    void clickAt(const int* at)
    {
        person.moveTo(window, at[0], at[1]);
        person.click();
        ASSERT_TRUE(host.waitForLine(std::string("person presses ") + kSetup + " " + std::to_string(at[0]) +
                                         "," + std::to_string(at[1]) + " button 1",
                                     seen, 10000))
            << joinedLines(seen);
    }

    // A key with the pointer on the window; answers whether the open list took it (the host tells
    // every key it hands to a list).
    bool listTakes(KeySym key, const std::string& name)
    {
        person.key(key);
        const std::string line = std::string("person keys ") + kSetup + " " + name;
        while (const std::optional<std::string> next = host.readLine(5000)) {
            seen.push_back(*next);
            if (next->rfind(line, 0) == 0) {
                return *next == line;
            }
        }
        return false;
    }

    std::vector<int> hpfOnEveryInput() const { return onEveryInput(kChHpfFreq); }

    void screenshot(const std::string& name)
    {
        if (const std::optional<lx62::testing::Picture> screen =
                lx62::testing::grabScreen(person.display())) {
            lx62::testing::writePng(*screen,
                                    lx62::testing::screenshotFolder() / "dawhost" /
                                        (name + (GetParam() == Desk::kOpenbox ? "-openbox" : "") + ".png"));
        }
    }

    ChildProcess host;
    std::vector<std::string> seen;
    ::Window window = 0;
};

TEST_P(SetupListKeys, EscapeClosesTheListAndTheArrowsAndReturnChoose)
{
    clickAt(kHpfField);
    screenshot("setup-list-open");
    EXPECT_TRUE(listTakes(XK_Escape, "Escape")) << "Escape closes the open list";
    screenshot("setup-list-closed");
    EXPECT_EQ(std::vector<int>(6, kHpfAtStart), hpfOnEveryInput()) << "nothing is chosen";

    clickAt(kHpfField);
    // From 80 Hz: down twice, up once, down once: 120 Hz.
    for (const auto& [key, name] : {std::pair{XK_Down, "Down"}, std::pair{XK_Down, "Down"},
                                    std::pair{XK_Up, "Up"}, std::pair{XK_Down, "Down"}}) {
        EXPECT_TRUE(listTakes(key, name)) << name << " moves the mark";
    }
    screenshot("setup-list-marked");
    EXPECT_TRUE(listTakes(XK_Return, "Return")) << "Return chooses the marked text";
    const std::vector<int> chosen(6, kHpfAtStart + 2);
    for (int tries = 0; tries < 100 && hpfOnEveryInput() != chosen; ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(chosen, hpfOnEveryInput()) << "the device holds the chosen text's value on every input";
}

TEST_P(SetupListKeys, AMinimisedWindowTakesItsListAway)
{
    clickAt(kHpfField);
    Display* display = person.display();
    // Without a window manager nothing minimises: the window is only hidden.
    if (GetParam() == Desk::kOpenbox) {
        XIconifyWindow(display, window, DefaultScreen(display));
    } else {
        XUnmapWindow(display, window);
    }
    XFlush(display);
    EXPECT_TRUE(
        host.waitForLine(std::string("screen closes the list of ") + kSetup + " with its window", seen, 5000))
        << joinedLines(seen);
    XMapWindow(display, window);
    XFlush(display);
    for (int tries = 0; tries < 250 && !lx62::xtest::viewable(display, window); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    screenshot("setup-restored");
    EXPECT_EQ(std::vector<int>(6, kHpfAtStart), hpfOnEveryInput()) << "nothing is chosen";
}

INSTANTIATE_TEST_SUITE_P(Desks, SetupListKeys, ::testing::Values(Desk::kBare, Desk::kOpenbox),
                         lx62::dawhost::testing::deskName);

} // namespace
