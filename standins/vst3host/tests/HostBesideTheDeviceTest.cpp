// A linked plug-in in the stand-in host beside the emulated device, at the edges where the host and
// the device could part: a plug-in closed while a change from the device's panel still holds its
// gesture open (every gesture the host heard begin ends), and values on and between the device's
// steps (the plain value the host records is the step the device plays).
#include "standins/vst3host/DeviceLink.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"

#include "interfaces/IModelService.h"
#include "interfaces/IStatusObserver.h"
#include "platform/com/ComObject.h"
#include "sdk/vst/IEditController.h"
#include "testsupport/TestFolders.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <condition_variable>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Last: it brings Xlib, whose macros (None, Status, ...) would break the test framework's headers.
#include "testsupport/ScreenPictures.h"

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::vst3host::ComponentHandler;
using lx62::vst3host::DeviceLink;
using lx62::vst3host::EditorHost;
using lx62::vst3host::ProcessRunner;

constexpr double kRate = 44100.0;

class HostBesideTheDevice : public lx62::vst3host::testing::LinkedPluginTest<::testing::Test>
{
protected:
    void TearDown() override
    {
        destroyPlugin();
        deviceLink.reset();
        LinkedPluginTest::TearDown();
    }

    // The plug-in of `bundle` linked at element 0 as `--link 0` links it, processing, with its
    // editor open (headless) when `withEditor`.
    void linkAndRun(const std::string& tag, const char* bundle, bool withEditor,
                    const std::vector<std::string>& before = {}, bool away = false)
    {
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad(tag, bundle));
        for (const std::string& command : before) {
            device.mustControl(command);
        }
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        deviceLink = std::make_unique<DeviceLink>();
        bool connected = false;
        std::string error;
        ASSERT_TRUE(deviceLink->link(*plugin, 0, connected, error)) << error;
        ASSERT_EQ(connected, !away);
        plugin->setIdleTask([this] { deviceLink->follow(); });
        ASSERT_TRUE(plugin->startProcessing(kRate, kTurnBlock, 2, error)) << error;
        ProcessRunner::Options options;
        options.blockSize = kTurnBlock;
        options.sampleRate = kRate;
        runner = std::make_unique<ProcessRunner>(*plugin, options);
        if (withEditor) {
            ASSERT_NO_FATAL_FAILURE(openEditor());
        }
    }

    void openEditor()
    {
        std::string error;
        // In a real window where the test has an X server, as a person sees the editor.
        editor = EditorHost::open(
            *plugin, std::getenv("DISPLAY") ? EditorHost::Parent::kX11 : EditorHost::Parent::kHeadless, error);
        ASSERT_TRUE(editor) << error;
    }

    size_t countLogged(const std::string& start) const
    {
        size_t n = 0;
        for (const std::string& line : plugin->getHandler().log()) {
            n += line.rfind(start, 0) == 0 ? 1 : 0;
        }
        return n;
    }


    std::unique_ptr<DeviceLink> deviceLink;
};

// Every id's begins and ends in the log, in order: empty when they balance.
std::string unbalancedGestures(const std::vector<std::string>& log)
{
    std::map<std::string, int> open;
    std::string faults;
    for (const std::string& line : log) {
        std::istringstream words(line);
        std::string call;
        std::string id;
        words >> call >> id;
        if (call == "beginEdit") {
            ++open[id];
        } else if (call == "endEdit" && --open[id] < 0) {
            faults += "endEdit " + id + " without a begin; ";
        }
    }
    for (const auto& [id, count] : open) {
        if (count > 0) {
            faults += "beginEdit " + id + " never ended; ";
        }
    }
    return faults;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        text += line + "\n";
    }
    return text;
}

struct CloseCase
{
    const char* name;
    const char* bundle;
    const char* panel;        // the device change, made on the device's panel
    ParamID id;               // the parameter it moves
    bool withEditor;          // the editor is open while the plug-in closes
    bool editorClosesFirst;   // the host closes the editor, then the plug-in
    int closeAfterMs;         // the host's loop runs on this long after the change was performed
};

