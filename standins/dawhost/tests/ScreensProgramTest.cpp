// lx62-dawhost drawing the extension's hardware setup window and input panes on the emulated
// device: a person's clicks (scripted, or from the X server when the program shows its windows)
// reach the device, and the PNGs are the screenshots of the setup window and the panes. A warning
// of the extension is the host's message box, which the person answers.
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/dawhost/HostScreens.h"
#include "standins/dawhost/tests/HostOnDevice.h"
#include "standins/dawhost/tests/ProjectFiles.h"
#include "testsupport/PrivateXServer.h"
#include "testsupport/XTestPerson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <csignal>
#include <sys/wait.h>

// Last: it brings Xlib, whose macros (None, Status, ...) would break the test framework's headers.
#include "testsupport/Eventually.h"
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestFolders.h"

namespace {

using lx62::dawhost::testing::HostOnDeviceTest;
using lx62::kernel::testing::ChildProcess;
using lx62::testing::grabScreen;
using lx62::testing::Picture;
using lx62::testing::readPng;
using lx62::testing::writePng;

constexpr const char* kSetup = "AudioHardwareSetupPanel";
constexpr const char* kPane = "ZelvaneInputHardwareAndTavorin7StyleMixer";
constexpr int kChHpfFreq = 4;

// The accent colour of a switched-on button: blue and green well above red.
bool accent(uint32_t rgb)
{
    const int r = int(rgb >> 16) & 255;
    const int g = int(rgb >> 8) & 255;
    const int b = int(rgb) & 255;
    return b > r + 60 && g > r + 40;
}

class ScreensProgramTest : public HostOnDeviceTest
{
protected:
    ScreensProgramTest() : HostOnDeviceTest("dawhostscreens") {}

    void SetUp() override
    {
        HostOnDeviceTest::SetUp();
        if (HasFatalFailure()) {
            return;
        }
        // A high-pass frequency the clicks below change: 80 Hz on every input.
        for (int element = 0; element < 6; ++element) {
            device.mustControl("set " + std::to_string(kChHpfFreq) + " " + std::to_string(element) + " 2");
        }
    }

