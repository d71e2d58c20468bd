// The pop-ups of the plug-in editors in `lx62-vst3host edit --show`'s window, on a real X server
// with and without a window manager (openbox on the same private Xvfb), used through XTest as a
// person uses them: a shown menu takes the keys wherever the pointer and the focus are, a pop-up
// does not stay behind when its window moves, is minimised or loses the keyboard, and the amps'
// hover value box goes when the pointer leaves the window.
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestFolders.h"
#include "testsupport/WindowManager.h"
#include "testsupport/DoubleClick.h"
#include "testsupport/XTestPerson.h"

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using lx62::vst3host::EditorHost;
using lx62::vst3host::testing::LinkedPluginTest;
using lx62::xtest::Person;
using lx62::xtest::WindowManager;

constexpr const char* kHostTitle = "lx62-vst3host editor";

struct Point
{
    int x;
    int y;
};

// A rectangle of the editor, right and bottom outside.
struct Area
{
    int left;
    int top;
    int right;
    int bottom;
};

enum class Desk
{
    kBare,   // no window manager: the focus follows the pointer
    kOpenbox // openbox frames, places and focuses the windows
};

std::string deskName(const ::testing::TestParamInfo<Desk>& info)
{
    return info.param == Desk::kOpenbox ? "openbox" : "no_window_manager";
}

// Pop-ups come and go while the test looks at the screen: a window gone between listing it and
// asking for it is simply not there (Xlib's own handler would end the test on it).
int toleratingVanishedWindows(Display*, XErrorEvent* error)
{
    if (error->error_code != BadWindow && error->error_code != BadMatch) {
        ADD_FAILURE() << "X error " << int(error->error_code) << " on request " << int(error->request_code);
    }
    return 0;
}

// An editor of a bundle in the host's real window, on a desk with or without a window manager.
template <class Param> class OnDesk : public LinkedPluginTest<::testing::TestWithParam<Param>>
{
protected:
    using Base = LinkedPluginTest<::testing::TestWithParam<Param>>;

    void startDesk(Desk desk)
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        ASSERT_TRUE(person.ready()) << "the X server has no XTest";
        XSetErrorHandler(toleratingVanishedWindows);
        if (desk == Desk::kOpenbox) {
            std::string error;
            ASSERT_TRUE(windowManager.start(person.display(), error)) << error;
        }
        desktopPopups = lx62::xtest::shownPopups(person.display());
    }

    // The editor's shown pop-up (a menu, a tip); 0 when none.
    ::Window popup() const
    {
        const std::vector<::Window> shown = lx62::xtest::shownPopups(person.display(), desktopPopups);
        return shown.empty() ? 0 : shown.front();
    }

    void openEditor()
    {
        std::string error;
        this->editor = EditorHost::open(*this->plugin, EditorHost::Parent::kX11, error);
        ASSERT_TRUE(this->editor) << error;
        ASSERT_TRUE(wait([&] {
            window = lx62::xtest::namedWindow(person.display(), kHostTitle);
            return window != 0 && lx62::xtest::viewable(person.display(), window);
        }, 15.0)) << "the host's window shows";
        turn(200);
    }

    void TearDown() override
    {
        Base::TearDown();
        windowManager.stop();
    }

    void turn(int milliseconds = 20) { this->editor->run(milliseconds); }
    bool wait(const std::function<bool()>& condition, double seconds = 3.0)
    {
        return lx62::xtest::waitFor(
            condition, [this] { turn(); }, seconds);
    }

    // The pointer into the editor at the point, at rest there.
    void pointAt(Point p)
    {
        person.moveTo(window, p.x, p.y);
        turn(150);
    }

    // The whole screen as a person sees it, into <screenshots>/popups/.
    void screenshot(const std::string& name) const
    {
        if (const std::optional<lx62::testing::Picture> screen = lx62::testing::grabScreen(person.display())) {
            lx62::testing::writePng(*screen, lx62::testing::screenshotFolder() / "popups" / (name + ".png"));
        }
    }

    // The editor's pixels inside the area, as the X server shows them.
    std::vector<uint32_t> shownIn(const Area& a) const
    {
        const std::vector<uint32_t> all = this->editor->pixels();
        const int width = this->editor->width();
        std::vector<uint32_t> part;
        for (int y = a.top; y < a.bottom; ++y) {
            for (int x = a.left; x < a.right; ++x) {
                part.push_back(all[static_cast<size_t>(y * width + x)]);
            }
        }
        return part;
    }

    // The area once two reads 100 ms apart agree.
    std::vector<uint32_t> shownAtRest(const Area& a)
    {
        std::vector<uint32_t> last = shownIn(a);
        std::vector<uint32_t> now;
        wait(
            [&] {
                turn(100);
                now = shownIn(a);
                const bool same = now == last;
                last = now;
                return same;
            },
            5.0);
        return now;
    }

    Person person;
    WindowManager windowManager;
    std::vector<::Window> desktopPopups; // the window manager's own
    ::Window window = 0;
};

