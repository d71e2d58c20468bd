// The reverb editor of the three builds in the stand-in host, headless, with each module linked to
// a real lx62-device as the host extension links it: the editor opens in the look of its type, its
// handles, zoom controls, value fields, parameter box and about box answer the mouse as the host
// delivers it, edits reach the device, device changes move the handles, and the view state
// survives closing and reopening the editor.
#include "interfaces/IControllerTimer.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "plugins/reverb/plugin/ReverbPlugin.h"
#include "plugins/reverb/plugin/ZKvpPluginFactory.h"
#include "sdk/vst/IParameterFinder.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "testsupport/PrivateXServer.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Last: it brings Xlib, whose macros (None, Status, ...) would break the test framework's headers.
#include "testsupport/ScreenPictures.h"
#include "testsupport/TestFolders.h"

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::testing::Picture;
using lx62::testing::readPng;
using lx62::vst3host::EditorHost;
using lx62::vst3host::testing::LinkedPluginTest;

const std::string kArt = LX62_REVERB_ART_DIR;


constexpr auto kPatience = std::chrono::seconds(10);

struct Module
{
    const char* bundle;
    const reverb::ReverbBuild* build;
    const char* background;
};

// The parameters' step ranges (the reverb's own parameter list).
struct Range
{
    int min, max;
};
constexpr Range kRanges[] = {{0, 69}, {0, 127}, {0, 63}, {0, 31}, {0, 10},
                             {0, 52}, {34, 60}, {1, 10}, {1, 14}, {1, 59}};
// Device ids of parameters 0..9.
constexpr uint16_t kDeviceIds[] = {66, 68, 74, 71, 67, 69, 70, 72, 73, 76};

int stepOf(int tag, double normalized)
{
    const Range r = kRanges[tag];
    return r.min + static_cast<int>(std::lround(normalized * (r.max - r.min)));
}

double normalizedOf(int tag, int step)
{
    const Range r = kRanges[tag];
    return static_cast<double>(step - r.min) / (r.max - r.min);
}

struct Edit
{
    std::string call;
    unsigned id = 0;
    double value = -1;
};

// Zoom spans 0..8 of the menu's frames; the zoom menu's place.
constexpr int kMenuLeft = 434, kMenuTop = 387, kMenuWidth = 50, kFrameHeight = 15, kZoomCount = 9;
constexpr int kZoomOutX = 492, kZoomInX = 509, kZoomY = 394;
constexpr int kToggleX = 520, kToggleY = 12;
// A piece of the parameter box's header.
constexpr int kHeaderLeft = 215, kHeaderTop = 2, kHeaderHeight = 23;

