// lx62-dawhost showing a plug-in editor inside the extension's drawn effect-editor window, on the
// emulated device: an input pane inserts the channel strip (here the device-linked test plug-in
// registered in its place), its edit button opens the insert's editor, the host attaches the
// plug-in's "editor" view below the window's header at the size the editor asks, and the person's
// typed value and drag of a dial reach the plug-in's controller (the dial shows it) and the device.
// Closing the window removes the view. Headless, and in a real window under xvfb-run.
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/dawhost/tests/HostOnDevice.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "testsupport/TestFolders.h"

// Last: they bring Xlib, whose macros (None, Status, ...) would break the test framework's headers.
#include "testsupport/ScreenPictures.h"
#include "testsupport/XTestPerson.h"

namespace {

using lx62::dawhost::testing::HostOnDeviceTest;
using lx62::kernel::testing::ChildProcess;
using lx62::kernel::testing::joinedLines;
using lx62::testing::grabScreen;
using lx62::testing::Picture;
using lx62::testing::readPng;
using lx62::testing::writePng;

// The host's version (7.0.3) picks this template: a 560 x 26 header, the editor below it.
constexpr const char* kWindow = "ZelvaneVstEditor55";
constexpr int kEditorTop = 26;
// The test editor: 300 x 120, the gain dial at (20, 20)-(100, 100) on a 61-frame strip, the badge
// at (220, 20)-(280, 100).
constexpr int kEditorWidth = 300;
constexpr int kEditorHeight = 120;
constexpr int kDial[4] = {20, 20, 80, 80};
constexpr int kValueBox[2] = {250, 110};
constexpr int kFrames = 61;
// The gain's device parameter (ChSendMixBus1Level) at the first channel-strip unit.
constexpr const char* kGainOnDevice = "get 12 0";
constexpr int kStepMs = 20000;

const std::filesystem::path kArt = LX62_TEST_EDITOR_ART_DIR;

// The frame of the knob strip the dial shows (compared where the strip is opaque), -1 for none.
int dialFrame(const Picture& window, int left, int top)
{
    const std::optional<Picture> strip = readPng(kArt / "knob.png");
    if (!strip) {
        return -1;
    }
    for (int frame = 0; frame < kFrames; ++frame) {
        bool same = true;
        for (int y = 0; y < kDial[3] && same; ++y) {
            for (int x = 0; x < kDial[2] && same; ++x) {
                const uint32_t art = strip->argb(x, frame * kDial[3] + y);
                same = art >> 24 != 0xFF ||
                       window.at(left + kDial[0] + x, top + kDial[1] + y) == (art & 0xFFFFFFu);
            }
        }
        if (same) {
            return frame;
        }
    }
    return -1;
}

// The host's run (`runForMs` long; 0: until it is stopped) that inserts the plug-in of `bundle` at
// input 1's pane and opens its editor at 3000 ms.
std::vector<std::string> insertAndEdit(const char* bundle, int runForMs)
{
    return {"--follow",
            "--effect-module",
            bundle,
            "--channel",
            "LX62 Input 1",
            "--run-for",
            std::to_string(runForMs),
            "--set-at",
            "2500",
            "Audio 1",
            "insertMode",
            "1",
            "--set-at",
            "3000",
            "Audio 1",
            "editInsert",
            "1"};
}

class EditorWindowProgramTest : public HostOnDeviceTest
{
protected:
    EditorWindowProgramTest() : HostOnDeviceTest("editorwindow") {}

    void SetUp() override
    {
        HostOnDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        device.mustControl("set 12 0 0");
    }