// --- The reverb's zoom menu -------------------------------------------------------------------------

constexpr Point kZoomBox{459, 394};
// Where the zoom box shows the span ("4s").
constexpr Area kZoomText{434, 387, 484, 402};

class ZoomMenu : public OnDesk<Desk>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDesk(GetParam()));
        if (IsSkipped()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("popups-zoom", LX62_REVERB_HALL_BUNDLE));
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        ASSERT_NO_FATAL_FAILURE(openEditor());
    }

    // Opens the menu with a click on the zoom box and, while it holds the editor's thread, lets a
    // second hand act once it shows; answers whether it showed and `closed` whether it was gone
    // within 3 s of the hand's action.
    bool withMenuOpen(const std::function<void()>& hand, bool& closed)
    {
        return withMenuOpenedBy([this] { person.click(); }, hand, closed);
    }

    // The same with the box pressed as `open` does.
    bool withMenuOpenedBy(const std::function<void()>& open, const std::function<void()>& hand, bool& closed)
    {
        std::atomic<bool> shown = false;
        std::atomic<bool> gone = false;
        std::atomic<bool> done = false;
        pointAt(kZoomBox);
        open();
        std::thread second([&] {
            const auto rest = [] { std::this_thread::sleep_for(std::chrono::milliseconds(5)); };
            shown = lx62::xtest::waitFor([&] { return popup() != 0; }, rest, 5.0);
            if (shown) {
                // A person's glance at the menu before acting.
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                hand();
                gone = lx62::xtest::waitFor([&] { return popup() == 0; }, rest, 3.0);
                if (!gone) {
                    // A press outside ends a menu left open, for the next check.
                    person.moveTo(DefaultRootWindow(person.display()), 1000, 740);
                    person.click();
                    lx62::xtest::waitFor([&] { return popup() == 0; }, rest, 3.0);
                }
            }
            done = true;
        });
        wait([&] { return done.load(); }, 15.0);
        second.join();
        closed = gone;
        return shown;
    }
};

// The keys of a shown menu.
class ZoomMenuKeys : public ZoomMenu
{
};

// The menu and what becomes of its window.
class ZoomMenuWindow : public ZoomMenu
{
};

// Escape closes the menu without a choice whether the pointer rests on the menu, on the editor or
// outside the window, and whether the window manager gave the keyboard to the host's window.
TEST_P(ZoomMenuKeys, EscapeClosesItWhereverThePointerIs)
{
    const std::vector<uint32_t> before = shownAtRest(kZoomText);
    struct Place
    {
        const char* name;
        std::function<void()> moveThere;
    };
    const Place places[] = {
        {"on the menu",
         [&] {
             const ::Window menu = popup();
             person.moveTo(menu, 20, 30);
         }},
        {"on the editor", [&] { person.moveTo(window, 100, 100); }},
        {"outside the window", [&] { person.moveTo(DefaultRootWindow(person.display()), 1010, 750); }},
    };
    const std::string desk = GetParam() == Desk::kOpenbox ? "openbox" : "bare";
    for (const Place& place : places) {
        bool closed = false;
        ASSERT_TRUE(withMenuOpen(
            [&] {
                place.moveThere();
                std::this_thread::sleep_for(std::chrono::milliseconds(100));
                if (&place == &places[0]) {
                    screenshot("zoom-menu-open-" + desk);
                }
                person.key(XK_Escape);
            },
            closed))
            << "the menu opened";
        EXPECT_TRUE(closed) << "Escape with the pointer " << place.name << " closes the menu";
        EXPECT_EQ(before, shownAtRest(kZoomText)) << "the zoom stays (pointer " << place.name << ")";
    }
    screenshot("zoom-menu-closed-" + desk);
}

// The keys choose too: Down marks the next span, Return takes it.
TEST_P(ZoomMenuKeys, DownAndReturnChooseTheNextSpan)
{
    const std::vector<uint32_t> before = shownAtRest(kZoomText);
    bool closed = false;
    ASSERT_TRUE(withMenuOpen(
        [&] {
            person.moveTo(window, 100, 100);
            for (const KeySym key : {XK_Down, XK_Down, XK_Return}) {
                person.key(key);
            }
        },
        closed));
    EXPECT_TRUE(closed) << "Return closes the menu";
    EXPECT_NE(before, shownAtRest(kZoomText)) << "the chosen span shows";
}