const CloseCase kCloseCases[] = {
    {"LinkAtOnce", LX62_TEST_LINK_BUNDLE, "set 12 0 24", 0, false, false, 0},
    {"LinkAfterASecond", LX62_TEST_LINK_BUNDLE, "set 12 0 24", 0, false, false, 1000},
    {"StripWithEditorAtOnce", LX62_CHSTRIP_S_BUNDLE, "set 45 0 150", 1, true, false, 0},
    {"StripWithEditorLater", LX62_CHSTRIP_S_BUNDLE, "set 45 0 150", 1, true, false, 1500},
    {"StripEditorClosedFirst", LX62_CHSTRIP_S_BUNDLE, "set 45 0 150", 1, true, true, 500},
};

class GesturesAtClose : public HostBesideTheDevice, public ::testing::WithParamInterface<CloseCase>
{
};

TEST_P(GesturesAtClose, EveryGestureTheHostHeardBeginEnds)
{
    const CloseCase& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(linkAndRun(std::string("close") + c.name, c.bundle, c.withEditor));
    device.mustControl(c.panel);
    const std::string performed = "performEdit " + std::to_string(c.id) + " ";
    ASSERT_TRUE(turnUntil([&] { return countLogged(performed) > 0; }))
        << "the device's change was never performed:\n" << joined(plugin->getHandler().log());
    const auto closeAt = std::chrono::steady_clock::now() + std::chrono::milliseconds(c.closeAfterMs);
    while (std::chrono::steady_clock::now() < closeAt) {
        turn();
    }
    if (c.editorClosesFirst) {
        editor.reset();
    }
    IPtr<ComponentHandler> handler(&plugin->getHandler());
    destroyPlugin();
    EXPECT_EQ(unbalancedGestures(handler->log()), "") << joined(handler->log());
}

INSTANTIATE_TEST_SUITE_P(Close, GesturesAtClose, ::testing::ValuesIn(kCloseCases),
                         [](const ::testing::TestParamInfo<CloseCase>& info) { return info.param.name; });

// The program as the README runs it (`process VST3/LX62-TestLink.vst3 --realtime --link 0`) while the
// device's panel turns the linked value up to the run's end: the gesture the panel's change opened is
// still open when the run ends, and ends as the plug-in is released. The handler's log printed at the
// end holds that end.
TEST_F(HostBesideTheDevice, TheProgramPrintsTheCallsThePlugInMakesWhileItIsReleased)
{
    ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("release", LX62_TEST_LINK_BUNDLE));
    lx62::kernel::testing::ChildProcess program;
    ASSERT_TRUE(program.start(LX62_VST3HOST_PROGRAM,
                              {"process", LX62_TEST_LINK_BUNDLE, "--seconds", "2", "--realtime", "--link", "0"}));
    std::vector<std::string> out;
    while (out.empty() || out.back().rfind("buses:", 0) != 0) {
        const std::optional<std::string> line = program.readLine(20000);
        ASSERT_TRUE(line) << "processing never started:\n" << joined(out);
        out.push_back(*line);
    }
    // The panel turns it until the run is over.
    for (int turn = 0; !program.waitForExit(20); ++turn) {
        ASSERT_LT(turn, 5000) << "the run never ended";
        device.control(turn % 2 ? "set 12 0 24" : "set 12 0 66");
    }
    while (const std::optional<std::string> line = program.readLine(5000)) {
        out.push_back(*line);
    }
    const auto handler = std::find_if(out.begin(), out.end(),
                                      [](const std::string& l) { return l.rfind("component handler:", 0) == 0; });
    ASSERT_NE(handler, out.end()) << joined(out);
    std::vector<std::string> calls;
    for (auto l = std::next(handler); l != out.end() && l->rfind("  ", 0) == 0; ++l) {
        calls.push_back(l->substr(2));
    }
    ASSERT_GT(std::count_if(calls.begin(), calls.end(), [](const std::string& c) { return c.rfind("performEdit 0 ", 0) == 0; }),
              0)
        << "the panel's change never reached the host:\n" << joined(out);
    EXPECT_EQ(unbalancedGestures(calls), "") << joined(out);
}