    // Input 1's pane inserts the channel strip and opens its editor; the person types 5.5 into
    // the gain's value box, then drags the gain dial from its left up to its top; the window is
    // drawn into `folder`, then closed.
    std::vector<std::string> arguments(const std::filesystem::path& folder, bool show) const
    {
        const int x = kDial[0] + 5;
        const int y = kEditorTop + kDial[1] + kDial[3] / 2;
        const int topX = kDial[0] + kDial[2] / 2;
        const int topY = kEditorTop + kDial[1] + 2;
        std::vector<std::string> args = insertAndEdit(LX62_TEST_LINK_EDITOR_BUNDLE, 7500);
        args.insert(args.end(),
                    {"--enter-at", "3000", kWindow, std::to_string(kValueBox[0]),
                     std::to_string(kEditorTop + kValueBox[1]), "5.5", "--drag-at", "4500", kWindow,
                     std::to_string(x), std::to_string(y), std::to_string(topX), std::to_string(topY),
                     "--png-at", "4500", folder.string(), "--close-at", "6000", kWindow});
        if (show) {
            args.push_back("--show");
        }
        args.push_back(LX62_EXTENSION_MODULE);
        return args;
    }

    // Whether the run printed `wanted` (`lines`: what it printed so far), waiting for it.
    static bool saw(ChildProcess& host, std::vector<std::string>& lines, const std::string& wanted)
    {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end() ||
               host.waitForLine(wanted, lines, kStepMs);
    }

    // The view attached at the header's foot, and the typed value on the device before the drag:
    // 5.5 dB, as the field shows the gain, is the device's step 125.
    void expectTypedValue(ChildProcess& host, std::vector<std::string>& lines)
    {
        const std::string attached = std::string("view editor of ") + kWindow + " attached at 0," +
                                     std::to_string(kEditorTop) + " (" + std::to_string(kEditorWidth) +
                                     " x " + std::to_string(kEditorHeight) + ")";
        ASSERT_TRUE(saw(host, lines, attached)) << joinedLines(lines);
        ASSERT_TRUE(saw(host, lines,
                        std::string("typed \"5.5\" into the editor of ") + kWindow + " " +
                            std::to_string(kValueBox[0]) + "," + std::to_string(kEditorTop + kValueBox[1])))
            << joinedLines(lines);
        EXPECT_TRUE(deviceGainBecomes([](int value) { return value == 125; }))
            << device.mustControl(kGainOnDevice);
    }

    // Then the drag in the editor, the device's gain moved, the window's picture, and the view
    // removed with the window.
    void expectDragAndPicture(ChildProcess& host, const std::filesystem::path& folder,
                              std::vector<std::string>& lines)
    {
        const auto saw = [&](const std::string& wanted) {
            return EditorWindowProgramTest::saw(host, lines, wanted);
        };
        ASSERT_TRUE(saw(std::string("png ") + (folder / kWindow).string() + ".png")) << joinedLines(lines);
        EXPECT_NE(std::find_if(lines.begin(), lines.end(),
                               [](const std::string& line) {
                                   return line.starts_with(std::string("drag ") + kWindow) &&
                                          line.ends_with("(editor)");
                               }),
                  lines.end())
            << joinedLines(lines);
        EXPECT_TRUE(saw(std::string("view presets of ") + kWindow + " drawn by the host at 0,0"))
            << joinedLines(lines);
        ASSERT_TRUE(saw(std::string("window ") + kWindow + " closed")) << joinedLines(lines);
        EXPECT_TRUE(saw(std::string("view editor of ") + kWindow + " removed"));
        EXPECT_NE(std::stoi(device.mustControl(kGainOnDevice)), 125) << "the dragged gain reached the device";

        const std::optional<Picture> window = readPng(folder / (std::string(kWindow) + ".png"));
        ASSERT_TRUE(window);
        EXPECT_EQ(560, window->width) << "the header's width";
        EXPECT_EQ(kEditorTop + kEditorHeight, window->height) << "grown to hold the editor";
        const std::optional<Picture> back = readPng(kArt / "back.png");
        const std::optional<Picture> badge = readPng(kArt / "badge.png");
        ASSERT_TRUE(back && badge);
        EXPECT_EQ(back->at(5, 0), window->at(5, kEditorTop)) << "the editor starts below the header";
        EXPECT_NE(back->at(5, 0), window->at(5, kEditorTop - 1)) << "the header is the window's";
        // The header holds the host's preset browser: its caption and field break the plain rows.
        std::set<uint32_t> headerRow;
        for (int x = 0; x < window->width; ++x) {
            headerRow.insert(window->at(x, kEditorTop / 2));
        }
        EXPECT_GT(headerRow.size(), 8u) << "the preset strip is drawn in the header";
        EXPECT_EQ(badge->at(30, 40), window->at(250, kEditorTop + 60));
        const int frame = dialFrame(*window, 0, kEditorTop);
        EXPECT_GT(frame, kFrames / 4) << "the dial shows the dragged gain";
    }