class ReverbEditorTest : public LinkedPluginTest<::testing::TestWithParam<Module>>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("reverb-editor", GetParam().bundle));
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        ASSERT_NO_FATAL_FAILURE(createMemory());
        ASSERT_EQ(S_OK, memory->setValue(reverb::kFxRevType, 0, type(), 0, 0, true));
        // The device sets the type's own reverb values when it takes the type: a panel change made
        // before that is overwritten there, and the server follows the device.
        ASSERT_TRUE(device.waitForValue(reverb::kFxRevType, 0, type()));
        ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
        ASSERT_EQ(0, link->setDeviceFlag(true));
        ASSERT_NO_FATAL_FAILURE(openEditor());
    }

    int type() const { return GetParam().build->type; }

    void openEditor()
    {
        std::string error;
        editor = EditorHost::open(*plugin, EditorHost::Parent::kHeadless, error);
        ASSERT_TRUE(editor) << error;
        turn();
        takeEdits();
    }

    // What the host does while the editor is open: the run loop and the controller's timer.
    void turn(int milliseconds = 60)
    {
        plugin->idle();
        editor->run(milliseconds);
    }

    bool waitFor(const std::function<bool()>& done)
    {
        const auto deadline = std::chrono::steady_clock::now() + kPatience;
        while (std::chrono::steady_clock::now() < deadline) {
            turn(20);
            if (done()) {
                return true;
            }
        }
        return false;
    }

    std::vector<Edit> takeEdits()
    {
        std::vector<Edit> out;
        const auto& log = plugin->getHandler().log();
        for (size_t i = seen; i < log.size(); ++i) {
            Edit e;
            char name[32] = {};
            unsigned id = 0;
            double value = -1;
            const int n = std::sscanf(log[i].c_str(), "%31s %u %lf", name, &id, &value);
            e.call = name;
            e.id = n >= 2 ? id : 0;
            e.value = n >= 3 ? value : -1;
            out.push_back(e);
        }
        seen = log.size();
        return out;
    }

    // The last value the editor sent for the parameter, if any.
    static std::optional<double> lastPerformed(const std::vector<Edit>& edits, unsigned id)
    {
        std::optional<double> last;
        for (const Edit& e : edits) {
            if (e.call == "performEdit" && e.id == id) {
                last = e.value;
            }
        }
        return last;
    }

    std::optional<ParamID> parameterAt(int x, int y)
    {
        IPtr<IParameterFinder> finder = queryInterfaceAs<IParameterFinder>(editor->view());
        ParamID tag = 0;
        if (!finder || finder->findParameter(x, y, tag) != kResultOk) {
            return std::nullopt;
        }
        return tag;
    }

    // A point of the handle with the tag, scanning its track (from, in `count` steps of `step`).
    std::optional<std::pair<int, int>> findHandle(ParamID tag, int x, int y, int dx, int dy, int count)
    {
        for (int i = 0; i <= count; ++i) {
            if (parameterAt(x + i * dx, y + i * dy) == tag) {
                return std::pair{x + i * dx, y + i * dy};
            }
        }
        return std::nullopt;
    }

    // Pixels of `rect` (editor coordinates) that differ from the image at the source point, where
    // the image is opaque; every pixel without the image.
    int differences(const std::optional<Picture>& image, int left, int top, int width, int height, int sourceX,
                    int sourceY)
    {
        if (!image) {
            return width * height;
        }
        int count = 0;
        for (int y = 0; y < height; ++y) {
            for (int x = 0; x < width; ++x) {
                const uint32_t art = image->argb(sourceX + x, sourceY + y);
                if (art >> 24 == 0xFF && editor->pixel(left + x, top + y) != (art & 0xFFFFFFu)) {
                    ++count;
                }
            }
        }
        return count;
    }

    // The zoom menu shows its frame of the build's type.
    bool menuShows(int zoom)
    {
        const std::optional<Picture> strip = readPng(kArt + "/Zoom_text.png");
        return strip.has_value() && differences(strip, kMenuLeft, kMenuTop, kMenuWidth, kFrameHeight, 0,
                                         (type() * kZoomCount + zoom) * kFrameHeight) == 0;
    }

    // The same through what the X server shows in a real window.
    bool menuShowsOnScreen(int zoom)
    {
        const std::optional<Picture> strip = readPng(kArt + "/Zoom_text.png");
        const std::vector<uint32_t> shown = editor->pixels();
        if (!strip || shown.size() != 530u * 450u) {
            return false;
        }
        for (int y = 0; y < kFrameHeight; ++y) {
            for (int x = 0; x < kMenuWidth; ++x) {
                const uint32_t art = strip->argb(x, (type() * kZoomCount + zoom) * kFrameHeight + y);
                if (art >> 24 == 0xFF &&
                    (shown[static_cast<size_t>((kMenuTop + y) * 530 + kMenuLeft + x)] & 0xFFFFFFu) != (art & 0xFFFFFFu)) {
                    return false;
                }
            }
        }
        return true;
    }

    // The header of the open box, or the background where a closed box leaves it.
    bool headerShowsOpenBox()
    {
        const std::optional<Picture> header = readPng(kArt + "/Type_open.png");
        return header.has_value() &&
               differences(header, kHeaderLeft, kHeaderTop, 200, kHeaderHeight, 0, type() * kHeaderHeight) == 0;
    }
    bool headerShowsBackground()
    {
        const std::optional<Picture> back = readPng(kArt + "/" + GetParam().background);
        return back.has_value() && differences(back, kHeaderLeft, kHeaderTop, 200, kHeaderHeight, kHeaderLeft, kHeaderTop) == 0;
    }

    // For people: <screenshots>/reverb/<type>-<what>.png.
    void saveScreenshot(const std::string& what)
    {
        const char* const names[] = {"hall", "room", "plate"};
        const std::filesystem::path folder = lx62::testing::screenshotFolder() / "reverb";
        std::filesystem::create_directories(folder);
        std::string error;
        EXPECT_TRUE(editor->savePng((folder / (std::string(names[type()]) + "-" + what + ".png")).string(), error))
            << error;
    }

    void click(int x, int y)
    {
        editor->mouseMove(x, y);
        editor->mouseDown(x, y);
        editor->mouseUp(x, y);
        turn();
    }

    // Sets a parameter as the host does and waits until the editor has it.
    void hostSets(ParamID id, double value)
    {
        plugin->getController()->setParamNormalized(id, value);
        turn(120);
    }

    size_t seen = 0;
};

