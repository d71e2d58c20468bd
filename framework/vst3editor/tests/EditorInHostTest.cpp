// The test editor plug-in in the stand-in host, headless: the editor opens in the host's parent,
// paints what an offscreen render of the same editor shows (the artwork of its own module), turns
// a knob drag, keys (also typed into a value field) and right clicks into the host's edits and
// context menus, and closes and reopens without leftovers. Two modules with an image of the same
// name each draw their own.
#include "framework/core/parameters/ZParameterStorageBase.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "framework/gui/gdiplus/ZGdiplusToken.h"
#include "framework/gui/gdiplus/ZOnscreenCanvas.h"
#include "framework/gui/gdiplus/ZWinGDIPlusOffscreenCanvasImp.h"
#include "framework/gui/tests/StorageBinding.h"
#include "framework/vst3editor/tests/editorplugin/TestEditor.h"
#include "sdk/vst/IEditController.h"
#include "sdk/vst/IParameterFinder.h"
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/Vst3Module.h"
#include "standins/vst3host/tests/RunProgram.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <optional>
#include <thread>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::vst3host::EditorHost;
using lx62::vst3host::PluginInstance;
using lx62::vst3host::Vst3Module;
using testeditor::TestEditor;

const std::string kBundle = LX62_TEST_EDITOR_BUNDLE;
const std::string kBrassBundle = LX62_TEST_EDITOR_BRASS_BUNDLE;
const std::string kArt = LX62_TEST_EDITOR_ART_DIR;
const std::string kBrassArt = LX62_TEST_EDITOR_BRASS_ART_DIR;

uint32_t rgb(const ZColor& c)
{
    return static_cast<uint32_t>(c.red) << 16 | static_cast<uint32_t>(c.green) << 8 | c.blue;
}

// One of the generated images, as the build drew it.
class ArtImage
{
public:
    explicit ArtImage(const std::string& path) : image_(cairo_image_surface_create_from_png(path.c_str())) {}
    ~ArtImage() { cairo_surface_destroy(image_); }
    ArtImage(const ArtImage&) = delete;
    ArtImage& operator=(const ArtImage&) = delete;
    bool ok() const { return cairo_surface_status(image_) == CAIRO_STATUS_SUCCESS; }
    // Premultiplied 0xAARRGGBB.
    uint32_t argb(int x, int y) const
    {
        cairo_surface_flush(image_);
        const auto* row = cairo_image_surface_get_data(image_) + y * cairo_image_surface_get_stride(image_);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }

private:
    cairo_surface_t* image_;
};

// The frame of the knob strip a dial of `rect` shows for `value`, compared where the strip is
// opaque (its corners show the background): the number of pixels that differ from it.
int knobFrameDifferences(const EditorHost& editor, const ZRect& rect, const ArtImage& strip, double value)
{
    const int frame = static_cast<int>(std::lround(value * (TestEditor::kKnobFrames - 1)));
    int differences = 0;
    for (int y = 0; y < rect.height(); ++y) {
        for (int x = 0; x < rect.width(); ++x) {
            const uint32_t art = strip.argb(x, frame * rect.height() + y);
            if (art >> 24 == 0xFF && editor.pixel(rect.left + x, rect.top + y) != (art & 0xFFFFFFu)) {
                ++differences;
            }
        }
    }
    return differences;
}

struct Edit
{
    std::string call;
    unsigned id = 0;
    double value = -1;
};

Edit parse(const std::string& line)
{
    Edit e;
    char name[32] = {};
    unsigned id = 0;
    double value = -1;
    const int n = std::sscanf(line.c_str(), "%31s %u %lf", name, &id, &value);
    e.call = name;
    if (n >= 2) {
        e.id = id;
    }
    if (n >= 3) {
        e.value = value;
    }
    return e;
}

// Loaded once and kept, as a host keeps a module it uses: what the module keeps for its lifetime
// (font and GDI stock caches) stays reachable, so LeakSanitizer reports only what opening and
// closing editors leave behind.
std::shared_ptr<Vst3Module> sharedModule(const std::string& bundle, std::string& error)
{
    static auto* kept = new std::map<std::string, std::shared_ptr<Vst3Module>>();
    std::shared_ptr<Vst3Module>& module = (*kept)[bundle];
    if (!module) {
        module = Vst3Module::load(bundle, error);
    }
    return module;
}