    std::vector<int> hpfOnEveryInput() const { return onEveryInput(kChHpfFreq); }
};

std::vector<std::string> readAll(ChildProcess& child, std::optional<int>& exitCode)
{
    std::vector<std::string> lines;
    while (std::optional<std::string> line = child.readLine(30000)) {
        lines.push_back(*line);
    }
    if (const std::optional<int> status = child.waitForExit(30000); status && WIFEXITED(*status)) {
        exitCode = WEXITSTATUS(*status);
    }
    return lines;
}

// The settings page's "hpf" list: its place in the window, and the row of " 120Hz" (the fifth
// text) in the list it pops below itself.
constexpr int kSettingsTab[2] = {316, 16};
constexpr int kReverbTab[2] = {190, 16};
constexpr int kPhonesTab[2] = {68, 16};
constexpr int kHpfField[2] = {40, 72};
constexpr int kHpfRow120[2] = {40, 83 + 4 * 16 + 8};
constexpr int kHpfRow40[2] = {40, 83 + 8};

TEST_F(ScreensProgramTest, TheSetupWindowAndThePanesAreDrawnAndAPersonsClicksWriteTheDevice)
{
    const std::filesystem::path folder = lx62::testing::screenshotFolder() / "dawhost";
    std::filesystem::remove_all(folder);
    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                           {"--follow", "--channel", "LX62 Input 1", "--channel", "LX62 Input 5,LX62 Input 6",
                            "--run-for", "0", "--action-at", "0", "--steps-from-input", LX62_EXTENSION_MODULE}));
    std::vector<std::string> lines;
    // One step now, and what the host prints once it has taken it.
    const auto step = [&](std::vector<std::string> words, const std::string& done) {
        std::string line;
        for (const std::string& word : words) {
            line += (line.empty() ? "" : "\t") + word;
        }
        return host.send(line) && host.waitForLine(done, lines, 20000).has_value();
    };
    const auto click = [&](const int* at) {
        const std::string x = std::to_string(at[0]);
        const std::string y = std::to_string(at[1]);
        return step({"--click-at", "0", kSetup, x, y}, std::string("click ") + kSetup + " " + x + "," + y);
    };
    // What the reverb time shows: its step and its text ("28 \"2.99\""), once the host has said it.
    const std::string shownPrefix = std::string("control reverbTime of ") + kSetup + " list value ";
    const auto reverbTimeShown = [&]() -> std::optional<std::string> {
        if (!host.send(std::string("--show-at\t0\t") + kSetup + "\treverbTime")) {
            return std::nullopt;
        }
        while (std::optional<std::string> line = host.readLine(20000)) {
            lines.push_back(*line);
            if (line->rfind(shownPrefix, 0) == 0) {
                return line->substr(shownPrefix.size());
            }
        }
        return std::nullopt;
    };
    const auto hasTexts = [](const std::string& shown) {
        const size_t space = shown.find(' ');
        return space != std::string::npos && shown.substr(space + 1) != "\"" + shown.substr(0, space) + "\"";
    };

    // The phones page, for a person to look at.
    ASSERT_TRUE(click(kPhonesTab)) << lx62::kernel::testing::joinedLines(lines);
    ASSERT_TRUE(step({"--png-at", "0", (folder / "phones").string()},
                     "png " + (folder / "phones" / (std::string(kSetup) + ".png")).string()))
        << lx62::kernel::testing::joinedLines(lines);
    // The reverb page, once the device's reverb-time texts are there (before, the list shows bare
    // steps); a reverb time typed (and one the device cannot read), its picture.
    ASSERT_TRUE(click(kReverbTab)) << lx62::kernel::testing::joinedLines(lines);
    std::optional<std::string> shown = reverbTimeShown();
    const auto textsDue = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (shown && !hasTexts(*shown) && std::chrono::steady_clock::now() < textsDue) {
        shown = reverbTimeShown();
    }
    ASSERT_TRUE(shown && hasTexts(*shown)) << lx62::kernel::testing::joinedLines(lines);
    for (const char* typed : {"3.0", "banana"}) {
        ASSERT_TRUE(step({"--enter-at", "0", kSetup, "40", "88", typed},
                         std::string("typed \"") + typed + "\" into " + kSetup + " reverbTime: " +
                             (typed == std::string("3.0") ? "taken" : "refused")))
            << lx62::kernel::testing::joinedLines(lines);
    }
    EXPECT_EQ(std::optional<std::string>("28 \"2.99\""), reverbTimeShown()) << "3.0 s is the step of 2.99 s";
    ASSERT_TRUE(step({"--png-at", "0", (folder / "reverb").string()},
                     "png " + (folder / "reverb" / (std::string(kSetup) + ".png")).string()))
        << lx62::kernel::testing::joinedLines(lines);
    for (const int* at : {kSettingsTab, kHpfField, kHpfRow120}) {
        ASSERT_TRUE(click(at)) << lx62::kernel::testing::joinedLines(lines);
    }
    ASSERT_TRUE(step({"--png-at", "0", folder.string()}, "png " + (folder / (std::string(kPane) + "-2.png")).string()))
        << lx62::kernel::testing::joinedLines(lines);
    // Ended as a person's host ends: the extension terminates, and every write has reached the device.
    ASSERT_EQ(0, ::kill(host.pid(), SIGTERM));
    std::optional<int> exitCode;
    const std::vector<std::string> rest = readAll(host, exitCode);
    lines.insert(lines.end(), rest.begin(), rest.end());
    EXPECT_EQ(0, exitCode) << lx62::kernel::testing::joinedLines(lines);
    EXPECT_EQ(std::vector<int>(6, 4), hpfOnEveryInput()) << "\"hpf\" writes all six inputs";
    const std::optional<Picture> reverb = readPng(folder / "reverb" / (std::string(kSetup) + ".png"));
    ASSERT_TRUE(reverb);
    EXPECT_TRUE(accent(reverb->at(138, 16))) << "the reverb page's button is on";
    // The page's right half holds the return levels' knobs, no empty box.
    EXPECT_NE(reverb->at(240 + 12 + 25, 40 + 24 + 25), reverb->at(240 + 200, 40 + 150))
        << "a knob on the reverb page's right half";

    const std::optional<Picture> setup = readPng(folder / (std::string(kSetup) + ".png"));
    ASSERT_TRUE(setup);
    EXPECT_EQ(480, setup->width);
    EXPECT_EQ(232, setup->height);
    EXPECT_TRUE(accent(setup->at(262, 16))) << "the settings page's button is on";
    EXPECT_FALSE(accent(setup->at(138, 16))) << "the reverb page's button is off";

    // Input 1 (mono) shows phantom power; inputs 5 and 6 (a pair) do not.
    const std::optional<Picture> mono = readPng(folder / (std::string(kPane) + ".png"));
    const std::optional<Picture> pair = readPng(folder / (std::string(kPane) + "-2.png"));
    ASSERT_TRUE(mono && pair);
    EXPECT_EQ(180, mono->width);
    EXPECT_EQ(300, mono->height);
    EXPECT_EQ(mono->at(8 + 2, 24 + 2), pair->at(8 + 2, 24 + 2)) << "both have the phase button";
    // Nothing inserted: no Morph knob, and no caption of one at the bottom either.
    for (int x = 8; x < 60; ++x) {
        for (int y = 280; y < 296; ++y) {
            ASSERT_EQ(mono->at(4, y), mono->at(x, y)) << "a caption at " << x << "," << y;
        }
    }
    EXPECT_NE(mono->at(56 + 2, 24 + 2), pair->at(56 + 2, 24 + 2)) << "only the mono input has 48V";
}