// The channel strip's Morph (device parameter 54, 121 steps) dragged in each of the host's knob
// modes, in moves that land on and between the device's half steps (48.5 and 58.5 of 120 in the
// circular mode, 33.5 and 43.5 in the relative one): every value the host is told is one of the
// device's steps, and its plain value, from the value as the handler's log keeps it (six decimals,
// as a host's lane may), is the step the device received, in order. And the host's own values on
// and between half steps (its lane played back): the device plays the plain value the host shows
// for each.
constexpr ParamID kMorph = 20;
constexpr uint16_t kMorphOnDevice = 54;

struct MorphDrag
{
    int x1, y1, x2, y2;
};

const MorphDrag kMorphDrags[] = {{277, 252, 283, 206}, {283, 206, 284, 204}, {284, 204, 290, 230},
                                 {290, 230, 291, 229}};

class MorphInEveryKnobMode : public HostBesideTheDevice, public ::testing::WithParamInterface<int32>
{
};

TEST_P(MorphInEveryKnobMode, TheHostIsToldTheStepsTheDevicePlays)
{
    ASSERT_NO_FATAL_FAILURE(linkAndRun("morph" + std::to_string(GetParam()), LX62_CHSTRIP_S_BUNDLE, true,
                                       {"set 54 0 17"}));
    IPtr<IEditController2> knobs;
    ASSERT_EQ(plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)),
              kResultOk);
    knobs->setKnobMode(GetParam());
    IEditController* controller = plugin->getController();
    ASSERT_TRUE(turnUntil([&] { return shown(kMorph) == 17; }));
    const size_t logFrom = device.log().size();
    const size_t callsFrom = plugin->getHandler().log().size();
    for (const MorphDrag& d : kMorphDrags) {
        editor->drag(d.x1, d.y1, d.x2, d.y2);
        turn();
    }
    // The plain values in the order the host was told them, each where it differs from the one
    // before (the device hears only changes), starting from the device's 17.
    std::vector<int32_t> told;
    int32_t last = 17;
    const std::vector<std::string>& calls = plugin->getHandler().log();
    for (size_t i = callsFrom; i < calls.size(); ++i) {
        unsigned int id = 0;
        double value = 0.0;
        if (std::sscanf(calls[i].c_str(), "performEdit %u %lf", &id, &value) != 2 || id != kMorph) {
            continue;
        }
        const double steps = value * 120.0;
        EXPECT_NEAR(steps, std::round(steps), 1e-3) << calls[i] << ": between two of the device's steps";
        const auto plain = static_cast<int32_t>(std::lround(controller->normalizedParamToPlain(kMorph, value)));
        if (plain != last) {
            told.push_back(plain);
            last = plain;
        }
    }
    ASSERT_FALSE(told.empty()) << joined(calls);
    ASSERT_TRUE(device.waitForValue(kMorphOnDevice, 0, told.back()))
        << "host " << told.back() << ", device " << device.value(kMorphOnDevice);
    std::vector<int32_t> heard;
    for (const auto& change : lx62::device::testing::paramChangesIn(device.log(), logFrom)) {
        if (change.param == kMorphOnDevice) {
            heard.push_back(change.value);
        }
    }
    EXPECT_EQ(told, heard) << joined(calls);

    // The host's lane played back: values on, beside and between half steps.
    const float half = 26.5f / 120.0f;
    for (const double value : {double(half), double(std::nextafter(half, 0.0f)), double(std::nextafter(half, 1.0f)),
                               0.2208333, 0.245833, 26.25 / 120.0, 26.75 / 120.0, 0.5 / 120.0, 119.5 / 120.0}) {
        controller->setParamNormalized(kMorph, value);
        const auto plain = static_cast<int32_t>(std::lround(controller->normalizedParamToPlain(kMorph, value)));
        EXPECT_TRUE(device.waitForValue(kMorphOnDevice, 0, plain))
            << value << ": the host shows " << plain << ", the device plays " << device.value(kMorphOnDevice);
    }
}

INSTANTIATE_TEST_SUITE_P(KnobMode, MorphInEveryKnobMode, ::testing::Values(0, 1, 2),
                         [](const ::testing::TestParamInfo<int32>& info) {
                             return "mode" + std::to_string(info.param);
                         });

