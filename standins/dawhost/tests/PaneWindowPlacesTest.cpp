// The brand host's pane windows and host windows on a person's 1280 x 1024 screen (a real X server,
// with and without a window manager), read from the X server: each pane is titled with its
// channel's name, the six panes stand within the screen next to each other in their channels'
// order, the setup window and the two editors open where they cover no pane, so the person's
// click reaches input 1's effect list while they are open, and every pane stands where it stood
// after an unplug and plug of the device and after the host is started again.
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <csignal>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

// Last: Xlib's macros would break the test framework's headers.
#include "standins/dawhost/tests/HostOnDesk.h"

#include <X11/Xatom.h>
#include <poll.h>

namespace {

using lx62::dawhost::testing::Desk;
using lx62::dawhost::testing::DrivenHost;
using lx62::dawhost::testing::kDeviceRemoved;

constexpr int kChannels = 6;
constexpr const char* kPaneTemplate = "ZelvaneInputHardwareAndTavorin7StyleMixer";
// Input 1's effect list in its pane.
constexpr int kList[2] = {48, 151};
// Panes next to each other leave at most this much between them (a frame's border and a gap).
constexpr int kMostBetweenPanes = 40;

constexpr const char* kWindowTitles[] = {"Korvat LX62 Hardware Setup", "Korvat LX62 Sonaris",
                                         "Korvat LX62 Channel Strip 1"};

struct Rect
{
    int x = 0;
    int y = 0;
    int w = 0;
    int h = 0;

    bool overlaps(const Rect& other) const
    {
        return x < other.x + other.w && other.x < x + w && y < other.y + other.h && other.y < y + h;
    }
    std::string text() const
    {
        return std::to_string(w) + "x" + std::to_string(h) + " at " + std::to_string(x) + "," +
               std::to_string(y);
    }
    bool operator==(const Rect&) const = default;
};

std::string channel(int index)
{
    return "Audio " + std::to_string(index + 1);
}

class PaneWindowPlaces : public lx62::dawhost::testing::HostOnDeskTest
{
protected:
    PaneWindowPlaces() : HostOnDeskTest("panewindowplaces") {}

    void TearDown() override
    {
        stopHost(host);
        stopHost(again);
        HostOnDeskTest::TearDown();
    }

    void startHost(DrivenHost& started)
    {
        const lx62::dawhost::testing::InitialSceneMark mark(device);
        std::vector<std::string> arguments = {"--follow",
                                              "--show",
                                              "--run-for",
                                              "0",
                                              "--steps-from-input",
                                              "--effect-module",
                                              LX62_TEST_LINK_EDITOR_BUNDLE,
                                              "--effect-module",
                                              LX62_ROOM_BUNDLE};
        for (int input = 1; input <= kChannels; ++input) {
            arguments.insert(arguments.end(), {"--channel", "LX62 Input " + std::to_string(input)});
        }
        arguments.push_back(LX62_EXTENSION_MODULE);
        ASSERT_TRUE(started.start(LX62_DAWHOST_PROGRAM, arguments));
        ASSERT_TRUE(mark.waitUntilArrived()) << "the initial scene reaches the device\n" << started.log();
    }

    static void stopHost(DrivenHost& started)
    {
        if (started.process().pid() > 0) {
            ::kill(started.process().pid(), SIGTERM);
            started.process().waitForExit(10000);
        }
    }