    // Whether the device's gain passes `check` within a few seconds (the server sends on its own
    // thread).
    bool deviceGainBecomes(const std::function<bool(int)>& check) const
    {
        return deviceValueBecomes(kGainOnDevice, check);
    }
    bool deviceValueBecomes(const char* query, const std::function<bool(int)>& check) const
    {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(5);
        while (!check(std::stoi(device.mustControl(query)))) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }
};

TEST_F(EditorWindowProgramTest, TheInsertsEditorIsShownInTheDrawnWindowAndItsDialReachesTheDevice)
{
    const std::filesystem::path folder = lx62::testing::screenshotFolder() / "dawhost" / "editor";
    std::filesystem::remove_all(folder);
    ChildProcess host;
    ASSERT_TRUE(host.start("/usr/bin/env", [&] {
        std::vector<std::string> args = {"-u", "DISPLAY", LX62_DAWHOST_PROGRAM};
        const std::vector<std::string> rest = arguments(folder, false);
        args.insert(args.end(), rest.begin(), rest.end());
        return args;
    }()));
    std::vector<std::string> lines;
    expectTypedValue(host, lines);
    expectDragAndPicture(host, folder, lines);
    EXPECT_EQ(0, host.waitForExit(kStepMs).value_or(-1));
}

TEST_F(EditorWindowProgramTest, InARealWindowTheEditorIsShownInsideTheHostsWindow)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    const std::filesystem::path folder = lx62::testing::screenshotFolder() / "dawhost" / "editor-x11";
    std::filesystem::remove_all(folder);
    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, arguments(folder, true)));
    std::vector<std::string> lines;
    expectTypedValue(host, lines);
    ASSERT_TRUE(host.waitForLine(std::string("png ") + (folder / kWindow).string() + ".png", lines, kStepMs))
        << joinedLines(lines);
    // What the display shows meanwhile: the window (the only host window, where the host placed it,
    // without a window manager) with the editor inside.
    int windowX = 0;
    int windowY = 0;
    {
        ::Window root = 0, parent = 0, child = 0;
        ::Window* children = nullptr;
        unsigned int count = 0;
        XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count);
        for (unsigned int i = 0; i < count; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name &&
                std::string(name).starts_with("Korvat LX62")) {
                XTranslateCoordinates(display, children[i], root, 0, 0, &windowX, &windowY, &child);
            }
            if (name) {
                XFree(name);
            }
        }
        if (children) {
            XFree(children);
        }
    }
    const std::optional<Picture> screen = grabScreen(display);
    ASSERT_TRUE(screen);
    writePng(*screen, lx62::testing::screenshotFolder() / "dawhost" / "editor-x11-display.png");
    const std::optional<Picture> badge = readPng(kArt / "badge.png");
    ASSERT_TRUE(badge);
    EXPECT_EQ(badge->at(30, 40), screen->at(windowX + 250, windowY + kEditorTop + 60))
        << "the editor at the window's place";
    XCloseDisplay(display);
    expectDragAndPicture(host, folder, lines);
    EXPECT_EQ(0, host.waitForExit(kStepMs).value_or(-1));
}

