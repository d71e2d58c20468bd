// lx62-vst3host edit on the test editor plug-in, as a person or a script uses it: headless with
// scripted input and a PNG, and shown in a real X11 window (this program runs under Xvfb) with
// the mouse and keys coming from the X server.
#include "standins/vst3host/EditorHost.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/Vst3Module.h"
#include "standins/vst3host/tests/RunProgram.h"
#include "testsupport/PrivateXServer.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>

namespace {

const std::string kBundle = LX62_TEST_EDITOR_BUNDLE;
const std::string kHost = LX62_VST3HOST_PROGRAM;
const std::string kArt = LX62_TEST_EDITOR_ART_DIR;

// A PNG read once for pixel checks. A file that cannot be read, or a point outside the picture,
// fails the test (and answers 0).
class Png
{
public:
    explicit Png(const std::filesystem::path& path)
        : path_(path), image_(cairo_image_surface_create_from_png(path.c_str()))
    {
        if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS) {
            ADD_FAILURE() << "no picture in " << path;
        }
    }
    ~Png() { cairo_surface_destroy(image_); }
    Png(const Png&) = delete;
    Png& operator=(const Png&) = delete;

    // 0xAARRGGBB (premultiplied).
    uint32_t argb(int x, int y) const
    {
        if (cairo_surface_status(image_) != CAIRO_STATUS_SUCCESS) {
            return 0;
        }
        if (x < 0 || y < 0 || x >= cairo_image_surface_get_width(image_) ||
            y >= cairo_image_surface_get_height(image_)) {
            ADD_FAILURE() << "(" << x << ", " << y << ") lies outside " << path_;
            return 0;
        }
        const auto* row = cairo_image_surface_get_data(image_) + y * cairo_image_surface_get_stride(image_);
        return reinterpret_cast<const uint32_t*>(row)[x];
    }
    // 0xRRGGBB.
    uint32_t rgb(int x, int y) const { return argb(x, y) & 0xFFFFFFu; }

private:
    std::filesystem::path path_;
    cairo_surface_t* image_;
};

std::vector<std::string> editArgs(const std::filesystem::path& png, bool show)
{
    // A file to drop, whose name needs escaping in a URI; dropped outside the drop zone, then
    // onto it (the zone is 20..200 x 102..118).
    const std::filesystem::path dropped = png.parent_path() / "drop me 100%.wav";
    std::ofstream(dropped) << "RIFF";
    const std::string droppedName = dropped.string();
    std::vector<std::string> args{kHost,
                                  "edit",
                                  kBundle,
                                  "--knob-mode",
                                  "2",
                                  "--input",
                                  "drag:160,90,160,50",
                                  "--input",
                                  "click:60,60",
                                  "--input",
                                  "key:14",
                                  "--input",
                                  "rclick:60,50",
                                  "--input",
                                  "drop:60,60," + droppedName,
                                  "--input",
                                  "drop:40,110,/nonexistent.wav," + droppedName};
    // A double click opens the value box's field; "x5.5", Home, Delete, Return (in a real window
    // through the X server to the field's window, which holds the keyboard).
    for (const char* step : {"click:250,110", "click:250,110", "type:x5.5", "key:10", "key:22", "key:4"}) {
        args.insert(args.end(), {"--input", step});
    }
    args.insert(args.end(), {"--png", png.string()});
    if (show) {
        args.insert(args.end(), {"--show", "--seconds", "0.3"});
    } else {
        args.insert(args.begin(), {"/usr/bin/env", "-u", "DISPLAY"});
    }
    return args;
}