class EditorInHost : public ::testing::Test
{
protected:
    void SetUp() override
    {
        std::string error;
        module = sharedModule(kBundle, error);
        ASSERT_TRUE(module) << error;
        plugin = PluginInstance::create(module, error);
        ASSERT_TRUE(plugin) << error;
        IEditController2* knobs = nullptr;
        ASSERT_EQ(
            plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)),
            kResultOk);
        knobs->setKnobMode(2); // linear: a drag up turns the knob up
        knobs->release();
        editor = EditorHost::open(*plugin, EditorHost::Parent::kHeadless, error);
        ASSERT_TRUE(editor) << error;
        editor->run(120);
    }

    void TearDown() override
    {
        editor.reset();
        plugin.reset();
    }

    std::vector<Edit> takeEdits()
    {
        std::vector<Edit> out;
        const auto& log = plugin->getHandler().log();
        for (size_t i = seen; i < log.size(); ++i) {
            out.push_back(parse(log[i]));
        }
        seen = log.size();
        return out;
    }

    std::shared_ptr<Vst3Module> module;
    std::unique_ptr<PluginInstance> plugin;
    std::unique_ptr<EditorHost> editor;
    size_t seen = 0;
};

TEST_F(EditorInHost, OpensInTheHostsParentAndPaintsWhatAnOffscreenRenderShows)
{
    EXPECT_EQ(editor->width(), TestEditor::kWidth);
    EXPECT_EQ(editor->height(), TestEditor::kHeight);
    EXPECT_GE(editor->timerCount(), 1u) << "the editor works from the host's run loop";
    const auto presented = editor->takePresented();
    ASSERT_FALSE(presented.empty()) << "the first paint reaches the host's parent";

    // The same editor drawn offscreen in this process, on a storage with the plug-in's values.
    ZParameterStorageBase storage;
    testgain::installParameters(nullptr, &storage);
    for (int32_t i = 0; i < storage.getParameterCount(); ++i) {
        storage.setNormalized(
            i, static_cast<float>(plugin->getController()->getParamNormalized(static_cast<ParamID>(i))));
    }
    ZGdiplusToken token;
    lx62::gui::test::StorageBinding wrapper(&storage);
    TestEditor local(&wrapper);
    local.open(ZPoint{0, 0});
    ZWinGDIPlusOffscreenCanvasImp surface(ZRect{0, 0, TestEditor::kWidth, TestEditor::kHeight});
    ZOnscreenCanvas canvas(&surface);
    local.draw(canvas, 0, ZRect{});
    int compared = 0;
    for (const auto& area : presented) {
        for (int y = area[1]; y < area[1] + area[3]; ++y) {
            for (int x = area[0]; x < area[0] + area[2]; ++x) {
                Gdiplus::ARGB colour = 0;
                Gdiplus::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(surface.getImage()), x, y,
                                            &colour);
                ASSERT_EQ(editor->pixel(x, y), colour & 0xFFFFFFu) << "at " << x << "," << y;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 0);
    local.close();

    // The pictures are the module's artwork.
    const ArtImage back(kArt + "/back.png");
    const ArtImage badge(kArt + "/badge.png");
    ASSERT_TRUE(back.ok() && badge.ok());
    EXPECT_EQ(editor->pixel(5, 5), back.argb(5, 5) & 0xFFFFFFu);
    EXPECT_EQ(editor->pixel(250, 60), badge.argb(30, 40) & 0xFFFFFFu);
    std::string error;
    const auto png = HostTest::workFolder("editor_in_host") / "test-editor.png";
    EXPECT_TRUE(editor->savePng(png.string(), error)) << error;
}

TEST_F(EditorInHost, AKnobDragIsOneGestureWithTheValuesTheKnobShows)
{
    takeEdits();
    editor->drag(60, 90, 60, 40);
    editor->run(100);
    const std::vector<Edit> edits = takeEdits();
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().call, "beginEdit");
    EXPECT_EQ(edits.front().id, 0u);
    EXPECT_EQ(edits.back().call, "endEdit");
    EXPECT_EQ(edits.back().id, 0u);
    double last = -1;
    int performs = 0;
    for (size_t i = 1; i + 1 < edits.size(); ++i) {
        ASSERT_EQ(edits[i].call, "performEdit") << "one gesture: nothing but values between begin and end";
        EXPECT_EQ(edits[i].id, 0u);
        EXPECT_GE(edits[i].value, last) << "dragging up only turns the knob up";
        last = edits[i].value;
        ++performs;
    }
    EXPECT_GE(performs, 2);
    EXPECT_EQ(editor->lastCursor(), 32512) << "the arrow over the editor";
    EXPECT_GT(last, 0.0);
    EXPECT_LE(last, 1.0);
    EXPECT_DOUBLE_EQ(plugin->getController()->getParamNormalized(0), last) << "the host holds the last value";
    // The dial shows the frame of its strip that the value picks.
    const ArtImage strip(kArt + "/knob.png");
    ASSERT_TRUE(strip.ok());
    EXPECT_EQ(knobFrameDifferences(*editor, TestEditor::kKnobA, strip, last), 0);
    EXPECT_GT(knobFrameDifferences(*editor, TestEditor::kKnobA, strip, 0.0), 0);
}