TEST_P(ReverbEditorTest, OpensInItsTypesLookAtFourSecondsWithTheBoxOpen)
{
    EXPECT_EQ(530, editor->width());
    EXPECT_EQ(450, editor->height());
    const std::optional<Picture> back = readPng(kArt + "/" + GetParam().background);
    ASSERT_TRUE(back.has_value());
    // The left margin beside the graph and the strip under it are the type's background.
    EXPECT_EQ(0, differences(back, 0, 40, 12, 300, 0, 40));
    EXPECT_EQ(0, differences(back, 20, 404, 150, 5, 20, 404));
    EXPECT_TRUE(menuShows(4)) << "4 s";
    EXPECT_TRUE(headerShowsOpenBox());
    // The zoom buttons and the box's panel show their type's variant.
    const std::optional<Picture> zoomOut = readPng(kArt + "/ZoomOut.png");
    EXPECT_EQ(0, differences(zoomOut, 484, 387, 17, 15, 0, type() * 30));
    const std::optional<Picture> panel = readPng(kArt + "/ParaBox_open.png");
    EXPECT_EQ(0, differences(panel, 215, 25, 90, 5, 0, type() * 92));
    // The about picture is hidden.
    const std::optional<Picture> about = readPng(kArt + "/ksnr_bak_vr.png");
    EXPECT_GT(differences(about, 100, 150, 300, 200, 100, 150), 0);

    saveScreenshot("open-4s");
}

TEST_P(ReverbEditorTest, ZoomButtonsMenuWheelAndTheirEnds)
{
    // Out: longer spans, up to 50 s and no further.
    for (int zoom = 5; zoom <= 9; ++zoom) {
        click(kZoomOutX, kZoomY);
        ASSERT_TRUE(waitFor([&] { return menuShows(std::min(zoom, 8)); })) << zoom;
    }
    // In: down to 500 ms and no further.
    for (int zoom = 7; zoom >= -1; --zoom) {
        click(kZoomInX, kZoomY);
        ASSERT_TRUE(waitFor([&] { return menuShows(std::max(zoom, 0)); })) << zoom;
    }
    // The wheel turned down over the menu moves to the next item; over a button it zooms.
    editor->wheel(450, kZoomY, -1);
    EXPECT_TRUE(waitFor([&] { return menuShows(1); }));
    editor->wheel(kZoomOutX, kZoomY, -1);
    EXPECT_TRUE(waitFor([&] { return menuShows(2); }));
    editor->wheel(kZoomInX, kZoomY, 1);
    EXPECT_TRUE(waitFor([&] { return menuShows(1); }));
    // None of it is a host parameter.
    for (const Edit& e : takeEdits()) {
        EXPECT_NE("performEdit", e.call) << e.id;
    }
}