// --- in a real window (under xvfb-run) -----------------------------------------------------------

// The host's windows come and go while the test looks at them (those of a host just ended, a box
// being answered): a window gone between listing it and asking its name is simply not there.
// Xlib's own handler would exit the test on it, leaving the emulator and the host behind.
int toleratingVanishedWindows(Display*, XErrorEvent* error)
{
    if (error->error_code != BadWindow) {
        ADD_FAILURE() << "X error " << int(error->error_code) << " on request " << int(error->request_code);
    }
    return 0;
}

struct DisplayCloser
{
    void operator()(Display* display) const { XCloseDisplay(display); }
};
using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

DisplayConnection openDisplay()
{
    XSetErrorHandler(toleratingVanishedWindows);
    return DisplayConnection(XOpenDisplay(nullptr));
}

::Window findWindow(Display* display, const std::string& title)
{
    ::Window root = 0;
    ::Window parent = 0;
    ::Window* children = nullptr;
    unsigned int count = 0;
    ::Window found = 0;
    if (XQueryTree(display, DefaultRootWindow(display), &root, &parent, &children, &count)) {
        for (unsigned int i = 0; i < count && !found; ++i) {
            char* name = nullptr;
            if (XFetchName(display, children[i], &name) && name) {
                found = title == name ? children[i] : 0;
                XFree(name);
            }
        }
    }
    if (children) {
        XFree(children);
    }
    return found;
}

void pressAt(Display* display, ::Window window, int x, int y)
{
    XEvent event{};
    event.xbutton.type = ButtonPress;
    event.xbutton.display = display;
    event.xbutton.window = window;
    event.xbutton.root = DefaultRootWindow(display);
    event.xbutton.x = x;
    event.xbutton.y = y;
    event.xbutton.button = Button1;
    event.xbutton.same_screen = True;
    XSendEvent(display, window, False, ButtonPressMask, &event);
    XFlush(display);
}