TEST_F(EditorInHost, KeysStepTheFocusedKnobAndTheRightClickOpensTheHostsMenu)
{
    // A click gives the knob the keys.
    editor->mouseMove(160, 60);
    editor->mouseDown(160, 60);
    editor->mouseUp(160, 60);
    editor->run(100);
    takeEdits();
    const double before = plugin->getController()->getParamNormalized(1);
    EXPECT_EQ(editor->keyDown(0, 12), kResultTrue) << "up arrow";
    EXPECT_EQ(editor->keyDown(0, 12), kResultTrue) << "held: a repeat";
    EXPECT_EQ(editor->keyUp(0, 12), kResultFalse) << "a knob takes no key release";
    std::vector<Edit> edits = takeEdits();
    ASSERT_GE(edits.size(), 3u);
    EXPECT_EQ(edits.front().call, "beginEdit");
    EXPECT_EQ(edits.front().id, 1u);
    EXPECT_EQ(edits.back().call, "endEdit") << "the key's release ends the gesture";
    EXPECT_GT(plugin->getController()->getParamNormalized(1), before);

    // Right clicks: the host's menu for the knob's parameter, and without one on the plain pane.
    for (const auto& [x, expected] : {std::pair{60, std::string("contextMenu 0 at 60,50")},
                                      std::pair{250, std::string("contextMenu none at 250,50")}}) {
        editor->mouseMove(x, 50);
        editor->mouseDown(x, 50, 2);
        editor->mouseUp(x, 50, 2);
        editor->run(60);
        edits = takeEdits();
        ASSERT_EQ(edits.size(), 1u) << x;
        const auto& log = plugin->getHandler().log();
        EXPECT_EQ(log.back(), expected);
    }

    IParameterFinder* finder = nullptr;
    ASSERT_EQ(editor->view()->queryInterface(IParameterFinder::iid, reinterpret_cast<void**>(&finder)),
              kResultOk);
    ParamID tag = 77;
    EXPECT_EQ(finder->findParameter(160, 60, tag), kResultOk);
    EXPECT_EQ(tag, 1u);
    EXPECT_EQ(finder->findParameter(250, 60, tag), kResultOk);
    EXPECT_EQ(tag, 1000u);
    EXPECT_EQ(finder->findParameter(5, 5, tag), kResultFalse) << "the background has no tag";
    finder->release();
}

// VST3 virtual keys of the editing keys.
constexpr int16_t kBackSpace = 1;
constexpr int16_t kReturn = 4;
constexpr int16_t kEscape = 6;
constexpr int16_t kEnd = 9;
constexpr int16_t kHome = 10;
constexpr int16_t kLeft = 11;
constexpr int16_t kRight = 13;
constexpr int16_t kDelete = 22;

// One key of a typed sequence: a character (virtual key 0) or an editing key.
struct Stroke
{
    char16_t character = 0;
    int16_t virtualKey = 0;
};

std::vector<Stroke> text(const char* typed)
{
    std::vector<Stroke> strokes;
    for (const char* c = typed; *c; ++c) {
        strokes.push_back({static_cast<char16_t>(*c), 0});
    }
    return strokes;
}