// An editor while the linked device is away: opened so, left open when it went (also with a value
// field open or, in a reverb, whose fields take drags only, a press held on one), or closed and
// opened again. The channel strip shows its
// "not attached" cover; an amp says the device's absence in every value box, a reverb in every value
// field (the box or field far from the pointer shows, and shows something else once the device is
// back); a person's drag on a knob or field and a Return reach nobody; once the device is back the
// host holds the device's value. Headless, and in a real window on the test's Xvfb (with and without
// a window manager).
enum class Away
{
    kAtOpen,
    kAfterOpening,
    kWithFieldOpen,
    kAndReopened,
};

enum class Said
{
    kCover,      // the channel strip's cover
    kValueTexts, // the amps' value boxes, the reverbs' value fields
};

struct AwayEditor
{
    const char* name;
    Said said;
    const char* bundle;
    std::vector<std::string> setUp;
    ParamID id;
    uint16_t deviceId;
    int32_t deviceValue;
    int knob[2];    // the parameter's knob or field, dragged upward
    int field[2];   // where a double click opens its value field (0 clicks: a press held there)
    int clicks;
    int farBox[4];  // a value box or field far from the pointer
};

struct AwayCase
{
    std::string name;
    const AwayEditor* editor;
    Away when;
};

// A reverb: the device's type first (it sets the type's values), then a Reverb Time unlike them;
// the pointer on the Reverb Time field, the Low Freq field far from it.
AwayEditor reverb(const char* name, const char* bundle, int type)
{
    return {name,  Said::kValueTexts, bundle, {"set 65 0 " + std::to_string(type), "set 66 0 40"}, 0, 66, 40,
            {336, 36}, {336, 36}, 0, {452, 92, 494, 101}};
}

const AwayEditor kAwayEditors[] = {
    {"Strip", Said::kCover, LX62_CHSTRIP_S_BUNDLE, {"set 44 0 40"}, 0, 44, 40, {202, 191}, {202, 226}, 2, {}},
    // The lead amp's GAIN; its OUTPUT value box is the far one.
    {"Amp", Said::kValueTexts, LX62_AMP_LEAD_BUNDLE, {"set 102 0 2", "set 140 0 30"}, 1, 140, 30, {158, 105},
     {158, 105}, 2, {582, 142, 633, 153}},
    reverb("Hall", LX62_REVERB_HALL_BUNDLE, 0),
    reverb("Room", LX62_REVERB_ROOM_BUNDLE, 1),
    reverb("Plate", LX62_REVERB_PLATE_BUNDLE, 2),
};

std::vector<AwayCase> awayCases()
{
    const std::pair<Away, const char*> moments[] = {
        {Away::kAtOpen, "OpenedAway"},
        {Away::kAfterOpening, "AwayAfterOpening"},
        {Away::kWithFieldOpen, "AwayWithAFieldOpen"},
        {Away::kAndReopened, "AwayAndReopened"},
    };
    std::vector<AwayCase> cases;
    for (const AwayEditor& editor : kAwayEditors) {
        for (const auto& [when, moment] : moments) {
            cases.push_back({std::string(editor.name) + moment, &editor, when});
        }
    }
    return cases;
}