void expectEditsAndPicture(const HostTest::ProgramResult& result, const std::filesystem::path& pngPath)
{
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string& out = result.out;
    const size_t begin = out.find("beginEdit 1");
    const size_t last = out.find("performEdit 1 1.000000");
    const size_t end = out.find("endEdit 1", begin);
    ASSERT_NE(begin, std::string::npos) << out;
    EXPECT_NE(last, std::string::npos) << "40 of 80 pixels up, linear, on two positions: the second\n" << out;
    EXPECT_LT(last, end);
    EXPECT_NE(out.find("  key down 14: taken"), std::string::npos) << out;
    EXPECT_NE(out.find("endEdit 0"), std::string::npos) << "the key step is a gesture of its own";
    EXPECT_NE(out.find("contextMenu 0 at 60,50"), std::string::npos) << out;
    EXPECT_NE(out.find("  drop at 60,60: refused"), std::string::npos) << out;
    EXPECT_NE(out.find("  drop at 40,110: taken"), std::string::npos) << out;
    // "x5.5", Home, Delete, Return: the gain of 5.5 dB (of -24 to 12 dB) as one gesture of its own.
    const size_t typed = out.find("performEdit 0 0.819444");
    ASSERT_NE(typed, std::string::npos) << out;
    const size_t typedBegin = out.rfind("beginEdit 0", typed);
    ASSERT_NE(typedBegin, std::string::npos) << out;
    EXPECT_EQ(out.find("performEdit", typedBegin), typed) << out;
    EXPECT_NE(out.find("endEdit 0", typed), std::string::npos) << out;
    // The zone shows the name now: light text on it.
    const Png png(pngPath);
    bool text = false;
    for (int x = 22; x < 120 && !text; ++x) {
        for (int y = 104; y < 117 && !text; ++y) {
            text = png.rgb(x, y) != 0x3C3C1Eu;
        }
    }
    EXPECT_TRUE(text) << "the dropped file's name is shown";
    // The second dial (120..200 x 20..100) shows the last frame of the module's 61-frame strip
    // (1.0), wherever the strip is opaque; the badge is the module's.
    const Png strip(std::filesystem::path(kArt) / "knob.png");
    int compared = 0;
    for (int y = 0; y < 80; y += 3) {
        for (int x = 0; x < 80; x += 3) {
            const uint32_t art = strip.argb(x, 60 * 80 + y);
            if (art >> 24 == 0xFF) {
                ASSERT_EQ(png.rgb(120 + x, 20 + y), art & 0xFFFFFFu) << x << "," << y;
                ++compared;
            }
        }
    }
    EXPECT_GT(compared, 250);
    EXPECT_EQ(png.rgb(250, 60), Png(std::filesystem::path(kArt) / "badge.png").rgb(30, 40));
}

TEST(EditorProgram, HeadlessScriptedInputReachesTheHostAndThePicture)
{
    const auto folder = HostTest::workFolder("editor_program_headless");
    const auto png = folder / "editor.png";
    expectEditsAndPicture(HostTest::runProgram(editArgs(png, false), folder), png);
}

// --calls: each call of the handler printed as it comes, before the end's summary, a performed
// value with its plain value (the second dial, dragged: 0 to 1).
TEST(EditorProgram, CallsArePrintedAsTheyCome)
{
    const auto folder = HostTest::workFolder("editor_program_calls");
    const HostTest::ProgramResult result = HostTest::runProgram(
        {"/usr/bin/env", "-u", "DISPLAY", kHost, "edit", kBundle, "--calls", "--knob-mode", "2", "--input",
         "drag:160,90,160,50"},
        folder);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string& out = result.out;
    const size_t begin = out.find("call: beginEdit 1\n");
    const size_t perform = out.find("call: performEdit 1 ", begin);
    const size_t end = out.find("call: endEdit 1\n", perform);
    const size_t summary = out.find("component handler:");
    ASSERT_NE(begin, std::string::npos) << out;
    ASSERT_NE(perform, std::string::npos) << out;
    ASSERT_NE(end, std::string::npos) << out;
    EXPECT_LT(end, summary) << out;
    double normalized = 0.0, plain = 0.0;
    ASSERT_EQ(std::sscanf(out.c_str() + perform, "call: performEdit 1 %lf plain %lf", &normalized, &plain), 2) << out;
    EXPECT_GT(normalized, 0.0) << out;
    EXPECT_NEAR(plain, normalized, 1e-3) << out;
}

// A gesture still held when the editor closes ends as it closes: that end is printed live too,
// before the end's summary, and every parameter's value as the controller holds it (--values).
TEST(EditorProgram, CallsMadeWhileTheEditorClosesArePrintedLive)
{
    const auto folder = HostTest::workFolder("editor_program_calls_at_close");
    const HostTest::ProgramResult result = HostTest::runProgram(
        {"/usr/bin/env", "-u", "DISPLAY", kHost, "edit", kBundle, "--calls", "--values", "--knob-mode", "2",
         "--input", "down:160,90", "--input", "move:160,50"},
        folder);
    ASSERT_EQ(result.exitCode, 0) << result.out << result.err;
    const std::string& out = result.out;
    const size_t begin = out.find("call: beginEdit 1\n");
    const size_t perform = out.find("call: performEdit 1 ", begin);
    const size_t end = out.find("call: endEdit 1\n", perform);
    ASSERT_NE(perform, std::string::npos) << out;
    ASSERT_NE(end, std::string::npos) << "the end of the gesture the closing editor ended was not printed live:\n"
                                      << out;
    EXPECT_LT(end, out.find("processed ")) << out;
    double normalized = 0.0, plain = 0.0;
    ASSERT_EQ(std::sscanf(out.c_str() + perform, "call: performEdit 1 %lf plain %lf", &normalized, &plain), 2) << out;
    EXPECT_NE(out.find("value: 1 0\n"), std::string::npos) << out;
    char last[64];
    std::snprintf(last, sizeof last, "value: 1 %.9g\n", plain);
    EXPECT_NE(out.find(last), std::string::npos) << out;
}