    // The shown window of that title; 0 when none shows within 10 s.
    ::Window shown(const std::string& title)
    {
        for (int tries = 0; tries < 500; ++tries) {
            const ::Window window = lx62::xtest::namedWindow(person.display(), title);
            if (lx62::xtest::viewable(person.display(), window)) {
                return window;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return 0;
    }

    // Where a person sees the window: its frame (the window itself without a window manager).
    Rect seen(::Window window)
    {
        Rect rect;
        const ::Window frame = lx62::xtest::topLevelOf(person.display(), window);
        ::Window root = 0;
        unsigned w = 0, h = 0, border = 0, depth = 0;
        if (frame &&
            XGetGeometry(person.display(), frame, &root, &rect.x, &rect.y, &w, &h, &border, &depth)) {
            rect.w = int(w + 2 * border);
            rect.h = int(h + 2 * border);
        }
        return rect;
    }


    // Every pane's place once all show, by their titles: each its channel's name. Empty when one
    // does not show.
    std::vector<Rect> panes()
    {
        std::vector<Rect> places;
        for (int index = 0; index < kChannels; ++index) {
            const ::Window window = shown(channel(index));
            if (!window) {
                ADD_FAILURE() << "no pane window titled \"" << channel(index) << "\" shows";
                return {};
            }
            places.push_back(seen(window));
        }
        return places;
    }

    void expectWithinTheScreenNextToEachOther(const std::vector<Rect>& places, const std::string& when)
    {
        Display* display = person.display();
        const int width = DisplayWidth(display, DefaultScreen(display));
        const int height = DisplayHeight(display, DefaultScreen(display));
        for (int index = 0; index < kChannels; ++index) {
            const Rect& pane = places[size_t(index)];
            EXPECT_TRUE(pane.x >= 0 && pane.y >= 0 && pane.x + pane.w <= width && pane.y + pane.h <= height)
                << when << ": " << channel(index) << "'s pane (" << pane.text() << ") lies within the "
                << width << "x" << height << " screen";
            if (index == 0) {
                continue;
            }
            const Rect& left = places[size_t(index - 1)];
            const int between = pane.x - (left.x + left.w);
            EXPECT_TRUE(pane.y == left.y && between >= 0 && between <= kMostBetweenPanes)
                << when << ": " << channel(index) << "'s pane (" << pane.text() << ") stands next to "
                << channel(index - 1) << "'s (" << left.text() << "), on its right";
        }
    }

    static void expectSamePlaces(const std::vector<Rect>& before, const std::vector<Rect>& after,
                                 const std::string& when)
    {
        for (size_t index = 0; index < before.size(); ++index) {
            EXPECT_EQ(before[index], after[index])
                << when << " " << channel(int(index)) << "'s pane stands at " << after[index].text()
                << ", not where it stood (" << before[index].text() << ")";
        }
    }

    DrivenHost host;
    // The same host started again.
    DrivenHost again;
};

std::string opened(const char* templateName, const char* title)
{
    return std::string("window ") + templateName + " title \"" + title + "\"";
}

TEST_P(PaneWindowPlaces, PanesKeepTheirPlacesWithinTheScreenAndWindowsOpenBesideThem)
{
    startHost(host);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Rect> first = panes();
    ASSERT_EQ(size_t(kChannels), first.size()) << host.log();
    expectWithinTheScreenNextToEachOther(first, "at the start");

    // The setup window and the two editors open, each covering no pane.
    host.step({"--set-at", "0", "Audio 1", "insertMode", "1"});
    ASSERT_TRUE(device.waitForValue(6, 0, 1)) << host.log();
    device.mustControl("set 65 0 1");
    ASSERT_TRUE(host.stepUntil({"--action-at", "0"}, opened("AudioHardwareSetupPanel", kWindowTitles[0])) &&
                host.stepUntil({"--set-at", "0", "Audio 1", "editReverb", "1"},
                               opened("ZelvaneVstEditor55", kWindowTitles[1])) &&
                host.stepUntil({"--set-at", "0", "Audio 1", "editInsert", "1"},
                               opened("ZelvaneVstEditor55", kWindowTitles[2])))
        << host.log();
    ASSERT_TRUE(host.waitFor("view editor of ZelvaneVstEditor55 attached", 2)) << host.log();
    for (const char* title : kWindowTitles) {
        const ::Window window = shown(title);
        ASSERT_NE(0u, window) << title << "\n" << host.log();
        if (title != std::string(kWindowTitles[0])) {
            EXPECT_TRUE(waitUntilEditorAttached(window)) << title;
        }
        const Rect place = seen(window);
        for (int index = 0; index < kChannels; ++index) {
            EXPECT_FALSE(place.overlaps(first[size_t(index)]))
                << "\"" << title << "\" (" << place.text() << ") covers " << channel(index) << "'s pane ("
                << first[size_t(index)].text() << ")";
        }
    }
    // The person reaches input 1's effect list while the windows are open, and closes it again.
    const std::string press = "person presses " + std::string(kPaneTemplate) + " " +
                              std::to_string(kList[0]) + "," + std::to_string(kList[1]) + " button 1";
    person.moveTo(shown(channel(0)), kList[0], kList[1]);
    person.click();
    EXPECT_TRUE(host.waitFor(press, 1, 5000)) << "the person's click reaches input 1's effect list\n"
                                              << host.log();
    person.key(XK_Escape);

    // Unplugged and plugged in again: the panes come back where they stood.
    const size_t made = host.count(lx62::dawhost::testing::kPaneMade);
    device.mustControl("unplug");
    ASSERT_TRUE(host.waitFor(kDeviceRemoved)) << host.log();
    device.mustControl("plug");
    ASSERT_TRUE(host.waitFor(lx62::dawhost::testing::kPaneMade, made + kChannels)) << host.log();
    const std::vector<Rect> replugged = panes();
    ASSERT_EQ(size_t(kChannels), replugged.size()) << host.log();
    expectSamePlaces(first, replugged, "after the replug");

    // The host started again: the panes stand where they stood.
    stopHost(host);
    startHost(again);
    ASSERT_FALSE(HasFatalFailure());
    const std::vector<Rect> restarted = panes();
    ASSERT_EQ(size_t(kChannels), restarted.size()) << again.log();
    expectSamePlaces(first, restarted, "after a new start");
    if (HasFailure()) {
        ADD_FAILURE() << "the host's log:\n" << host.log() << "\nstarted again:\n" << again.log();
    }
}

INSTANTIATE_TEST_SUITE_P(Desks, PaneWindowPlaces, ::testing::Values(Desk::kBare, Desk::kOpenbox),
                         lx62::dawhost::testing::deskName);

// A window manager caught halfway through a resize, as a busy one is for a while: it frames each
// window it is asked to show in a frame far taller than the window, declares the frame's real
// borders (_NET_FRAME_EXTENTS), and fits the frame only once the window has answered with a
// request of its own. It notes every place a window asks for after it was framed.
class HalfwayWindowManager
{
public:
    static constexpr int kBorder = 1;
    static constexpr int kTitle = 21;
    static constexpr int kNotYetFitted = 800;

    bool start()
    {
        display = XOpenDisplay(nullptr);
        if (!display) {
            return false;
        }
        // A window the host closes meanwhile is no failure of the manager's.
        previousErrors = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
        XSelectInput(display, DefaultRootWindow(display), SubstructureRedirectMask | SubstructureNotifyMask);
        XSync(display, False);
        thread = std::thread([this] { run(); });
        return true;
    }
    ~HalfwayWindowManager()
    {
        stopping = true;
        if (thread.joinable()) {
            thread.join();
        }
        if (display) {
            XCloseDisplay(display);
            XSetErrorHandler(previousErrors);
        }
    }
    // The places asked for by the window of that title once it was framed ("x,y").
    std::vector<std::string> placesAskedBy(const std::string& title)
    {
        std::lock_guard<std::mutex> guard(lock);
        std::vector<std::string> places;
        for (const auto& [asker, place] : asked) {
            if (asker == title) {
                places.push_back(place);
            }
        }
        return places;
    }
    // How many requests the window of that title made once it was framed.
    size_t requestsOf(const std::string& title)
    {
        std::lock_guard<std::mutex> guard(lock);
        size_t count = 0;
        for (const std::string& asker : requesters) {
            count += asker == title ? 1 : 0;
        }
        return count;
    }

private:
    std::string titleOf(::Window window)
    {
        char* name = nullptr;
        std::string title;
        if (XFetchName(display, window, &name) && name) {
            title = name;
            XFree(name);
        }
        return title;
    }
    void frame(::Window client)
    {
        XWindowAttributes attributes{};
        if (!XGetWindowAttributes(display, client, &attributes)) {
            return;
        }
        const int w = attributes.width + 2 * kBorder;
        const int h = attributes.height + kTitle + kBorder;
        const ::Window frame = XCreateSimpleWindow(display, DefaultRootWindow(display), attributes.x, attributes.y,
                                                   unsigned(w), unsigned(h + kNotYetFitted), 0, 0, 0x404040);
        XSelectInput(display, frame, SubstructureRedirectMask | SubstructureNotifyMask);
        const long extents[4] = {kBorder, kBorder, kTitle, kBorder};
        XChangeProperty(display, client, XInternAtom(display, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32,
                        PropModeReplace, reinterpret_cast<const unsigned char*>(extents), 4);
        XAddToSaveSet(display, client);
        XReparentWindow(display, client, frame, kBorder, kTitle);
        XMapWindow(display, client);
        XMapWindow(display, frame);
        XSync(display, False);
        unfitted.push_back(client);
        framedWindows.push_back(client);
    }
    void configure(const XConfigureRequestEvent& request)
    {
        const std::string title = titleOf(request.window);
        const bool framed = std::find(framedWindows.begin(), framedWindows.end(), request.window) != framedWindows.end();
        if (framed) {
            std::lock_guard<std::mutex> guard(lock);
            requesters.push_back(title);
            if (request.value_mask & (CWX | CWY)) {
                asked.emplace_back(title, std::to_string(request.x) + "," + std::to_string(request.y));
            }
        }
        XWindowChanges changes{};
        changes.width = request.width;
        changes.height = request.height;
        XConfigureWindow(display, request.window, request.value_mask & (CWWidth | CWHeight), &changes);
        const auto waiting = std::find(unfitted.begin(), unfitted.end(), request.window);
        if (waiting != unfitted.end()) {
            unfitted.erase(waiting);
            ::Window root = 0, parent = 0, *children = nullptr;
            unsigned count = 0;
            XWindowAttributes attributes{};
            if (XQueryTree(display, request.window, &root, &parent, &children, &count) &&
                XGetWindowAttributes(display, request.window, &attributes)) {
                XResizeWindow(display, parent, unsigned(attributes.width + 2 * kBorder),
                              unsigned(attributes.height + kTitle + kBorder));
            }
            if (children) {
                XFree(children);
            }
        }
        XSync(display, False);
    }
    void run()
    {
        pollfd connection{ConnectionNumber(display), POLLIN, 0};
        while (!stopping) {
            while (XPending(display)) {
                XEvent event{};
                XNextEvent(display, &event);
                if (event.type == MapRequest) {
                    frame(event.xmaprequest.window);
                } else if (event.type == ConfigureRequest) {
                    configure(event.xconfigurerequest);
                }
            }
            ::poll(&connection, 1, 50);
        }
    }

    Display* display = nullptr;
    XErrorHandler previousErrors = nullptr;
    std::thread thread;
    std::atomic<bool> stopping{false};
    std::mutex lock;
    std::vector<std::pair<std::string, std::string>> asked;
    std::vector<std::string> requesters;
    // Framed windows whose frame does not fit them yet (the manager's own thread only).
    std::vector<::Window> unfitted;
    std::vector<::Window> framedWindows;
};

class HalfwayFramed : public PaneWindowPlaces
{
};

// A window the window manager frames while it is still fitting the frame stays where the host put
// it: the frame's borders are read as the window manager declares them, not from a frame caught
// between two steps, which would have moved the window up over the panes.
TEST_P(HalfwayFramed, AWindowFramedHalfwayStaysWhereTheHostPutIt)
{
    HalfwayWindowManager halfway;
    ASSERT_TRUE(halfway.start());
    startHost(host);
    ASSERT_FALSE(HasFatalFailure());
    // The reverb's editor opens below the panes, as in the case above.
    host.step({"--set-at", "0", "Audio 1", "insertMode", "1"});
    ASSERT_TRUE(device.waitForValue(6, 0, 1)) << host.log();
    device.mustControl("set 65 0 1");
    const std::string title = kWindowTitles[1];
    ASSERT_TRUE(host.stepUntil({"--set-at", "0", "Audio 1", "editReverb", "1"},
                               opened("ZelvaneVstEditor55", title.c_str())))
        << host.log();
    // The host sizes its window again when it sees it framed.
    bool answered = false;
    for (int tries = 0; tries < 1500 && !answered; ++tries) {
        answered = halfway.requestsOf(title) > 0;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    ASSERT_TRUE(answered) << "the host never answered the frame\n" << host.log();
    EXPECT_EQ(std::vector<std::string>{}, halfway.placesAskedBy(title))
        << "the host moved its window while the window manager was fitting the frame";
}

INSTANTIATE_TEST_SUITE_P(Desk, HalfwayFramed, ::testing::Values(Desk::kBare),
                         lx62::dawhost::testing::deskName);

} // namespace