// Each handle dragged far along its track, both ways: the step at the track's end, sent to the host
// and written to the device. Times left of the initial delay give the range minimum.
TEST_P(ReverbEditorTest, HandlesDraggedToTheirTracksEndsSetTheRangeEnds)
{
    // An initial delay of its longest, so the left of every time track lies before it.
    hostSets(reverb::kInitialDelay, 1.0);
    struct Case
    {
        ParamID tag;
        int scanX, scanY, dx, dy, count; // where to look for it along its track
        int toX, toY;                    // moved by this much
        int expected;                    // step
    };
    const Case cases[] = {
        {reverb::kDiffusion, 13 + 126, 30 + 122 + 5, 2, 0, 150, 600, 0, 10},
        {reverb::kDiffusion, 13 + 126, 30 + 122 + 5, 2, 0, 150, -600, 0, 0},
        {reverb::kDecay, 13 + 36, 30 + 345 + 5, 2, 0, 150, -600, 0, 0},
        {reverb::kRoomSize, 13 + 36, 30 + 359 + 5, 2, 0, 150, -600, 0, 0},
        {reverb::kReverbTime, 13 + 36, 30 + 317 + 5, 2, 0, 150, -600, 0, 0},
        {reverb::kHighRatio, 13 + 126, 30 + 94 + 5, 2, 0, 150, -600, 0, 1},
        {reverb::kLowRatio, 13 + 126, 30 + 108 + 5, 2, 0, 150, -600, 0, 1},
        {reverb::kInitialDelay, 13 + 36, 30 + 331 + 5, 2, 0, 150, -600, 0, 0},
        {reverb::kHpf, 13 + 36 + 20, 30 + 125 + 12, 1, -1, 90, 300, -300, 52},
        {reverb::kLpf, 13 + 0 + 8, 30 + 90 + 12, 1, -1, 90, -300, 300, 34},
        {reverb::kLowFreq, 13 + 319 + 40, 30 + 293 + 12, 1, -1, 90, 300, -300, 59},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tag);
        const auto at = findHandle(c.tag, c.scanX, c.scanY, c.dx, c.dy, c.count);
        ASSERT_TRUE(at) << "the handle is on its track";
        takeEdits();
        editor->drag(at->first, at->second, at->first + c.toX, at->second + c.toY, 12);
        turn();
        const std::vector<Edit> edits = takeEdits();
        const double expected = normalizedOf(static_cast<int>(c.tag), c.expected);
        const double before = plugin->getController()->getParamNormalized(c.tag);
        if (std::abs(before - expected) > 1e-6) {
            const auto last = lastPerformed(edits, c.tag);
            ASSERT_TRUE(last) << "a drag that moves the step is an edit";
            EXPECT_EQ(c.expected, stepOf(static_cast<int>(c.tag), *last));
            EXPECT_EQ("endEdit", edits.back().call);
        }
        EXPECT_NEAR(expected, plugin->getController()->getParamNormalized(c.tag), 1e-6);
        EXPECT_TRUE(device.waitForValue(kDeviceIds[c.tag], 0, c.expected)) << "the edit reaches the device";
    }
}

// The reverb time's text depends on the room size: a room size changed on the device redraws the
// Reverb Time field and handle with the device's new text.
TEST_P(ReverbEditorTest, ARoomSizeFromTheDeviceRedrawsTheReverbTimeTexts)
{
    const auto field = [&] {
        std::vector<uint32_t> pixels;
        for (int y = 32; y < 41; ++y) {
            for (int x = 315; x < 357; ++x) {
                pixels.push_back(editor->pixel(x, y));
            }
        }
        return pixels;
    };
    device.mustControl("set 66 0 40");
    device.mustControl("set 71 0 0");
    ASSERT_TRUE(waitFor([&] { return stepOf(reverb::kRoomSize, plugin->getController()->getParamNormalized(3)) == 0; }));
    turn(200);
    const std::vector<uint32_t> before = field();
    device.mustControl("set 71 0 31");
    EXPECT_TRUE(waitFor([&] { return field() != before; })) << "the field shows the new reverb time";
}