// An editor while the device is away, its case a `Param`.
template <class Param> class AwayFixture : public HostBesideTheDevice, public ::testing::WithParamInterface<Param>
{
protected:
    std::optional<lx62::testing::Picture> picture(const std::string& name)
    {
        turn();
        const std::filesystem::path path = lx62::testing::screenshotFolder() / "beside_device" / (name + ".png");
        std::filesystem::create_directories(path.parent_path());
        std::string error;
        if (!editor->savePng(path.string(), error)) {
            ADD_FAILURE() << error;
            return std::nullopt;
        }
        return lx62::testing::readPng(path);
    }

    // The share of the cover's opaque pixels (on a grid) the editor shows as the cover has them.
    static double coverShown(const lx62::testing::Picture& shown)
    {
        const std::optional<lx62::testing::Picture> cover =
            lx62::testing::readPng(std::filesystem::path(LX62_CHSTRIP_ART_DIR) / "vlcs_bak_ave.png");
        if (!cover) {
            ADD_FAILURE() << "no cover artwork";
            return 0.0;
        }
        int opaque = 0;
        int same = 0;
        for (int y = 0; y < std::min(cover->height, shown.height); y += 7) {
            for (int x = 0; x < std::min(cover->width, shown.width); x += 7) {
                if (cover->argb(x, y) >> 24 == 0xFF) {
                    ++opaque;
                    same += cover->at(x, y) == shown.at(x, y) ? 1 : 0;
                }
            }
        }
        return opaque > 0 ? double(same) / opaque : 0.0;
    }

    static std::vector<uint32_t> farBox(const AwayEditor& e, const lx62::testing::Picture& shown)
    {
        std::vector<uint32_t> area;
        for (int y = e.farBox[1]; y < e.farBox[3]; ++y) {
            for (int x = e.farBox[0]; x < e.farBox[2]; ++x) {
                area.push_back(shown.at(x, y));
            }
        }
        return area;
    }

    void openField(const AwayEditor& c)
    {
        if (c.clicks == 0) {
            editor->mouseDown(c.field[0], c.field[1]);
            turn();
            return;
        }
        for (int i = 0; i < c.clicks; ++i) {
            editor->mouseDown(c.field[0], c.field[1]);
            editor->mouseUp(c.field[0], c.field[1]);
        }
        for (int i = 0; i < 10; ++i) {
            turn();
        }
        editor->keyboardDown(u'9', 0);
        editor->keyboardUp(u'9', 0);
        turn();
    }
};

class EditorAway : public AwayFixture<AwayCase>
{
};

TEST_P(EditorAway, SaysSoTakesNothingAndFollowsTheDeviceOnceItIsBack)
{
    const Away when = GetParam().when;
    const AwayEditor& c = *GetParam().editor;
    const std::string name = GetParam().name;
    std::vector<std::string> before = c.setUp;
    if (when == Away::kAtOpen) {
        before.push_back("unplug");
    }
    ASSERT_NO_FATAL_FAILURE(linkAndRun("away" + name, c.bundle, true, before, when == Away::kAtOpen));
    IPtr<IEditController2> knobs;
    ASSERT_EQ(plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)),
              kResultOk);
    knobs->setKnobMode(2);
    if (when != Away::kAtOpen) {
        ASSERT_TRUE(turnUntil([&] { return shown(c.id) == c.deviceValue; }));
        if (when == Away::kWithFieldOpen) {
            openField(c);
        }
        device.mustControl("unplug");
        ASSERT_TRUE(turnUntil([&] { return !deviceLink->deviceFlag(); }));
    }
    if (when == Away::kAndReopened) {
        editor.reset();
        ASSERT_NO_FATAL_FAILURE(openEditor());
    }
    // The editor's idle has run with what the link is now.
    for (int i = 0; i < 20; ++i) {
        turn();
    }
    const std::optional<lx62::testing::Picture> away = picture(name + "-away");
    ASSERT_TRUE(away);
    if (c.said == Said::kCover) {
        EXPECT_GT(coverShown(*away), 0.95) << "the cover is shown";
    }
    const size_t performed = countLogged("performEdit");
    editor->drag(c.knob[0], c.knob[1], c.knob[0], c.knob[1] - 60);
    editor->keyboardDown(u'\r', 4);
    editor->keyboardUp(u'\r', 4);
    for (int i = 0; i < 10; ++i) {
        turn();
    }
    EXPECT_EQ(countLogged("performEdit"), performed) << joined(plugin->getHandler().log());

    device.mustControl("plug");
    ASSERT_TRUE(turnUntil([&] { return deviceLink->deviceFlag(); })) << "the device never came back";
    ASSERT_TRUE(turnUntil([&] { return shown(c.id) == device.value(c.deviceId); }))
        << "host " << shown(c.id) << ", device " << device.value(c.deviceId);
    EXPECT_EQ(device.value(c.deviceId), c.deviceValue);
    for (int i = 0; i < 20; ++i) {
        turn();
    }
    const std::optional<lx62::testing::Picture> back = picture(name + "-back");
    ASSERT_TRUE(back);
    if (c.said == Said::kCover) {
        EXPECT_LT(coverShown(*back), 0.5) << "the cover is gone";
    } else {
        EXPECT_NE(farBox(c, *away), farBox(c, *back)) << "the far value box said the device is away";
    }
}