// The menu does not stay where the window was, nor on the desktop without it, nor with the
// keyboard gone to another window: it closes, and nothing is chosen.
TEST_P(ZoomMenuWindow, ClosesWhenItsWindowMovesIsMinimisedOrLosesTheKeyboard)
{
    Display* display = person.display();
    const std::vector<uint32_t> before = shownAtRest(kZoomText);
    // Another program's window, to take the keyboard.
    const ::Window other = XCreateSimpleWindow(display, DefaultRootWindow(display), 700, 500, 80, 60, 0, 0, 0);
    XStoreName(display, other, "another program");
    XMapWindow(display, other);
    XFlush(display);
    ASSERT_TRUE(wait([&] { return lx62::xtest::viewable(display, other); }));
    const bool managed = GetParam() == Desk::kOpenbox;
    struct Away
    {
        const char* name;
        std::function<void()> act;
        std::function<void()> back;
    };
    const Away aways[] = {
        {"moved",
         [&] {
             XMoveWindow(display, window, 40, 30);
             XFlush(display);
         },
         [] {}},
        {"minimised",
         [&] {
             // Without a window manager nothing minimises: the window is only hidden.
             if (managed) {
                 XIconifyWindow(display, window, DefaultScreen(display));
             } else {
                 XUnmapWindow(display, window);
             }
             XFlush(display);
         },
         [&] {
             XMapWindow(display, window);
             XFlush(display);
             wait([&] { return lx62::xtest::viewable(display, window); });
             turn(200);
         }},
        {"left without the keyboard",
         [&] {
             XSetInputFocus(display, other, RevertToParent, CurrentTime);
             XFlush(display);
         },
         [] {}},
    };
    for (const Away& away : aways) {
        // The host's window holds the keyboard, as a window manager gives it at a click.
        XSetInputFocus(display, window, RevertToParent, CurrentTime);
        XFlush(display);
        turn(100);
        bool closed = false;
        ASSERT_TRUE(withMenuOpen(away.act, closed)) << "the menu opened";
        EXPECT_TRUE(closed) << "the window " << away.name << ": the menu closes";
        away.back();
        EXPECT_EQ(before, shownAtRest(kZoomText)) << "the zoom stays (window " << away.name << ")";
    }
    XDestroyWindow(display, other);
    XFlush(display);
}

// With the window in the screen's bottom right corner the menu, kept on the screen, opens over the
// zoom box: neither the release of the opening click nor a double-click chooses the span that
// happens to lie under the pointer; the menu waits for the person, and Escape closes it.
TEST_P(ZoomMenuWindow, OpenOverTheBoxItChoosesNothingForAClickOrADoubleClick)
{
    Display* display = person.display();
    const std::vector<uint32_t> before = shownAtRest(kZoomText);
    XWindowAttributes shape{};
    ASSERT_TRUE(XGetWindowAttributes(display, window, &shape));
    const auto boxOnScreen = [&] {
        Point p{};
        ::Window child = 0;
        XTranslateCoordinates(display, window, DefaultRootWindow(display), kZoomBox.x, kZoomBox.y, &p.x, &p.y,
                              &child);
        return p;
    };
    // A window manager puts its frame where the window is asked to go: a second move takes the
    // frame's border off, so that the window lies whole on the screen, in its corner.
    const Point corner{DisplayWidth(display, DefaultScreen(display)) - shape.width,
                       DisplayHeight(display, DefaultScreen(display)) - shape.height};
    const auto moveTo = [&](Point to) {
        const Point from = boxOnScreen();
        XMoveWindow(display, window, to.x, to.y);
        XFlush(display);
        return wait([&] { return boxOnScreen().x != from.x || boxOnScreen().y != from.y; });
    };
    ASSERT_TRUE(moveTo(corner)) << "the window moved";
    const Point border{boxOnScreen().x - kZoomBox.x - corner.x, boxOnScreen().y - kZoomBox.y - corner.y};
    if (border.x != 0 || border.y != 0) {
        ASSERT_TRUE(moveTo({corner.x - border.x, corner.y - border.y})) << "the window moved into the corner";
    }
    turn(200);
    for (const bool twice : {false, true}) {
        const char* what = twice ? "a double-click" : "a click";
        // The click before, which the editor took while its menu was open, pairs with no press here.
        turn(static_cast<int>(lx62::testing::kPastDoubleClickTime.count()));
        bool overTheBox = false;
        bool closed = false;
        const bool shown = withMenuOpenedBy([&] { twice ? person.doubleClick() : person.click(); },
                                            [&] {
                                                XWindowAttributes menu{};
                                                const Point box = boxOnScreen();
                                                overTheBox = XGetWindowAttributes(display, popup(), &menu) &&
                                                             box.x >= menu.x && box.x < menu.x + menu.width &&
                                                             box.y >= menu.y && box.y < menu.y + menu.height;
                                                person.key(XK_Escape);
                                            },
                                            closed);
        EXPECT_TRUE(before == shownAtRest(kZoomText)) << what << " on the box chose a span";
        EXPECT_TRUE(shown && closed) << what << ": the menu waits for the person, and Escape closes it";
        EXPECT_TRUE(!shown || overTheBox) << "in the corner the menu opens over the box";
    }
}