// The Initial Delay handle always works on the 0..500 ms axis: while it is held the graph, its
// grid and the menu show 500 ms, and the chosen span comes back with the release.
TEST_P(ReverbEditorTest, HoldingTheInitialDelayHandleShowsHalfASecond)
{
    hostSets(reverb::kInitialDelay, normalizedOf(reverb::kInitialDelay, 60));
    const auto at = findHandle(reverb::kInitialDelay, 13 + 36, 30 + 331 + 5, 2, 0, 150);
    ASSERT_TRUE(at);
    editor->mouseMove(at->first, at->second);
    editor->mouseDown(at->first, at->second);
    editor->mouseMove(at->first + 1, at->second);
    ASSERT_TRUE(waitFor([&] { return menuShows(0); })) << "500 ms while held";
    saveScreenshot("initial-delay-held");
    editor->mouseUp(at->first + 1, at->second);
    EXPECT_TRUE(waitFor([&] { return menuShows(4); })) << "4 s again";
}

TEST_P(ReverbEditorTest, ADeviceChangeMovesItsHandle)
{
    const auto before = findHandle(reverb::kDiffusion, 13 + 126, 30 + 127, 1, 0, 300);
    ASSERT_TRUE(before);
    const int target = stepOf(reverb::kDiffusion, plugin->getController()->getParamNormalized(reverb::kDiffusion)) >= 5
                           ? 0
                           : 10;
    device.mustControl("set 67 0 " + std::to_string(target));
    // The handle's left end lies 28 pixels per step along its track.
    ASSERT_TRUE(waitFor([&] {
        return parameterAt(13 + 126 + 28 * target + 5, 30 + 127) == reverb::kDiffusion;
    }));
    EXPECT_NE(parameterAt(before->first, before->second), reverb::kDiffusion);
}

TEST_P(ReverbEditorTest, ValueFieldsDragButTakeNoTypedText)
{
    // Reverb Time's field: dragged up, the value rises step by step.
    hostSets(reverb::kReverbTime, normalizedOf(reverb::kReverbTime, 20));
    takeEdits();
    editor->drag(336, 36, 336, 26, 10);
    turn();
    const auto up = lastPerformed(takeEdits(), reverb::kReverbTime);
    ASSERT_TRUE(up);
    EXPECT_EQ(30, stepOf(reverb::kReverbTime, *up)) << "one step a pixel";
    EXPECT_TRUE(device.waitForValue(66, 0, 30));
    // Dragged far down it stops at the range's start.
    editor->drag(336, 36, 336, 200, 10);
    turn();
    const auto down = lastPerformed(takeEdits(), reverb::kReverbTime);
    ASSERT_TRUE(down);
    EXPECT_EQ(0, stepOf(reverb::kReverbTime, *down));

    // Double-clicked and typed into, a field changes nothing: it is only dragged. (4: Return)
    hostSets(reverb::kDecay, normalizedOf(reverb::kDecay, 20));
    takeEdits();
    for (const char* text : {"40", "99", "abc"}) {
        click(336, 66);
        click(336, 66);
        for (const char* c = text; *c != 0; ++c) {
            editor->keyDown(static_cast<char16_t>(*c), 0);
            editor->keyUp(static_cast<char16_t>(*c), 0);
        }
        editor->keyDown(0, 4);
        editor->keyUp(0, 4);
        turn();
        EXPECT_FALSE(lastPerformed(takeEdits(), reverb::kDecay)) << text;
        EXPECT_NEAR(normalizedOf(reverb::kDecay, 20), plugin->getController()->getParamNormalized(reverb::kDecay),
                    1e-6);
    }
}

TEST_P(ReverbEditorTest, TheParameterBoxSlidesClosedAndOpen)
{
    ASSERT_EQ(parameterAt(336, 36), reverb::kReverbTime) << "an open box shows its fields";
    click(kToggleX, kToggleY);
    // While it slides the fields are gone; closed, it leaves the background.
    EXPECT_NE(parameterAt(336, 36), reverb::kReverbTime);
    ASSERT_TRUE(waitFor([&] { return headerShowsBackground(); }));
    EXPECT_NE(parameterAt(336, 36), reverb::kReverbTime);
    // The wheel turned towards the user over the toggle opens it again.
    editor->wheel(kToggleX, kToggleY, -1);
    ASSERT_TRUE(waitFor([&] { return parameterAt(336, 36) == reverb::kReverbTime; })) << "open again";
    EXPECT_TRUE(headerShowsOpenBox());
    // Reversed half way: a click while it closes opens it from where it is.
    click(kToggleX, kToggleY);
    turn(100);
    click(kToggleX, kToggleY);
    EXPECT_TRUE(waitFor([&] { return parameterAt(336, 36) == reverb::kReverbTime; }));
}