// A person at the display (XTest: the real pointer moved into the editor, the keyboard): the
// first double-click on the value box of the freshly shown editor opens its field, the typed
// value reaches the device, and the keyboard then still reaches the editor (Up steps the gain).
TEST_F(EditorWindowProgramTest, InARealWindowAPersonTypesAValueAndKeepsTheKeyboard)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    lx62::xtest::Person person;
    ASSERT_TRUE(person.ready()) << "the X server has no XTest";
    std::vector<std::string> args = insertAndEdit(LX62_TEST_LINK_EDITOR_BUNDLE, 0);
    args.insert(args.end(), {"--show", LX62_EXTENSION_MODULE});
    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, args));
    std::vector<std::string> lines;
    ASSERT_TRUE(saw(host, lines,
                    std::string("view editor of ") + kWindow + " attached at 0," +
                        std::to_string(kEditorTop) + " (" + std::to_string(kEditorWidth) + " x " +
                        std::to_string(kEditorHeight) + ")"))
        << joinedLines(lines);
    ::Window window = 0;
    const auto pause = [] { std::this_thread::sleep_for(std::chrono::milliseconds(20)); };
    // The host is another process, on a machine that may be busy.
    constexpr double kPatience = 10.0;
    ASSERT_TRUE(lx62::xtest::waitFor(
        [&] { return (window = person.topLevelOfSize(560, kEditorTop + kEditorHeight)) != 0; }, pause,
        kPatience));
    const ::Window before = person.focus();
    person.moveTo(window, kValueBox[0], kEditorTop + kValueBox[1]);
    person.doubleClick();
    ASSERT_TRUE(lx62::xtest::waitFor([&] { return person.focus() != before; }, pause, kPatience))
        << "the first double-click opens the field, which takes the keyboard";
    // 5.5 dB, in the unit the field shows: the device's step 125.
    person.type("5.5");
    person.key(XK_Return);
    EXPECT_TRUE(deviceGainBecomes([](int value) { return value == 125; })) << device.mustControl(kGainOnDevice);
    ASSERT_TRUE(lx62::xtest::waitFor([&] { return person.focus() == before; }, pause, kPatience))
        << "the keyboard goes back where it was";
    person.key(XK_Up);
    EXPECT_TRUE(deviceGainBecomes([](int value) { return value > 125; }))
        << "Up reached the editor: " << device.mustControl(kGainOnDevice);
    host.kill();
}