INSTANTIATE_TEST_SUITE_P(Desks, ZoomMenuKeys, ::testing::Values(Desk::kBare, Desk::kOpenbox), deskName);
INSTANTIATE_TEST_SUITE_P(Desks, ZoomMenuWindow, ::testing::Values(Desk::kBare, Desk::kOpenbox), deskName);

// --- The amps' hover value box ----------------------------------------------------------------------

struct AmpCase
{
    const char* name;
    const char* bundle;
    uint16_t knobDeviceId; // the knob's parameter on the device
    Point knob;
};

struct AmpOnDesk
{
    AmpCase amp;
    Desk desk;
};

void PrintTo(const AmpOnDesk& c, std::ostream* os)
{
    *os << c.amp.name << (c.desk == Desk::kOpenbox ? " under openbox" : " without a window manager");
}

const AmpCase kAmps[] = {
    {"lead", LX62_AMP_LEAD_BUNDLE, 140, {158, 105}},   // GAIN
    {"crunch", LX62_AMP_CRUNCH_BUNDLE, 122, {158, 105}}, // GAIN
    {"clean", LX62_AMP_CLEAN_BUNDLE, 104, {83, 164}},   // VOLUME
    {"drive", LX62_AMP_DRIVE_BUNDLE, 158, {158, 105}},  // GAIN
};

std::vector<AmpOnDesk> ampsOnDesks()
{
    std::vector<AmpOnDesk> all;
    for (const Desk desk : {Desk::kBare, Desk::kOpenbox}) {
        for (const AmpCase& amp : kAmps) {
            all.push_back({amp, desk});
        }
    }
    return all;
}

class AmpValueBox : public OnDesk<AmpOnDesk>
{
protected:
    void SetUp() override
    {
        const AmpOnDesk& c = GetParam();
        ASSERT_NO_FATAL_FAILURE(startDesk(c.desk));
        if (IsSkipped()) {
            return;
        }
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad(std::string("popups-") + c.amp.name, c.amp.bundle));
        // A value unlike the default, and steady meters, so that two pictures can agree.
        device.mustControl("set " + std::to_string(c.amp.knobDeviceId) + " 0 63");
        for (int channel = 0; channel < 6; ++channel) {
            device.mustControl("input " + std::to_string(channel) + " -20");
        }
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        ASSERT_NO_FATAL_FAILURE(createMemory());
        ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
        ASSERT_EQ(0, link->setDeviceFlag(true));
        ASSERT_NO_FATAL_FAILURE(openEditor());
    }
};

// Resting on a knob shows its value box; leaving the window takes the box away, as leaving the
// knob inside the window does.
TEST_P(AmpValueBox, GoesWhenThePointerLeavesTheWindow)
{
    const AmpCase& amp = GetParam().amp;
    const Area whole{0, 0, editor->width(), editor->height()};
    person.moveTo(DefaultRootWindow(person.display()), 1010, 750);
    turn(200);
    const std::vector<uint32_t> without = shownAtRest(whole);
    pointAt(amp.knob);
    ASSERT_TRUE(wait([&] { return shownIn(whole) != without; })) << "the value box shows";
    person.moveTo(window, amp.knob.x, editor->height() + 60);
    EXPECT_TRUE(wait([&] { return shownIn(whole) == without; }))
        << "the value box is still drawn after the pointer left the window";
}

INSTANTIATE_TEST_SUITE_P(Desks, AmpValueBox, ::testing::ValuesIn(ampsOnDesks()),
                         [](const ::testing::TestParamInfo<AmpOnDesk>& info) {
                             return std::string(info.param.amp.name) + "_" +
                                    (info.param.desk == Desk::kOpenbox ? "openbox" : "no_window_manager");
                         });

} // namespace