std::vector<Stroke> operator+(std::vector<Stroke> a, const std::vector<Stroke>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::vector<Stroke> keys(std::initializer_list<int16_t> virtualKeys)
{
    std::vector<Stroke> strokes;
    for (const int16_t key : virtualKeys) {
        strokes.push_back({0, key});
    }
    return strokes;
}

TEST_F(EditorInHost, KeysTheHostForwardsEditTheOpenFieldAndReturnCommitsOneGesture)
{
    const ZRect box = TestEditor::kValueBox;
    const int x = (box.left + box.right) / 2;
    const int y = (box.top + box.bottom) / 2;
    // The field wears the box's glass a shade lighter, its text selected in a tint of the ink;
    // the text starts at the left.
    const ZColor face = TestEditor::kFieldColours.face;
    const uint32_t faceRgb = static_cast<uint32_t>(face.red << 16 | face.green << 8 | face.blue);
    const uint32_t selectionRgb = 0x42667Du; // four tenths ink over the glass
    const auto fieldOpen = [&] { return editor->pixel(box.right - 2, box.top + 1) == faceRgb; };

    struct Case
    {
        const char* what;
        std::vector<Stroke> strokes;
        std::optional<double> committed; // the gain in dB; none: nothing reaches the host
    };
    // The field opens with its text selected; each case leaves a number only when every editing
    // key did its part (otherwise the text is invalid and nothing is committed).
    const std::vector<Case> cases = {
        {"typed and Return", text("5.5") + keys({kReturn}), 5.5},
        {"Escape cancels", text("0") + keys({kEscape}), std::nullopt},
        {"Home, Delete", text("x0") + keys({kHome, kDelete, kReturn}), 0.0},
        {"BackSpace", text("1x") + keys({kBackSpace, kReturn}), 1.0},
        {"Left, Delete", text("0x") + keys({kLeft, kDelete, kReturn}), 0.0},
        {"Home, Right, BackSpace", text("x1") + keys({kHome, kRight, kBackSpace, kReturn}), 1.0},
        {"Home, End, BackSpace", text("0x") + keys({kHome, kEnd, kBackSpace, kReturn}), 0.0},
    };
    const auto normalized = [](double decibels) {
        return (decibels - testgain::kGainMinimum) / (testgain::kGainMaximum - testgain::kGainMinimum);
    };
    double value = plugin->getController()->getParamNormalized(0);
    for (const Case& c : cases) {
        editor->mouseMove(x, y);
        for (int i = 0; i < 2; ++i) {
            editor->mouseDown(x, y);
            editor->mouseUp(x, y);
        }
        editor->run(100);
        ASSERT_TRUE(fieldOpen()) << c.what << ": a double click opens the field";
        // Past the field's 2-pixel margin.
        EXPECT_EQ(editor->pixel(box.left + 3, box.top + 1), selectionRgb) << c.what << ": the value selected";
        takeEdits();
        for (const Stroke& stroke : c.strokes) {
            EXPECT_EQ(editor->keyDown(stroke.character, stroke.virtualKey), kResultTrue)
                << c.what << ": the open field takes every key";
            editor->keyUp(stroke.character, stroke.virtualKey);
        }
        editor->run(100);
        EXPECT_FALSE(fieldOpen()) << c.what << ": Return and Escape close the field";
        const std::vector<Edit> edits = takeEdits();
        if (!c.committed) {
            EXPECT_TRUE(edits.empty()) << c.what;
            EXPECT_EQ(plugin->getController()->getParamNormalized(0), value) << c.what;
            continue;
        }
        ASSERT_EQ(edits.size(), 3u) << c.what << ": one gesture";
        EXPECT_EQ(edits[0].call, "beginEdit");
        EXPECT_EQ(edits[1].call, "performEdit");
        EXPECT_EQ(edits[1].id, 0u);
        EXPECT_NEAR(edits[1].value, normalized(*c.committed), 1e-5) << c.what;
        EXPECT_EQ(edits[2].call, "endEdit") << c.what << ": the release of Return ends it";
        EXPECT_EQ(edits[2].id, 0u);
        value = plugin->getController()->getParamNormalized(0);
        EXPECT_NEAR(value, normalized(*c.committed), 1e-5) << c.what;
    }
    EXPECT_EQ(editor->keyDown(u'1', 0), kResultFalse) << "with the field closed a digit goes nowhere";
    editor->keyUp(u'1', 0);
}

TEST_F(EditorInHost, WithoutAHostRunLoopTheEditorWorksInTheHostsTimerCallsOnItsThread)
{
    editor.reset();
    std::string error;
    editor =
        EditorHost::open(*plugin, EditorHost::Parent::kHeadless, error, EditorHost::Loop::kControllerTimer);
    ASSERT_TRUE(editor) << error;
    EXPECT_EQ(editor->timerCount(), 0u) << "no run loop to register with";
    EXPECT_EQ(editor->eventHandlerCount(), 0u);
    editor->run(120);
    EXPECT_FALSE(editor->takePresented().empty()) << "painted from the host's timer calls";
    EXPECT_EQ(editor->pixel(5, 5), ArtImage(kArt + "/back.png").argb(5, 5) & 0xFFFFFFu);
    takeEdits();

    // A timer call from another thread leaves the windows (and the queued press) alone.
    editor->mouseMove(60, 90);
    editor->mouseDown(60, 90);
    std::thread([this] { plugin->idle(); }).join();
    EXPECT_TRUE(takeEdits().empty());

    for (int i = 1; i <= 8; ++i) {
        editor->run(20);
        editor->mouseMove(60, 90 - 5 * i);
    }
    editor->run(20);
    editor->mouseUp(60, 50);
    editor->run(100);
    const std::vector<Edit> edits = takeEdits();
    ASSERT_GE(edits.size(), 3u) << "the press and the moves were read on the host's thread";
    EXPECT_EQ(edits.front().call, "beginEdit");
    EXPECT_EQ(edits.back().call, "endEdit");
    const double value = plugin->getController()->getParamNormalized(0);
    EXPECT_GT(value, 0.0);
    // The idle timer ran: the dial shows the value the host holds.
    const ArtImage strip(kArt + "/knob.png");
    ASSERT_TRUE(strip.ok());
    EXPECT_EQ(knobFrameDifferences(*editor, TestEditor::kKnobA, strip, value), 0);
}

// The drop zone as the editor shows it after taking `name`, drawn offscreen in this process.
std::vector<uint32_t> renderedDropZone(const std::string& name)
{
    ZParameterStorageBase storage;
    testgain::installParameters(nullptr, &storage);
    ZGdiplusToken token;
    lx62::gui::test::StorageBinding wrapper(&storage);
    TestEditor local(&wrapper);
    local.open(ZPoint{0, 0});
    const ZRect zone = TestEditor::kDropZone;
    EXPECT_TRUE(local.filesDropped({"/folder/" + name}, ZPoint{zone.left + 5, zone.top + 5}));
    ZWinGDIPlusOffscreenCanvasImp surface(ZRect{0, 0, TestEditor::kWidth, TestEditor::kHeight});
    ZOnscreenCanvas canvas(&surface);
    local.draw(canvas, 0, ZRect{});
    std::vector<uint32_t> pixels;
    for (int y = zone.top; y < zone.bottom; ++y) {
        for (int x = zone.left; x < zone.right; ++x) {
            Gdiplus::ARGB colour = 0;
            Gdiplus::GdipBitmapGetPixel(static_cast<Gdiplus::GpBitmap*>(surface.getImage()), x, y, &colour);
            pixels.push_back(colour & 0xFFFFFFu);
        }
    }
    local.close();
    return pixels;
}

TEST_F(EditorInHost, DroppedFilesReachTheEditorOnlyWhereItTakesThem)
{
    const auto folder = HostTest::workFolder("editor_in_host_drop");
    const std::string file = (folder / "Kick 01.wav").string();
    std::ofstream(file) << "RIFF";
    const ZRect zone = TestEditor::kDropZone;
    const auto zonePixels = [this, &zone] {
        std::vector<uint32_t> pixels;
        for (int y = zone.top; y < zone.bottom; ++y) {
            for (int x = zone.left; x < zone.right; ++x) {
                pixels.push_back(editor->pixel(x, y));
            }
        }
        return pixels;
    };
    const std::vector<uint32_t> empty = zonePixels();
    takeEdits();
    EXPECT_EQ(editor->pixel(zone.left + 1, zone.top + 1), rgb(TestEditor::kDropZoneColor));

    struct Case
    {
        const char* what;
        int x;
        int y;
        std::vector<std::string> paths;
    };
    const std::vector<Case> refused = {
        {"outside the drop zone", 60, 60, {file}},
        {"a folder", zone.left + 10, zone.top + 8, {folder.string()}},
        {"a missing file", zone.left + 10, zone.top + 8, {(folder / "missing.wav").string()}},
        {"a relative path", zone.left + 10, zone.top + 8, {"Kick 01.wav"}},
    };
    for (const Case& c : refused) {
        editor->dropFiles(c.x, c.y, c.paths);
        editor->run(80);
        EXPECT_EQ(editor->takeDropResults(), std::vector<bool>{false}) << c.what;
    }
    EXPECT_EQ(zonePixels(), empty) << "nothing was taken";
    for (const Edit& e : takeEdits()) {
        ADD_FAILURE() << "a drop is no edit: " << e.call << " " << e.id;
    }

    editor->dropFiles(zone.left + 10, zone.top + 8, {file});
    editor->run(120);
    EXPECT_EQ(editor->takeDropResults(), std::vector<bool>{true});
    const std::vector<uint32_t> shown = zonePixels();
    EXPECT_NE(shown, empty) << "the zone shows the name";
    EXPECT_EQ(shown, renderedDropZone("Kick 01.wav")) << "the name of the dropped file, and no other";
    EXPECT_NE(shown, renderedDropZone("Kick 02.wav"));
}

TEST_F(EditorInHost, ClosesAndReopensWithoutLeftovers)
{
    const size_t timers = editor->timerCount();
    editor->view()->attached(nullptr, kPlatformTypeX11EmbedWindowID);
    EXPECT_EQ(editor->timerCount(), timers) << "a second open without a close makes no second window";

    for (int round = 0; round < 3; ++round) {
        editor->close();
        EXPECT_EQ(editor->timerCount(), 0u) << "closing hands back every timer";
        EXPECT_EQ(editor->eventHandlerCount(), 0u);
        std::string error;
        editor.reset();
        editor = EditorHost::open(*plugin, EditorHost::Parent::kHeadless, error);
        ASSERT_TRUE(editor) << error;
        editor->run(80);
        EXPECT_EQ(editor->pixel(5, 5), ArtImage(kArt + "/back.png").argb(5, 5) & 0xFFFFFFu) << "round " << round;
    }
}

// Two plug-in modules in one process, each with an image named "knob": each editor draws the
// knob of its own module.
TEST(EditorModules, EachModuleFindsItsOwnImagesByName)
{
    struct Opened
    {
        std::shared_ptr<Vst3Module> module;
        std::unique_ptr<PluginInstance> plugin;
        std::unique_ptr<EditorHost> editor;
    };
    std::vector<Opened> opened;
    for (const std::string& bundle : {kBundle, kBrassBundle}) {
        std::string error;
        Opened one;
        one.module = sharedModule(bundle, error);
        ASSERT_TRUE(one.module) << error;
        one.plugin = PluginInstance::create(one.module, error);
        ASSERT_TRUE(one.plugin) << error;
        one.editor = EditorHost::open(*one.plugin, EditorHost::Parent::kHeadless, error);
        ASSERT_TRUE(one.editor) << error;
        opened.push_back(std::move(one));
    }
    for (Opened& one : opened) {
        one.editor->run(80);
    }
    const ArtImage steel(kArt + "/knob.png");
    const ArtImage brass(kBrassArt + "/knob.png");
    ASSERT_TRUE(steel.ok() && brass.ok());
    const double value = opened[0].plugin->getController()->getParamNormalized(0);
    ASSERT_EQ(value, opened[1].plugin->getController()->getParamNormalized(0));
    EXPECT_EQ(knobFrameDifferences(*opened[0].editor, TestEditor::kKnobA, steel, value), 0);
    EXPECT_GT(knobFrameDifferences(*opened[0].editor, TestEditor::kKnobA, brass, value), 100);
    EXPECT_EQ(knobFrameDifferences(*opened[1].editor, TestEditor::kKnobA, brass, value), 0);
    EXPECT_GT(knobFrameDifferences(*opened[1].editor, TestEditor::kKnobA, steel, value), 100);
}

} // namespace