// The mono channel strip's own editor in the same window (its module offered in the place of the
// test plug-in): the view attaches at the editor's 560 x 315; a knob turned on the device's panel
// moves in the editor (the device's change reaches it through the controller's timer); the person's
// typed Attack and drag of the Attack knob reach the device; the window shows the strip's panel
// (under X also on the display). Each step is given on the host's standard input once the one
// before has shown its effect, so a loaded machine only makes the run longer.
TEST_F(EditorWindowProgramTest, TheChannelStripsEditorIsShownInTheDrawnWindowAndFollowsTheDevice)
{
    const bool onDisplay = std::getenv("DISPLAY") != nullptr;
    const std::filesystem::path shots = lx62::testing::screenshotFolder() / "dawhost";
    const std::filesystem::path folder = shots / (onDisplay ? "chstrip-x11" : "chstrip");
    std::filesystem::remove_all(folder);
    // Attack (device parameter 45) of the first unit; its knob and field in the window.
    constexpr const char* kAttackOnDevice = "get 45 0";
    constexpr int kAttackKnob[2] = {89, kEditorTop + 71};
    constexpr int kAttackArea[4] = {83, kEditorTop + 65, 135, kEditorTop + 78};
    // The section's title row beside the knob, which the open guide covers and nothing else changes.
    constexpr int kGuideCovers[4] = {60, kEditorTop + 42, 120, kEditorTop + 56};
    device.mustControl("set 45 0 184");
    const std::string x = std::to_string(kAttackKnob[0]);
    const std::string y = std::to_string(kAttackKnob[1]);
    const std::string above = std::to_string(kAttackKnob[1] - 40);
    // 10 ms typed into the Attack field: the device's nearest step, 214.
    const std::string field[2] = {"120", std::to_string(kEditorTop + 71)};
    // Runs until told to stop.
    std::vector<std::string> args = insertAndEdit(LX62_CHSTRIP_M_BUNDLE, 0);
    args.push_back("--steps-from-input");
    if (onDisplay) {
        args.push_back("--show");
    }
    args.push_back(LX62_EXTENSION_MODULE);
    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, args));
    std::vector<std::string> lines;
    // One step now, and what the host prints when it has taken it.
    const auto step = [&](std::vector<std::string> words, const std::string& done) {
        std::string line;
        for (const std::string& word : words) {
            line += (line.empty() ? "" : "\t") + word;
        }
        return host.send(line) && host.waitForLine(done, lines, kStepMs);
    };
    const std::string name = std::string(kWindow) + ".png";
    const auto picture = [&](const std::filesystem::path& into) -> std::optional<Picture> {
        if (!step({"--png-at", "0", into.string()}, "png " + (into / name).string())) {
            return std::nullopt;
        }
        return readPng(into / name);
    };
    const auto attackArea = [&](const Picture& shown) {
        std::vector<uint32_t> area;
        for (int py = kAttackArea[1]; py < kAttackArea[3]; ++py) {
            for (int px = kAttackArea[0]; px < kAttackArea[2]; ++px) {
                area.push_back(shown.at(px, py));
            }
        }
        return area;
    };
    ASSERT_TRUE(saw(host, lines,
                    std::string("view editor of ") + kWindow + " attached at 0," +
                        std::to_string(kEditorTop) + " (560 x 315)"))
        << joinedLines(lines);
    // The panel's frame and the space under the title: the strip's own background once it is drawn.
    const std::optional<Picture> back =
        readPng(std::filesystem::path(LX62_CHSTRIP_ART_DIR) / "MONO_vlcs_bak.png");
    ASSERT_TRUE(back);
    const auto drawn = [&](const Picture& shown) {
        for (const auto& [px, py] : {std::pair{3, 150}, std::pair{150, 300}, std::pair{556, 40}}) {
            if (back->at(px, py) != shown.at(px, kEditorTop + py)) {
                return false;
            }
        }
        return true;
    };
    // On a busy X server the window may be pictured before the editor first painted into it.
    std::optional<Picture> before;
    const auto paintGiveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    do {
        before = picture(folder / "before");
        ASSERT_TRUE(before) << joinedLines(lines);
    } while (!drawn(*before) && std::chrono::steady_clock::now() < paintGiveUp);
    ASSERT_TRUE(drawn(*before)) << "the editor painted into the window";

    // The panel's Attack turned while the editor is shown: the editor follows within a few seconds.
    device.mustControl("set 45 0 260");
    bool followed = false;
    for (int attempt = 0; attempt < 50 && !followed; ++attempt) {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const std::optional<Picture> panel = picture(folder / "panel");
        ASSERT_TRUE(panel) << joinedLines(lines);
        followed = attackArea(*before) != attackArea(*panel);
    }
    EXPECT_TRUE(followed) << "the panel's Attack shows in the editor\n" << joinedLines(lines);

    ASSERT_TRUE(step({"--enter-at", "0", kWindow, field[0], field[1], "10"},
                     std::string("typed \"10\" into the editor of ") + kWindow + " " + field[0] + "," +
                         field[1]))
        << joinedLines(lines);
    EXPECT_TRUE(deviceValueBecomes(kAttackOnDevice, [](int value) { return value == 214; }))
        << "the typed Attack reached the device: " << device.mustControl(kAttackOnDevice);
    ASSERT_TRUE(step({"--drag-at", "0", kWindow, x, y, x, above},
                     std::string("drag ") + kWindow + " " + x + "," + y + " to " + x + "," + above + " (editor)"))
        << joinedLines(lines);
    EXPECT_TRUE(deviceValueBecomes(kAttackOnDevice, [](int value) { return value != 214; }))
        << "the dragged Attack reached the device: " << device.mustControl(kAttackOnDevice);
    // The knob's magnified guide, open while the drag ran, shrinks back on the editor's idle times
    // after the release; the window is pictured once the title it covered shows as before.
    const auto underTheGuide = [&](const Picture& shown) {
        std::vector<uint32_t> area;
        for (int py = kGuideCovers[1]; py < kGuideCovers[3]; ++py) {
            for (int px = kGuideCovers[0]; px < kGuideCovers[2]; ++px) {
                area.push_back(shown.at(px, py));
            }
        }
        return area;
    };
    std::optional<Picture> window;
    const auto guideGiveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
    do {
        window = picture(folder);
        ASSERT_TRUE(window) << joinedLines(lines);
    } while (underTheGuide(*window) != underTheGuide(*before) && std::chrono::steady_clock::now() < guideGiveUp);
    EXPECT_EQ(underTheGuide(*window), underTheGuide(*before)) << "the Attack knob's guide closed after the drag";
    if (onDisplay) {
        Display* display = XOpenDisplay(nullptr);
        ASSERT_NE(nullptr, display);
        const std::optional<Picture> screen = grabScreen(display);
        XCloseDisplay(display);
        ASSERT_TRUE(screen);
        writePng(*screen, shots / "chstrip-x11-display.png");
    }
    ASSERT_TRUE(step({"--close-at", "0", kWindow}, std::string("window ") + kWindow + " closed"))
        << joinedLines(lines);
    ::kill(host.pid(), SIGTERM);
    EXPECT_EQ(0, host.waitForExit(kStepMs).value_or(-1));

    ASSERT_TRUE(window);
    EXPECT_EQ(560, window->width);
    EXPECT_EQ(kEditorTop + 315, window->height) << "grown to hold the editor";
    EXPECT_TRUE(drawn(*window)) << "the strip's own background in the panel's frame";
}