TEST_F(ScreensProgramTest, InARealWindowAPersonClicksWithTheMouseAndClosesIt)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    const DisplayConnection connection = openDisplay();
    ASSERT_NE(nullptr, connection);
    Display* display = connection.get();
    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM, {"--follow", "--show", "--run-for", "0", "--action-at", "0",
                                                  "--channel", "LX62 Input 1", LX62_EXTENSION_MODULE}));
    std::vector<std::string> seen;
    ASSERT_TRUE(host.waitForLine(std::string("screen shows ") + kSetup, seen, 20000))
        << lx62::kernel::testing::joinedLines(seen);
    // Both windows are named on the display a little after the host said what it shows.
    ::Window window = 0;
    ::Window paneWindow = 0;
    for (int tries = 0; tries < 250 && !(window && paneWindow); ++tries) {
        window = findWindow(display, "Korvat LX62 Hardware Setup");
        paneWindow = findWindow(display, "Audio 1");
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(0u, window) << "the setup window is on the display under its title";
    EXPECT_NE(0u, paneWindow) << "the pane has a window of its own, titled with its channel";

    for (const int* at : {kSettingsTab, kHpfField, kHpfRow40}) {
        pressAt(display, window, at[0], at[1]);
        const std::string press = std::string("person presses ") + kSetup + " " + std::to_string(at[0]) +
                                  "," + std::to_string(at[1]) + " button 1";
        ASSERT_TRUE(host.waitForLine(press, seen, 10000)) << lx62::kernel::testing::joinedLines(seen);
    }
    // The device answers through the server's threads: wait for the six writes to land.
    for (int tries = 0; tries < 100 && hpfOnEveryInput() != std::vector<int>(6, 0); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_EQ(std::vector<int>(6, 0), hpfOnEveryInput());

    // The setup window stands below the pane's row, as the host places its windows, also when it
    // was asked for before the pane came.
    const auto placeOf = [display](::Window shown) {
        XWindowAttributes attributes{};
        XGetWindowAttributes(display, shown, &attributes);
        int x = 0, y = 0;
        ::Window ignored = 0;
        XTranslateCoordinates(display, shown, DefaultRootWindow(display), 0, 0, &x, &y, &ignored);
        return std::array<int, 4>{x, y, attributes.width, attributes.height};
    };
    const auto coversThePane = [&] {
        const std::array<int, 4> setup = placeOf(window);
        const std::array<int, 4> pane = placeOf(paneWindow);
        return setup[0] < pane[0] + pane[2] && pane[0] < setup[0] + setup[2] && setup[1] < pane[1] + pane[3] &&
               pane[1] < setup[1] + setup[3];
    };
    for (int tries = 0; tries < 100 && coversThePane(); ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    EXPECT_FALSE(coversThePane()) << "the setup window covers the pane";

    // What the display shows, once the program has drawn it: the setup window on its settings page,
    // and the pane, each where it stands on the screen.
    int setupX = 0, setupY = 0, paneX = 0, paneY = 0;
    ::Window child = 0;
    XTranslateCoordinates(display, window, DefaultRootWindow(display), 0, 0, &setupX, &setupY, &child);
    XTranslateCoordinates(display, paneWindow, DefaultRootWindow(display), 0, 0, &paneX, &paneY, &child);
    std::optional<Picture> screen;
    const auto drawn = [&] {
        return screen && accent(screen->at(setupX + 262, setupY + 16)) &&
               screen->at(paneX + 90, paneY + 150) != 0;
    };
    for (int tries = 0; tries < 100 && !drawn(); ++tries) {
        if (tries > 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        screen = grabScreen(display);
    }
    ASSERT_TRUE(screen);
    writePng(*screen, lx62::testing::screenshotFolder() / "dawhost" / "x11-display.png");
    EXPECT_TRUE(accent(screen->at(setupX + 262, setupY + 16))) << "the settings page's button is on";
    EXPECT_NE(0u, screen->at(paneX + 90, paneY + 150)) << "the pane is drawn";

    lx62::xtest::askToClose(display, window);
    EXPECT_TRUE(host.waitForLine(std::string("person closes ") + kSetup, seen, 10000));
    EXPECT_TRUE(host.waitForLine(std::string("window ") + kSetup + " closed", seen, 10000));
    host.kill();
    host.waitForExit(5000);
}

// A project whose stored mixer state the device would not take: the host's message box tells the
// person, on the display, until the person answers it.
TEST_F(ScreensProgramTest, InARealWindowAPersonReadsTheMessageBoxAndAnswersIt)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    const std::filesystem::path folder = lx62::testing::screenshotFolder() / "dawhost";
    std::filesystem::create_directories(folder);
    const std::filesystem::path damaged = folder / "damaged-scene.lx62p";
    lx62::dawhost::testing::writeProjectWithScene(damaged.string(), "damaged",
                                                  std::vector<uint8_t>(3000, 0x5A));
    const DisplayConnection connection = openDisplay();
    ASSERT_NE(nullptr, connection);
    Display* display = connection.get();
    ChildProcess host;
    ASSERT_TRUE(host.start(LX62_DAWHOST_PROGRAM,
                           {"--follow", "--show", "--run-for", "0", "--action-at", "0", "--project-load-at",
                            "1000", damaged.string(), LX62_EXTENSION_MODULE}));
    std::vector<std::string> seen;
    ASSERT_TRUE(host.waitForLine("screen shows the message box", seen, 20000))
        << lx62::kernel::testing::joinedLines(seen);
    ::Window box = 0;
    for (int tries = 0; tries < 100 && !box; ++tries) {
        box = findWindow(display, lx62::dawhost::HostScreens::kMessageTitle);
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_NE(0u, box) << "the message box is on the display under the host's name";
    XWindowAttributes attributes{};
    ASSERT_TRUE(XGetWindowAttributes(display, box, &attributes));

    // What the display shows: the box in front, its text and OK button drawn, once the host has
    // drawn them.
    std::optional<Picture> screen;
    const auto firstLineDrawn = [&] {
        screen = grabScreen(display);
        int inked = 0;
        for (int x = attributes.x + 64; screen && x < attributes.x + attributes.width - 20; ++x) {
            const int r = int(screen->at(x, attributes.y + 29) >> 16) & 255;
            inked += r > 150 ? 1 : 0;
        }
        return inked > 20;
    };
    const bool drawn = lx62::testing::eventually(firstLineDrawn);
    ASSERT_TRUE(screen);
    writePng(*screen, folder / "x11-message.png");
    EXPECT_TRUE(drawn) << "the first line of the text is drawn";

    // Pressing beside the OK button leaves the box; pressing OK answers it.
    pressAt(display, box, 40, attributes.height - 20);
    pressAt(display, box, attributes.width - 20 - 42, attributes.height - 16 - 13);
    ASSERT_TRUE(host.waitForLine("person answers the message box", seen, 10000))
        << lx62::kernel::testing::joinedLines(seen);
    EXPECT_EQ(1, std::count_if(seen.begin(), seen.end(),
                               [](const std::string& line) { return line.rfind("person answers", 0) == 0; }));
    for (int tries = 0; tries < 100 && findWindow(display, lx62::dawhost::HostScreens::kMessageTitle);
         ++tries) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(0u, findWindow(display, lx62::dawhost::HostScreens::kMessageTitle)) << "the box is gone";
    host.kill();
    host.waitForExit(5000);
}

} // namespace
