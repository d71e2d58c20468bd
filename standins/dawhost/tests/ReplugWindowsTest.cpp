// The brand host's windows on a real X server, with and without a window manager (openbox on the
// same private Xvfb), as a person sees them around an unplug and plug of the device: the setup
// window's shown tab stays lit when clicked again; the setup window, the reverb editor and an
// insert's editor that the person moved, stacked and (under openbox) minimised come back where they
// were, in their order in the stack and minimised if they were; a message box the host shows stays
// in front of them.
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "standins/dawhost/tests/ProjectFiles.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would break the test framework's headers.
#include "standins/dawhost/tests/HostOnDesk.h"

namespace {

using lx62::dawhost::testing::Desk;
using lx62::dawhost::testing::DrivenHost;
using lx62::dawhost::testing::kDeviceRemoved;
using lx62::dawhost::testing::kPaneMade;

constexpr const char* kSetup = "AudioHardwareSetupPanel";
constexpr const char* kSetupTitle = "Korvat LX62 Hardware Setup";
constexpr const char* kReverbTitle = "Korvat LX62 Sonaris";
constexpr const char* kInsertTitle = "Korvat LX62 Channel Strip 1";
constexpr const char* kBoxTitle = "Tavorin";
// The settings page's tab.
constexpr int kSettingsTab[2] = {316, 16};

std::string opened(const char* templateName, const char* title)
{
    return std::string("window ") + templateName + " title \"" + title + "\"";
}

// Where a person sees a window: its frame's place, its rank in the stack, minimised or not.
struct Seen
{
    int x = 0;
    int y = 0;
    long rank = -1;
    bool minimised = false;
};

class ReplugWindows : public lx62::dawhost::testing::HostOnDeskTest
{
protected:
    ReplugWindows() : HostOnDeskTest("dawhostreplugwindows") {}

    void TearDown() override
    {
        host.process().kill();
        host.process().waitForExit(5000);
        HostOnDeskTest::TearDown();
    }