// A change on the device's panel reaches the channel strip shown in the window as a gesture of
// the plug-in's own; the host closes the plug-in (it ends) right after the change was performed,
// with the editor open or closed first: every gesture the host heard begin ends.
TEST_F(EditorWindowProgramTest, AGestureTheDeviceOpenedEndsWhenThePlugInCloses)
{
    for (const bool editorClosedFirst : {false, true}) {
        SCOPED_TRACE(editorClosedFirst ? "the editor closed first" : "the editor open");
        device.mustControl("set 45 0 184");
        std::vector<std::string> args = insertAndEdit(LX62_CHSTRIP_M_BUNDLE, 0);
        args.push_back("--steps-from-input");
        args.push_back(LX62_EXTENSION_MODULE);
        ChildProcess host;
        ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, args));
        std::vector<std::string> lines;
        ASSERT_TRUE(saw(host, lines,
                        std::string("view editor of ") + kWindow + " attached at 0," +
                            std::to_string(kEditorTop) + " (560 x 315)"))
            << joinedLines(lines);
        // Attack, parameter 1 of the strip.
        device.mustControl("set 45 0 150");
        bool performed = false;
        while (!performed) {
            const std::optional<std::string> line = host.readLine(kStepMs);
            ASSERT_TRUE(line) << "the panel's change was never performed\n" << joinedLines(lines);
            lines.push_back(*line);
            performed = line->starts_with("call: performEdit 1 ");
        }
        if (editorClosedFirst) {
            ASSERT_TRUE(host.send(std::string("--close-at\t0\t") + kWindow));
            ASSERT_TRUE(saw(host, lines, std::string("view editor of ") + kWindow + " removed"))
                << joinedLines(lines);
        }
        ::kill(host.pid(), SIGTERM);
        while (const std::optional<std::string> line = host.readLine(kStepMs)) {
            lines.push_back(*line);
        }
        EXPECT_EQ(0, host.waitForExit(kStepMs).value_or(-1));
        std::map<std::string, int> open;
        for (const std::string& line : lines) {
            if (line.starts_with("call: beginEdit ")) {
                ++open[line.substr(16)];
            } else if (line.starts_with("call: endEdit ")) {
                --open[line.substr(14)];
            }
        }
        for (const auto& [id, count] : open) {
            EXPECT_EQ(count, 0) << "parameter " << id << "\n" << joinedLines(lines);
        }
    }
}

} // namespace