TEST(EditorProgram, InARealWindowTheMouseComesFromTheXServer)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    const auto folder = HostTest::workFolder("editor_program_x11");
    const auto png = folder / "editor-x11.png";
    expectEditsAndPicture(HostTest::runProgram(editArgs(png, true), folder), png);
}

// The test editor's module, plug-in and editor, opened in a real X window in this process.
struct EditorInXWindowParts
{
    void open()
    {
        std::string error;
        module = lx62::vst3host::Vst3Module::load(kBundle, error);
        ASSERT_TRUE(module) << error;
        plugin = lx62::vst3host::PluginInstance::create(module, error);
        ASSERT_TRUE(plugin) << error;
        editor = lx62::vst3host::EditorHost::open(*plugin, lx62::vst3host::EditorHost::Parent::kX11, error);
        ASSERT_TRUE(editor) << error;
    }

    std::shared_ptr<lx62::vst3host::Vst3Module> module;
    std::unique_ptr<lx62::vst3host::PluginInstance> plugin;
    std::unique_ptr<lx62::vst3host::EditorHost> editor;
};

// The editor in a real window lets the host's loop sleep: the display's input comes through the
// connection's descriptor, and the one timer the editor keeps in the host's loop is set to when
// its own next timer is due (the controller's edit timer every 20 ms, the editor's idle every
// 30 ms), not to a short poll.
TEST(EditorInXWindow, TheHostsLoopWakesForTheEditorsNextTimer)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    EditorInXWindowParts parts;
    ASSERT_NO_FATAL_FAILURE(parts.open());
    auto& editor = parts.editor;
    EXPECT_EQ(editor->eventHandlerCount(), 1u) << "the display's descriptor";
    uint64_t longest = 0;
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (longest < 20 && std::chrono::steady_clock::now() < end) {
        editor->run(40);
        const std::vector<uint64_t> periods = editor->timerPeriods();
        ASSERT_LE(periods.size(), 1u);
        for (const uint64_t period : periods) {
            EXPECT_GE(period, 1u);
            EXPECT_LE(period, 30u) << "never later than the editor's idle";
            longest = std::max(longest, period);
        }
    }
    EXPECT_GE(longest, 20u) << "after both timers fired the next is a whole period away";
    editor.reset();
}

// The editor in this process, in a real window: the X keyboard focus while a value field is open.
// A window the X server reports uncovered is drawn again in full: the person's session checks the
// screen against this paint (its window cleared first to a colour the editor never draws).
TEST(EditorInXWindow, AnAreaTheServerReportsUncoveredIsPaintedAgain)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    EditorInXWindowParts parts;
    ASSERT_NO_FATAL_FAILURE(parts.open());
    auto& editor = parts.editor;
    Display* probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    editor->run(200);
    // The editor's own window: the host's window's child of the editor's size.
    ::Window embedded = 0;
    ::Window root = 0, parent = 0, *tops = nullptr, *children = nullptr;
    unsigned int topCount = 0, childCount = 0;
    XQueryTree(probe, DefaultRootWindow(probe), &root, &parent, &tops, &topCount);
    for (unsigned int i = 0; i < topCount && !embedded; ++i) {
        if (XQueryTree(probe, tops[i], &root, &parent, &children, &childCount)) {
            for (unsigned int j = 0; j < childCount && !embedded; ++j) {
                XWindowAttributes a{};
                if (XGetWindowAttributes(probe, children[j], &a) && a.map_state == IsViewable &&
                    a.width == editor->width() && a.height == editor->height()) {
                    embedded = children[j];
                }
            }
            XFree(children);
        }
    }
    XFree(tops);
    ASSERT_NE(embedded, 0u);
    const auto at = [&](int x, int y) {
        XImage* image = XGetImage(probe, embedded, x, y, 1, 1, AllPlanes, ZPixmap);
        const unsigned long pixel = image ? XGetPixel(image, 0, 0) & 0xFFFFFFu : 0;
        if (image) {
            XDestroyImage(image);
        }
        return pixel;
    };
    const unsigned long badge = at(250, 60);
    constexpr unsigned long kUnpainted = 0x01FE03;
    ASSERT_NE(badge, kUnpainted);
    XSetWindowBackground(probe, embedded, kUnpainted);
    XClearArea(probe, embedded, 0, 0, 0, 0, True);
    XSync(probe, False);
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
    while (at(250, 60) != badge && std::chrono::steady_clock::now() < end) {
        editor->run(20);
    }
    EXPECT_EQ(at(250, 60), badge) << "the uncovered window is painted again";
    EXPECT_NE(at(5, 5), kUnpainted) << "no corner is left unpainted";
    XCloseDisplay(probe);
    editor.reset();
}