    // The window of that title once it is shown (or minimised, when that is allowed); 0 after 10 s.
    ::Window shown(const char* title, bool minimisedToo = false)
    {
        Display* display = person.display();
        for (int tries = 0; tries < 500; ++tries) {
            const ::Window window = lx62::xtest::namedWindow(display, title);
            if (lx62::xtest::viewable(display, window) ||
                (minimisedToo && window && lx62::xtest::minimised(display, window))) {
                return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    Seen seen(::Window window)
    {
        Display* display = person.display();
        Seen where;
        const ::Window frame = lx62::xtest::topLevelOf(display, window);
        ::Window root = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        XGetGeometry(display, frame, &root, &where.x, &where.y, &w, &h, &border, &depth);
        const std::vector<::Window> stack = lx62::xtest::stackedTopLevels(display);
        const auto at = std::find(stack.begin(), stack.end(), frame);
        where.rank = at == stack.end() ? -1 : long(at - stack.begin());
        where.minimised = lx62::xtest::minimised(display, window);
        return where;
    }

    // The windows by title, their ranks made relative: 0 the lowest of them.
    std::map<std::string, Seen> seenAll(const std::vector<const char*>& titles, bool minimisedToo)
    {
        std::map<std::string, Seen> all;
        for (const char* title : titles) {
            all[title] = seen(shown(title, minimisedToo));
        }
        std::vector<long> ranks;
        for (const auto& [title, where] : all) {
            ranks.push_back(where.rank);
        }
        std::sort(ranks.begin(), ranks.end());
        for (auto& [title, where] : all) {
            where.rank = long(std::find(ranks.begin(), ranks.end(), where.rank) - ranks.begin());
        }
        return all;
    }

    void clickSettingsTab(::Window setup)
    {
        const size_t before = host.count(std::string("person presses ") + kSetup + " 316,16 button 1");
        person.moveTo(setup, kSettingsTab[0], kSettingsTab[1]);
        person.click();
        ASSERT_TRUE(host.waitFor(std::string("person presses ") + kSetup + " 316,16 button 1", before + 1))
            << host.log();
    }

    void settle() { std::this_thread::sleep_for(std::chrono::milliseconds(300)); }

    // Until `done`, read again every 50 ms; false after 20 s.
    static bool waitUntil(const std::function<bool()>& done)
    {
        for (int tries = 0; tries < 400; ++tries) {
            if (done()) {
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return done();
    }

    DrivenHost host;
};

TEST_P(ReplugWindows, TheShownTabStaysLitAndWindowsComeBackWhereTheyWereBehindTheMessageBox)
{
    const bool openbox = underOpenbox();
    Display* display = person.display();
    const std::optional<lx62::kernel::testing::ProcessHome> home =
        lx62::kernel::testing::makeProcessHome("replugwindows", openbox ? "openbox" : "bare");
    ASSERT_TRUE(home);
    const std::string damaged = (home->root / "damaged.lx62p").string();
    lx62::dawhost::testing::writeProjectWithScene(damaged, "damaged", std::vector<uint8_t>(3000, 0x5A));
    const lx62::dawhost::testing::InitialSceneMark mark(device);
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                           {"--follow", "--show", "--run-for", "0", "--steps-from-input", "--effect-module",
                            LX62_TEST_LINK_EDITOR_BUNDLE, "--effect-module", LX62_ROOM_BUNDLE, "--channel",
                            "LX62 Input 1", LX62_EXTENSION_MODULE}));
    ASSERT_TRUE(host.waitFor(kPaneMade) && mark.waitUntilArrived()) << host.log();
    // The room reverb, whose plug-in the host offers.
    device.mustControl("set 65 0 1");

    // The settings tab clicked while its page is shown stays lit.
    ASSERT_TRUE(host.stepUntil({"--action-at", "0"}, opened(kSetup, kSetupTitle))) << host.log();
    const ::Window setup = shown(kSetupTitle);
    ASSERT_NE(setup, 0u);
    clickSettingsTab(setup);
    ASSERT_TRUE(host.showsValue(kSetup, "pageSelect2", 1)) << host.log();
    clickSettingsTab(setup);
    settle();
    EXPECT_TRUE(host.showsValue(kSetup, "pageSelect2", 1, 1000)) << "the shown tab stays lit\n" << host.log();
    EXPECT_TRUE(host.showsValue(kSetup, "pageSelect", 2, 1000)) << host.log();

    // A message box (a project whose stored scene the device does not take), then the windows.
    ASSERT_TRUE(host.step({"--project-load-at", "0", damaged}));
    // The project's windows (none) replace the open ones.
    ASSERT_TRUE(host.waitFor("person warned:") && host.waitFor(std::string("window ") + kSetup + " closed"))
        << host.log();
    ASSERT_NE(shown(kBoxTitle), 0u) << host.log();
    host.step({"--set-at", "0", "Audio 1", "insertMode", "1"});
    ASSERT_TRUE(device.waitForValue(6, 0, 1)) << host.log();
    ASSERT_TRUE(host.stepUntil({"--action-at", "0"}, opened(kSetup, kSetupTitle)) &&
                host.stepUntil({"--set-at", "0", "Audio 1", "editReverb", "1"},
                               opened("ZelvaneVstEditor55", kReverbTitle)) &&
                host.stepUntil({"--set-at", "0", "Audio 1", "editInsert", "1"},
                               opened("ZelvaneVstEditor55", kInsertTitle)))
        << host.log();
    const ::Window setupWindow = shown(kSetupTitle);
    const ::Window reverb = shown(kReverbTitle);
    const ::Window insert = shown(kInsertTitle);
    ASSERT_TRUE(setupWindow && reverb && insert) << host.log();
    ASSERT_TRUE(waitUntilEditorAttached(reverb) && waitUntilEditorAttached(insert)) << host.log();

    // The person's arrangement: the setup window moved, the reverb editor in front, the insert's
    // editor minimised (only a window manager minimises).
    const Seen setupAt = seen(setupWindow);
    XMoveWindow(display, setupWindow, 300, 200);
    if (openbox) {
        lx62::xtest::askToActivate(display, reverb);
        XIconifyWindow(display, insert, DefaultScreen(display));
    } else {
        XRaiseWindow(display, reverb);
    }
    XFlush(display);
    const std::vector<const char*> titles = {kSetupTitle, kReverbTitle, kInsertTitle};
    std::map<std::string, Seen> before;
    // A window manager takes the person's moves in its own time.
    const bool arranged = waitUntil([&] {
        before = seenAll(titles, true);
        const Seen& setupNow = before.at(kSetupTitle);
        const long reverbRank = before.at(kReverbTitle).rank;
        const bool reverbInFront = reverbRank > before.at(kSetupTitle).rank &&
                                   (openbox || reverbRank > before.at(kInsertTitle).rank);
        // openbox minimises with an animation of the frame, and hides the frame once it is over.
        XWindowAttributes insertFrame{};
        XGetWindowAttributes(display, lx62::xtest::topLevelOf(display, insert), &insertFrame);
        const bool insertHidden = insertFrame.map_state == IsUnmapped;
        return (setupNow.x != setupAt.x || setupNow.y != setupAt.y) && reverbInFront &&
               before.at(kInsertTitle).minimised == openbox && insertHidden == openbox;
    });
    ASSERT_TRUE(arranged) << "the person's arrangement shows";

    const size_t count = host.count(opened("ZelvaneVstEditor55", kInsertTitle));
    const size_t editorScreens = host.count("screen shows ZelvaneVstEditor55");
    device.mustControl("unplug");
    ASSERT_TRUE(host.waitFor(kDeviceRemoved)) << host.log();
    device.mustControl("plug");
    ASSERT_TRUE(host.waitFor(opened("ZelvaneVstEditor55", kInsertTitle), count + 1) &&
                host.waitFor("screen shows ZelvaneVstEditor55", editorScreens + 2))
        << host.log();
    ASSERT_NE(shown(kSetupTitle), 0u);
    ASSERT_NE(shown(kReverbTitle), 0u);
    ASSERT_NE(shown(kInsertTitle, true), 0u);
    // The host stacks the windows that came back once they all show: what a person sees is read
    // once it stands as before, or when it has had ample time to.
    std::map<std::string, Seen> after;
    const auto boxInFront = [&] {
        const long boxRank = seen(shown(kBoxTitle)).rank;
        return std::all_of(titles.begin(), titles.end(), [&](const char* title) {
            return boxRank > seen(lx62::xtest::namedWindow(display, title)).rank;
        });
    };
    waitUntil([&] {
        after = seenAll(titles, true);
        return std::all_of(titles.begin(), titles.end(),
                           [&](const char* title) {
                               const Seen& was = before.at(title);
                               const Seen& is = after.at(title);
                               return was.x == is.x && was.y == is.y && was.rank == is.rank &&
                                      was.minimised == is.minimised;
                           }) &&
               boxInFront();
    });
    for (const char* title : titles) {
        EXPECT_EQ(before.at(title).x, after.at(title).x) << title;
        EXPECT_EQ(before.at(title).y, after.at(title).y) << title;
        EXPECT_EQ(before.at(title).rank, after.at(title).rank) << title << ": its place in the stack";
        EXPECT_EQ(before.at(title).minimised, after.at(title).minimised) << title;
    }
    const long boxRank = seen(shown(kBoxTitle)).rank;
    for (const char* title : titles) {
        EXPECT_GT(boxRank, seen(lx62::xtest::namedWindow(display, title)).rank)
            << "the message box stands in front of " << title;
    }
    EXPECT_EQ(1u, host.count("person warned:"));
    if (HasFailure()) {
        ADD_FAILURE() << "the host's log:\n" << host.log();
    }
    lx62::kernel::testing::removeProcessHome(*home);
}

INSTANTIATE_TEST_SUITE_P(Desks, ReplugWindows, ::testing::Values(Desk::kBare, Desk::kOpenbox),
                         lx62::dawhost::testing::deskName);

} // namespace