TEST_P(ReverbEditorTest, ZoomAndBoxSurviveClosingAndReopening)
{
    // 25 s and a closed box.
    for (int i = 0; i < 3; ++i) {
        click(kZoomOutX, kZoomY);
    }
    ASSERT_TRUE(waitFor([&] { return menuShows(7); }));
    click(kToggleX, kToggleY);
    ASSERT_TRUE(waitFor([&] { return headerShowsBackground(); }));
    editor.reset();
    plugin->idle();
    ASSERT_NO_FATAL_FAILURE(openEditor());
    EXPECT_TRUE(waitFor([&] { return menuShows(7); })) << "25 s again";
    EXPECT_TRUE(headerShowsBackground()) << "still closed";
    EXPECT_NE(parameterAt(336, 36), reverb::kReverbTime);
    saveScreenshot("closed-25s");
}

TEST_P(ReverbEditorTest, TheAboutBoxOpensOnItsAreaAndClosesOnAnyClick)
{
    const std::optional<Picture> about = readPng(kArt + "/ksnr_bak_vr.png");
    ASSERT_TRUE(about.has_value());
    // Any click closes it, also one where a value field lies under it, and changes nothing.
    for (const auto& [x, y] : {std::pair{300, 300}, std::pair{336, 36}}) {
        click(40, 12);
        ASSERT_TRUE(waitFor([&] { return differences(about, 100, 150, 300, 200, 100, 150) == 0; }));
        takeEdits();
        editor->drag(x, y, x, y - 20, 6);
        turn();
        EXPECT_TRUE(waitFor([&] { return differences(about, 100, 150, 300, 200, 100, 150) > 0; })) << x << "," << y;
        for (const Edit& e : takeEdits()) {
            EXPECT_NE("performEdit", e.call) << e.id;
        }
        EXPECT_TRUE(menuShows(4));
    }
}

// A real window on the X display (run under xvfb-run): the X server shows the editor, and the whole
// screen is kept for people (<screenshots>/reverb/x11-display-<type>.png).
TEST_P(ReverbEditorTest, InARealWindowTheXServerShowsTheEditor)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    editor.reset();
    std::string error;
    editor = EditorHost::open(*plugin, EditorHost::Parent::kX11, error);
    ASSERT_TRUE(editor) << error;
    const std::optional<Picture> back = readPng(kArt + "/" + GetParam().background);
    ASSERT_TRUE(back);
    ASSERT_TRUE(waitFor([&] {
        const std::vector<uint32_t> shown = editor->pixels();
        return shown.size() == 530u * 450u && (shown[40 * 530 + 5] & 0xFFFFFFu) == back->at(5, 40) &&
               (shown[420 * 530 + 100] & 0xFFFFFFu) == back->at(100, 420);
    })) << "the X server shows the type's background";
    EXPECT_TRUE(menuShowsOnScreen(4));

    Display* display = XOpenDisplay(nullptr);
    ASSERT_NE(nullptr, display);
    const std::optional<Picture> screen = lx62::testing::grabScreen(display);
    XCloseDisplay(display);
    ASSERT_TRUE(screen);
    const char* const names[] = {"hall", "room", "plate"};
    lx62::testing::writePng(*screen, lx62::testing::screenshotFolder() / "reverb" /
                                                  (std::string("x11-display-") + names[type()] + ".png"));
}