TEST(EditorInXWindow, AnOpenFieldHoldsTheKeyboardUntilItClosesOrAnotherWindowTakesIt)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    EditorInXWindowParts parts;
    ASSERT_NO_FATAL_FAILURE(parts.open());
    auto& plugin = parts.plugin;
    auto& editor = parts.editor;
    Display* probe = XOpenDisplay(nullptr);
    ASSERT_NE(probe, nullptr);
    const auto focus = [probe] {
        ::Window w = None;
        int revert = 0;
        XGetInputFocus(probe, &w, &revert);
        return w;
    };
    const auto waitFor = [&](const std::function<bool()>& condition) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(3);
        while (!condition() && std::chrono::steady_clock::now() < end) {
            editor->run(20);
        }
        return condition();
    };
    const auto fieldOpen = [&] {
        std::string ignored;
        const auto png = std::filesystem::temp_directory_path() / "lx62-field-probe.png";
        // The box (220, 102)-(280, 118) wears its field's lighter glass while the field is open
        // (its text at the left).
        return editor->savePng(png.string(), ignored) && editor->pixel(278, 103) == 0x1A1F26u;
    };
    const auto openField = [&] {
        editor->mouseMove(250, 110);
        for (int i = 0; i < 2; ++i) {
            editor->mouseDown(250, 110);
            editor->mouseUp(250, 110);
        }
    };
    const auto typed = [&plugin] {
        std::string all;
        for (const std::string& line : plugin->getHandler().log()) {
            all += line + "\n";
        }
        return all;
    };
    editor->run(100);
    const ::Window before = focus();

    openField();
    ASSERT_TRUE(waitFor([&] { return focus() != before; })) << "the field's window takes the keyboard";
    EXPECT_TRUE(fieldOpen());
    for (const char16_t c : std::u16string(u"5.5")) {
        editor->keyboardDown(c, 0);
        editor->keyboardUp(c, 0);
    }
    editor->keyboardDown(0, 4); // Return
    editor->keyboardUp(0, 4);
    EXPECT_TRUE(waitFor([&] { return typed().find("endEdit 0") != std::string::npos; })) << typed();
    EXPECT_NE(typed().find("performEdit 0 0.819444"), std::string::npos) << "5.5 dB\n" << typed();
    EXPECT_TRUE(editor->takeForwardedKeys().empty()) << "the keys went to the field's window, not the host";
    EXPECT_TRUE(waitFor([&] { return focus() == before; })) << "the keyboard goes back where it was";

    // Another client takes the keyboard: the field closes without its text. (First a pause
    // longer than the double-click time, so that the next two clicks are a double click.)
    editor->run(600);
    openField();
    ASSERT_TRUE(waitFor([&] { return fieldOpen() && focus() != before; }));
    editor->keyboardDown(u'0', 0);
    editor->keyboardUp(u'0', 0);
    editor->run(60);
    XSetInputFocus(probe, PointerRoot, RevertToPointerRoot, CurrentTime);
    XFlush(probe);
    EXPECT_TRUE(waitFor([&] { return !fieldOpen(); })) << "losing the keyboard closes the field";
    editor->run(60);
    EXPECT_EQ(typed().find("performEdit 0 0.666667"), std::string::npos) << typed();
    EXPECT_NEAR(plugin->getController()->getParamNormalized(0), 29.5 / 36.0, 1e-6);
    XCloseDisplay(probe);
    editor.reset();
}

} // namespace