INSTANTIATE_TEST_SUITE_P(Away, EditorAway, ::testing::ValuesIn(awayCases()),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

// The moments right after the device went, before the editor's idle has looked: the device memory
// has said so and the host's loop has not looked yet, or the host has told the plug-in and the
// editor has not idled since. No turn of the host's loop comes between the moment and the person's
// drag (which runs only the editor's loop), then the wheel, an arrow key and a typed value: none
// reaches the host, and once the device is back the host holds the device's value and the device's whole
// memory is what it was.
enum class Unseen
{
    kByTheHost,
    kByTheEditor,
};

struct UnseenCase
{
    std::string name;
    const AwayEditor* editor;
    Unseen until;
};

std::vector<UnseenCase> unseenCases()
{
    std::vector<UnseenCase> cases;
    for (const AwayEditor& editor : kAwayEditors) {
        cases.push_back({std::string(editor.name) + "BeforeTheHostLooks", &editor, Unseen::kByTheHost});
        cases.push_back({std::string(editor.name) + "BeforeTheEditorLooks", &editor, Unseen::kByTheEditor});
    }
    return cases;
}

// The device memory's word that the device went, on the driver's thread.
class PresenceWaiter : public lx62::com::ComObject<IStatusObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, uintptr_t, uint32_t second) override
    {
        if (kind == static_cast<uint32_t>(StatusKind::DevicePresence) && second == 0) {
            std::lock_guard<std::mutex> guard(lock);
            gone = true;
            said.notify_all();
        }
        return S_OK;
    }

    bool waitUntilGone()
    {
        std::unique_lock<std::mutex> guard(lock);
        return said.wait_for(guard, std::chrono::seconds(10), [&] { return gone; });
    }

private:
    std::mutex lock;
    std::condition_variable said;
    bool gone = false;
};

class EditorUnseenAway : public AwayFixture<UnseenCase>
{
};

TEST_P(EditorUnseenAway, TakesNothingBeforeItLooks)
{
    const UnseenCase& u = GetParam();
    const AwayEditor& c = *u.editor;
    ASSERT_NO_FATAL_FAILURE(linkAndRun("unseen" + u.name, c.bundle, true, c.setUp));
    IPtr<IEditController2> knobs;
    ASSERT_EQ(plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)),
              kResultOk);
    knobs->setKnobMode(2);
    ASSERT_TRUE(turnUntil([&] { return shown(c.id) == c.deviceValue; }));
    // A device memory of the test's own hears the device go after the plug-in's, which was there
    // first.
    createMemory();
    lx62::com::ComPtr<IModelService> service;
    ASSERT_TRUE(SUCCEEDED(memory.as(service)) && service);
    const auto waiter = lx62::com::make<PresenceWaiter>();
    ASSERT_EQ(S_OK, service->addStatusObserver(waiter.get()));
    const auto gestures = [&] {
        editor->drag(c.knob[0], c.knob[1], c.knob[0], c.knob[1] - 60);
        editor->wheel(c.knob[0], c.knob[1], -3);
        editor->mouseMove(c.knob[0], c.knob[1]);
        editor->keyboardDown(0, 14); // down
        editor->keyboardUp(0, 14);
        openField(c);
        editor->keyboardDown(u'\r', 4);
        editor->keyboardUp(u'\r', 4);
    };
    // They turn the value while the device is there.
    const size_t plugged = countLogged("performEdit");
    gestures();
    ASSERT_TRUE(turnUntil([&] { return device.value(c.deviceId) != c.deviceValue; }))
        << "the gestures never reached the device";
    ASSERT_GT(countLogged("performEdit"), plugged);
    ASSERT_TRUE(turnUntil([&] { return shown(c.id) == device.value(c.deviceId); }));
    const int32_t held = device.value(c.deviceId);

    const lx62::device::testing::DeviceMemoryValues before = device.memory();
    const size_t performed = countLogged("performEdit");

    device.mustControl("unplug");
    ASSERT_TRUE(waiter->waitUntilGone()) << "the device memory never said the device went";
    if (u.until == Unseen::kByTheEditor) {
        // The host's look, without the editor's idle.
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (deviceLink->deviceFlag() && std::chrono::steady_clock::now() < end) {
            deviceLink->follow();
        }
        ASSERT_FALSE(deviceLink->deviceFlag());
    }
    gestures();
    for (int i = 0; i < 10; ++i) {
        turn();
    }
    EXPECT_EQ(countLogged("performEdit"), performed) << joined(plugin->getHandler().log());
    service->removeStatusObserver(waiter.get());

    device.mustControl("plug");
    ASSERT_TRUE(turnUntil([&] { return deviceLink->deviceFlag(); })) << "the device never came back";
    for (int i = 0; i < 10; ++i) {
        turn();
    }
    EXPECT_EQ(shown(c.id), held) << "host and device apart";
    EXPECT_EQ(lx62::device::testing::memoryDifferences(before, device.memory()), std::vector<std::string>{});
}