// The brand host's reverb window (opened from an input pane) shows the editor of the device's
// reverb type inside its drawn window, and a handle dragged there reaches the device.
TEST(ReverbEditorInTheBrandHost, TheReverbWindowShowsTheDevicesTypeAndItsHandleReachesTheDevice)
{
    using lx62::kernel::testing::ChildProcess;
    using lx62::kernel::testing::joinedLines;
    ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("reverbeditor").c_str(), 1);
    const std::string socket = lx62::device::testing::testSocketPath("reverbeditor-brand");
    ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    lx62::device::testing::DeviceProcess device;
    ASSERT_TRUE(device.start(socket));
    // The hall reverb (the device's first type) with Diffusion 0.
    device.mustControl("set 65 0 0");
    device.mustControl("set 67 0 0");

    // The window: a 26-pixel header, the editor below it. The Diffusion handle at 0 starts at the
    // left end of its track; dragged past the right end it gives 10.
    const std::string window = "ZelvaneVstEditor55";
    constexpr int kTop = 26;
    const int x = 13 + 126 + 40;
    const int y = kTop + 30 + 122 + 5;
    const std::filesystem::path folder = lx62::testing::screenshotFolder() / "reverb" / "brandhost";
    std::filesystem::remove_all(folder);
    ChildProcess host;
    ASSERT_TRUE(host.start("/usr/bin/env",
                           {"-u", "DISPLAY", LX62_DAWHOST_PROGRAM, "--follow", "--effect-module",
                            LX62_REVERB_HALL_BUNDLE, "--effect-module", LX62_REVERB_ROOM_BUNDLE, "--effect-module",
                            LX62_REVERB_PLATE_BUNDLE, "--channel", "LX62 Input 1", "--run-for", "7000", "--set-at",
                            "2500", "Audio 1", "editReverb", "1", "--drag-at", "4000", window, std::to_string(x),
                            std::to_string(y), std::to_string(x + 370), std::to_string(y), "--png-at", "5000",
                            folder.string(), "--close-at", "6000", window, LX62_EXTENSION_MODULE}));
    std::vector<std::string> lines;
    // The host's steps wait for the editor's window, however long a loaded machine takes.
    constexpr int kPatienceMs = 60000;
    const auto saw = [&](const std::string& wanted) {
        return std::find(lines.begin(), lines.end(), wanted) != lines.end() || host.waitForLine(wanted, lines, kPatienceMs).has_value();
    };
    EXPECT_TRUE(saw("view editor of " + window + " attached at 0,26 (530 x 450)")) << joinedLines(lines);
    EXPECT_TRUE(device.waitForValue(67, 0, 10, std::chrono::milliseconds(kPatienceMs)))
        << "the dragged handle reached the device";
    ASSERT_TRUE(saw("png " + (folder / window).string() + ".png")) << joinedLines(lines);
    EXPECT_TRUE(saw("window " + window + " closed")) << joinedLines(lines);
    EXPECT_TRUE(saw("view editor of " + window + " removed")) << joinedLines(lines);
    EXPECT_EQ(0, host.waitForExit(kPatienceMs));

    const std::optional<Picture> picture = readPng((folder / (window + ".png")).string());
    const std::optional<Picture> back = readPng(kArt + "/Back_Hall.png");
    ASSERT_TRUE(picture.has_value() && back.has_value());
    for (const auto& [px, py] : {std::pair{5, 60}, std::pair{5, 300}, std::pair{100, 420}}) {
        EXPECT_EQ(back->argb(px, py) & 0xFFFFFFu, picture->at(px, kTop + py)) << "the hall's background at " << px << "," << py;
    }
    // The servers stay registered in the test's registry for the other tests of this program.
    device.stop();
}

const Module kModules[] = {
    {LX62_REVERB_ROOM_BUNDLE, &reverb::kRoomBuild, "Back_Room.png"},
    {LX62_REVERB_PLATE_BUNDLE, &reverb::kPlateBuild, "Back_Plate.png"},
    {LX62_REVERB_HALL_BUNDLE, &reverb::kHallBuild, "Back_Hall.png"},
};

INSTANTIATE_TEST_SUITE_P(Builds, ReverbEditorTest, ::testing::ValuesIn(kModules),
                         [](const ::testing::TestParamInfo<Module>& info) {
                             return std::string(info.param.build->type == 0   ? "Hall"
                                                : info.param.build->type == 1 ? "Room"
                                                                              : "Plate");
                         });

} // namespace

// Every program supplies the framework's factory accessor; the modules are loaded, so this one
// only completes the link of the in-process objects.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(reverb::kRoomBuild);
}