// A knob or field held past the end of its range while the host gives the parameter an older value
// of the gesture (as a host playing its lane back does) between two moves: the next moves past the
// end give the end again, which the host has had; it reaches the host once.
class HeldPastTheEndAsTheHostGoesBack : public AwayFixture<AwayEditor>
{
};

TEST_P(HeldPastTheEndAsTheHostGoesBack, TheEndReachesTheHostOnce)
{
    const AwayEditor& c = GetParam();
    ASSERT_NO_FATAL_FAILURE(linkAndRun(std::string("heldonce") + c.name, c.bundle, true, c.setUp));
    IPtr<IEditController2> knobs;
    ASSERT_EQ(plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)),
              kResultOk);
    knobs->setKnobMode(2);
    ASSERT_TRUE(turnUntil([&] { return shown(c.id) == c.deviceValue; }));
    const auto performs = [&] {
        std::vector<double> values;
        for (const std::string& line : plugin->getHandler().log()) {
            unsigned int id = 0;
            double value = 0.0;
            if (std::sscanf(line.c_str(), "performEdit %u %lf", &id, &value) == 2 && id == c.id) {
                values.push_back(value);
            }
        }
        return values;
    };
    const size_t before = performs().size();
    const auto moveTo = [&](int dx, int dy) {
        editor->mouseMove(c.knob[0] + dx, c.knob[1] - dy);
        editor->runOnce(10);
    };
    editor->mouseDown(c.knob[0], c.knob[1]);
    editor->runOnce(10);
    for (int d = 10; d <= 400; d += 30) {
        moveTo(d / 2, d);
    }
    for (int i = 0; i < 5; ++i) {
        turn();
    }
    const std::vector<double> toTheEnd = performs();
    ASSERT_GT(toTheEnd.size(), before + 1) << joined(plugin->getHandler().log());
    ASSERT_EQ(toTheEnd.back(), 1.0) << "the drag never reached the end";
    // The host goes back to the gesture's first value; the editor shows it.
    plugin->getController()->setParamNormalized(c.id, toTheEnd[before]);
    for (int i = 0; i < 5; ++i) {
        turn();
    }
    moveTo(230, 430);
    moveTo(260, 460);
    editor->mouseUp(c.knob[0] + 260, c.knob[1] - 460);
    for (int i = 0; i < 5; ++i) {
        turn();
    }
    const std::vector<double> all = performs();
    EXPECT_EQ(std::count(all.begin() + static_cast<std::ptrdiff_t>(before), all.end(), 1.0), 1)
        << joined(plugin->getHandler().log());
    EXPECT_TRUE(device.waitForValue(c.deviceId, 0, shown(c.id)))
        << "host " << shown(c.id) << ", device " << device.value(c.deviceId);
}

INSTANTIATE_TEST_SUITE_P(Held, HeldPastTheEndAsTheHostGoesBack, ::testing::ValuesIn(kAwayEditors),
                         [](const ::testing::TestParamInfo<AwayEditor>& info) { return std::string(info.param.name); });

INSTANTIATE_TEST_SUITE_P(Unseen, EditorUnseenAway, ::testing::ValuesIn(unseenCases()),
                         [](const ::testing::TestParamInfo<UnseenCase>& info) { return info.param.name; });

} // namespace
