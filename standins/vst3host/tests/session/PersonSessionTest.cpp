// A person's session as a test: a seeded random player of a person's actions (pointer moves,
// presses, drags, double-clicks, typed text valid, out of range and hostile, Return, Escape, Tab,
// arrows, the wheel, pop-ups, menus and tooltips) through XTest on this run's private X server,
// with or without a window manager, on each plug-in editor in `lx62-vst3host edit --show --link 0`
// against the emulator, and on a channel strip, a reverb and an amp in the brand host's
// effect-editor window (the amp inserted by hand in its input's pane). After every action, at rest,
// it checks the screen against a new editor at the same values and a fresh paint, the host's
// gestures (each change performed once), that host and device hold the same values, what the device
// heard in the action (its log: only the editor's own values, each write once), that the device's
// whole memory changed only there, and that the host lives. A failure prints the seed and the actions to play it
// again.
//
// LX62_SESSION_SEEDS=1,2,3 (the seeds; default one fixed seed per editor), LX62_SESSION_ACTIONS=N
// (actions per seed, default 12), LX62_SESSION_SECONDS=S (more seeds, one after another, until
// S seconds passed for each editor), LX62_SESSION_REPLAY=FILE (plays a printed session again).
// First: Xlib (through the session's headers) defines macros (None, Bool) that break its headers.
#include <gtest/gtest.h>

#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "protocol/ParamIds.h"
#include "protocol/ParamTable.h"
#include "server/model/DisplayTable.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/tests/session/DeviceMaps.h"
#include "standins/vst3host/tests/session/HostCalls.h"
#include "standins/vst3host/tests/session/PersonActions.h"
#include "standins/vst3host/tests/session/PersonDriver.h"
#include "standins/vst3host/tests/session/ScreenCheck.h"
#include "testsupport/WindowManager.h"
#include "testsupport/XTestPerson.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using lx62::device::testing::DeviceMemoryValues;
using lx62::device::testing::DeviceProcess;
using lx62::device::testing::MemoryAddress;
using lx62::kernel::testing::ChildProcess;
using lx62::protocol::sysex::ParamChangeFields;
using lx62::vst3host::session::Action;
using lx62::vst3host::session::ActionGenerator;
using lx62::vst3host::session::Family;
using lx62::vst3host::session::HostCalls;
using lx62::vst3host::session::PersonDriver;
using lx62::vst3host::session::ScreenCheck;
using lx62::xtest::Person;
using Clock = std::chrono::steady_clock;

enum class Host
{
    kVst3Host,
    kBrandHost
};

struct SessionEditor
{
    const char* name;
    const char* bundle;
    Host host;
    Family family;
    int model; // the amp's model (lead, crunch, clean, drive), the reverb's type on the device
};

// Where a person goes often in each family's editor: the strip's morph-data browser button and the
// browser's Cancel and OK, its Release and Attack fields, an EQ marker, COMP and EQ, its knobs
// (compressor, Drive, equalizer) and the Morph knob; the amp's knobs (each model's own row); the
// reverb's Reverb Time and its zoom box (a menu); the test editor's value box and dial.
std::vector<lx62::vst3host::session::Point> landmarks(Family family, int model)
{
    switch (family) {
    case Family::kStrip:
        return {{400, 15},  {460, 289}, {400, 289}, {121, 89},  {91, 71},   {408, 90},  {30, 283},
                {529, 283}, {280, 250}, {280, 254}, {89, 89},   {89, 107},  {89, 185},  {89, 203},
                {89, 221},  {202, 191}, {306, 177}, {306, 195}, {393, 159}, {393, 177}, {393, 195},
                {480, 177}, {480, 195}, {480, 229}};
    case Family::kAmp: {
        // Knob centres: 31, 30 into each knob's 69 x 74 picture, the models' rows 75 apart.
        std::vector<lx62::vst3host::session::Point> knobs;
        const bool clean = model == 2;
        for (int column = 1; column < 8; ++column) {
            const bool crunchMaster = model == 1 && column == 2;
            if (!crunchMaster) {
                knobs.push_back({52 + 75 * column + 31, (clean ? 134 : 75) + 30});
            }
        }
        if (clean) {
            knobs.push_back({52 + 31, 134 + 30});
            for (const int x : {427, 502}) {
                knobs.push_back({x + 31, 36 + 30});
            }
        }
        return knobs;
    }
    case Family::kReverb:
        return {{336, 36}, {459, 394}};
    case Family::kPlain:
        return {{250, 110}, {160, 90}};
    }
    return {};
}

// The knobs of each family's editor, one of which every session turns first: the strip's small
// compressor and EQ knobs, its Drive and Morph knobs; the amp's knobs; the reverb's Reverb Time
// handle; the test editor's dial.
std::vector<lx62::vst3host::session::Point> knobs(Family family, int model)
{
    switch (family) {
    case Family::kStrip:
        return {{89, 71},   {89, 89},   {89, 107},  {89, 185},  {89, 203},  {89, 221},
                {306, 177}, {306, 195}, {393, 159}, {393, 177}, {393, 195}, {480, 177},
                {480, 195}, {480, 229}, {202, 191}, {280, 250}};
    case Family::kAmp:
        return landmarks(family, model);
    case Family::kReverb:
        return {{336, 36}};
    case Family::kPlain:
        return {{160, 90}};
    }
    return {};
}

// The controls the table of every knob turns: the knobs (the reverb's ten value boxes, each a
// parameter its graph's handles move too).
std::vector<lx62::vst3host::session::Point> tableKnobs(Family family, int model)
{
    if (family != Family::kReverb) {
        return knobs(family, model);
    }
    std::vector<lx62::vst3host::session::Point> boxes;
    for (const int x : {336, 473}) {
        for (int y = 36; y <= 96; y += 15) {
            boxes.push_back({x, y});
        }
    }
    return boxes;
}

// What an EQ guide or field lights while in use: its band's curve and marker, and the band lamps.
constexpr ScreenCheck::Box kEqGraphAndLamps{280, 55, 497, 214};

// The strip's value fields beside its small knobs (editor coordinates: 11 pixels high, 25 or 30
// wide), each with its knob. A field the wheel turned stays lit, with its knob and an EQ field's
// band, until the pointer leaves it or a button is released over it: what the person's input holds
// lit, as a guide the wheel opened stays open.
struct StripField
{
    ScreenCheck::Box field;
    lx62::vst3host::session::Point knob;
};
const std::vector<StripField> kStripFields = {
    {{109, 66, 134, 77}, {89, 71}},     {{109, 84, 134, 95}, {89, 89}},
    {{109, 102, 134, 113}, {89, 107}},  {{109, 180, 134, 191}, {89, 185}},
    {{104, 198, 134, 209}, {89, 203}},  {{109, 216, 134, 227}, {89, 221}},
    {{316, 172, 346, 183}, {306, 177}}, {{321, 190, 346, 201}, {306, 195}},
    {{408, 154, 433, 165}, {393, 159}}, {{403, 172, 433, 183}, {393, 177}},
    {{408, 190, 433, 201}, {393, 195}}, {{490, 172, 520, 183}, {480, 177}},
    {{495, 190, 520, 201}, {480, 195}}, {{495, 224, 520, 235}, {480, 229}}};

bool inside(const ScreenCheck::Box& box, int x, int y)
{
    return x >= box.left && x < box.right && y >= box.top && y < box.bottom;
}

// The switches whose section greys a knob: it turns while one of them is off (the strip's
// compressor knobs with the compressor's, its EQ knobs with the EQ's, Total Gain with either; Drive
// and Morph always).
std::vector<uint16_t> sectionSwitches(Family family, const lx62::vst3host::session::Point& knob)
{
    namespace param = lx62::protocol::param;
    if (family != Family::kStrip || knob.x == 202 || knob.x == 280) {
        return {};
    }
    if (knob.x < 150) {
        return {param::FxCompBypass};
    }
    if (knob.x == 480 && knob.y == 229) {
        return {param::FxCompBypass, param::FxEqBypass};
    }
    return {param::FxEqBypass};
}

// The tables a session plays in place of a person's drawn actions.
enum class Table
{
    kNone,
    kKnobEnds, // every knob dragged past each end of its range
    kFields,   // every value field typed into
};

// The way each reverb graph handle's track runs from its minimum to its maximum, by parameter: the
// times' and the filters' handles along the time axis, the ratios' and Room Size's slanted up.
lx62::vst3host::session::Point reverbHandleWay(uint32_t id)
{
    return id == 5 || id == 6 || id == 9 ? lx62::vst3host::session::Point{1, -1}
                                         : lx62::vst3host::session::Point{1, 0};
}

// The reverb's zoom buttons, and the clicks from the span it opens with (4 s) to the longest (50 s).
constexpr lx62::vst3host::session::Point kReverbZoomOut{492, 394};
constexpr lx62::vst3host::session::Point kReverbZoomIn{509, 394};
constexpr int kReverbZoomSteps = 4;

// A text typed into a field and the device step it must give.
struct TypedStep
{
    std::string text;
    int32_t step;
};

// The number a text shows, if it is a plain one.
std::optional<double> numberOfText(const std::string& number)
{
    char* end = nullptr;
    const double value = std::strtod(number.c_str(), &end);
    const bool plain =
        !number.empty() && *end == '\0' && number.find_first_not_of("+-.0123456789") == std::string::npos;
    return plain ? std::optional<double>(value) : std::nullopt;
}

// What a person types into the field of device parameter `deviceId`, now at `now`: the device's
// own text of a step (unlike `now`), or, `between`, a number three quarters of the way from one
// step's text to the next one's, whose step is that next one (both the nearest and the first at or
// above it, the two rules the editors read numbers by). Each step's text is the device's display
// table's (the server's texts the device shows), decimal where it has none.
std::optional<TypedStep> typedStepFor(uint16_t deviceId, int32_t now, bool between)
{
    const lx62::protocol::ParamDescriptor& range = lx62::protocol::kParamTable[deviceId];
    const lx62::server::DisplayTable* table = lx62::server::displayTableFor(deviceId);
    const char* unit = table && table->appendUnit ? table->unit : nullptr;
    // A step's text as the person types it: the unit left off.
    const auto text = [&](int32_t step) -> std::string {
        const char* entry = table ? table->entry(step) : nullptr;
        std::string shown = entry ? entry : table ? "" : std::to_string(step);
        if (unit && *unit && shown.ends_with(unit)) {
            shown.resize(shown.size() - std::strlen(unit));
        }
        return shown;
    };
    // From a third of the range up (two thirds for a step's own text), the first that fits.
    const int32_t span = range.maximum - range.minimum;
    for (int32_t offset = 0; offset < span; ++offset) {
        const int32_t step = range.minimum + (span * (between ? 1 : 2) / 3 + offset) % span;
        const std::optional<double> value = numberOfText(text(step));
        if (!value || step + (between ? 1 : 0) == now) {
            continue;
        }
        if (!between) {
            return TypedStep{text(step), step};
        }
        const std::optional<double> next = numberOfText(text(step + 1));
        if (!next || *next == *value) {
            continue;
        }
        // One decimal more than the step's text shows.
        const std::string shown = text(step);
        const size_t point = shown.find('.');
        const int decimals =
            1 + (point == std::string::npos ? 0 : static_cast<int>(shown.size() - point - 1));
        char typed[32];
        std::snprintf(typed, sizeof typed, "%.*f", decimals, *value + (*next - *value) * 3 / 4);
        return TypedStep{typed, step + 1};
    }
    return std::nullopt;
}

// The editor's sections switched on on the device, so that none of its controls is greyed, and its
// values off the ends of their ranges, so that a drag to either end changes each.
void prepareForTables(DeviceProcess& device, const SessionEditor& editor)
{
    for (const auto& [id, deviceId] :
         lx62::vst3host::session::deviceParameters(editor.family, editor.model)) {
        const lx62::protocol::ParamDescriptor* d = lx62::protocol::paramDescriptor(deviceId);
        if (!d || d->paramKind() == lx62::protocol::ParamKind::BitField || d->maximum - d->minimum < 3) {
            continue;
        }
        const int32_t value = device.value(deviceId, 0);
        const int32_t inside = std::clamp(value, d->minimum + 1, d->maximum - 1);
        if (inside != value) {
            device.mustControl("set " + std::to_string(deviceId) + " 0 " + std::to_string(inside));
        }
    }
    std::set<uint16_t> switches;
    for (const auto& knob : knobs(editor.family, editor.model)) {
        for (const uint16_t id : sectionSwitches(editor.family, knob)) {
            switches.insert(id);
        }
    }
    for (const uint16_t id : switches) {
        device.mustControl("set " + std::to_string(id) + " 0 0");
    }
}

// The panels a person opens over the editor, which a new editor shows closed: every editor's about
// box (the whole window), the strip's morph-data browser.
std::vector<ScreenCheck::Box> panels(Family family, int width, int height)
{
    std::vector<ScreenCheck::Box> boxes = {{0, 0, width, height}};
    if (family == Family::kStrip) {
        boxes.push_back({311, 37, 543, 306});
    }
    return boxes;
}

void PrintTo(const SessionEditor& e, std::ostream* os)
{
    *os << e.name;
}

const SessionEditor kEditors[] = {
    {"ChStrip_s", LX62_CHSTRIP_S_BUNDLE, Host::kVst3Host, Family::kStrip, 0},
    {"ChStrip_m", LX62_CHSTRIP_M_BUNDLE, Host::kVst3Host, Family::kStrip, 0},
    {"Sonaris_HALL", LX62_SONARIS_HALL_BUNDLE, Host::kVst3Host, Family::kReverb, 0},
    {"Sonaris_ROOM", LX62_SONARIS_ROOM_BUNDLE, Host::kVst3Host, Family::kReverb, 1},
    {"Sonaris_PLATE", LX62_SONARIS_PLATE_BUNDLE, Host::kVst3Host, Family::kReverb, 2},
    {"Vintora_LEAD", LX62_VINTORA_LEAD_BUNDLE, Host::kVst3Host, Family::kAmp, 0},
    {"Vintora_CRUNCH", LX62_VINTORA_CRUNCH_BUNDLE, Host::kVst3Host, Family::kAmp, 1},
    {"Vintora_CLEAN", LX62_VINTORA_CLEAN_BUNDLE, Host::kVst3Host, Family::kAmp, 2},
    {"Vintora_DRIVE", LX62_VINTORA_DRIVE_BUNDLE, Host::kVst3Host, Family::kAmp, 3},
    {"TestEditor", LX62_TEST_EDITOR_BUNDLE, Host::kVst3Host, Family::kPlain, 0},
    {"BrandHost_ChStrip_m", LX62_CHSTRIP_M_BUNDLE, Host::kBrandHost, Family::kStrip, 0},
    {"BrandHost_Sonaris_HALL", LX62_SONARIS_HALL_BUNDLE, Host::kBrandHost, Family::kReverb, 0},
    {"BrandHost_Vintora_LEAD", LX62_VINTORA_LEAD_BUNDLE, Host::kBrandHost, Family::kAmp, 0},
};

// The brand host's device parameters: the reverb's type; input 5, the host's second channel.
constexpr int kReverbType = 65;
constexpr int kInput5 = 4;
// The first input of the pair 3-4, the brand host's third channel.
constexpr uint16_t kPairInput = 2;
// The strip's morph position, whose followers the device sets by its rule.
constexpr uint16_t kMorphPosition = lx62::protocol::param::FxMorphValue;

// The device numbers its amps clean, crunch, lead, drive; the editors' models are lead, crunch,
// clean, drive.
constexpr int kDeviceAmpType[] = {2, 1, 0, 3};
// Longer than any editor shows a value by itself after a field closed or the wheel turned a knob,
// and than the strip's knobs stay lit after their last use.
constexpr int kFieldHoldMs = 2300;
// Longer than the double-click time (500 ms) and an idle turn of the editor after it.
constexpr int kClickJumpHoldMs = 700;
// A step of the host's own clock may take long on a loaded machine.
constexpr int kStartMs = 60000;
// How long host and device may take to agree, or the host to catch up after a stall, on a busy
// machine; values that stay apart fail at its end.
constexpr auto kAgreePatience = std::chrono::seconds(20);

// Where the run keeps its files (cmake/run-test.sh's work folder, kept after a failure).
std::filesystem::path workFolder()
{
    const char* work = std::getenv("LX62_TEST_WORK");
    return work && *work ? std::filesystem::path(work) : std::filesystem::temp_directory_path();
}

// A setting the person exported, else the one the test's entry gives (LX62_SESSION_DEFAULT_...),
// so that a person's own choice always wins.
const char* sessionSetting(const char* name)
{
    if (const char* text = std::getenv(name); text && *text) {
        return text;
    }
    const std::string fallback = std::string("LX62_SESSION_DEFAULT_") + (name + std::strlen("LX62_SESSION_"));
    const char* text = std::getenv(fallback.c_str());
    return text && *text ? text : nullptr;
}

std::optional<long> sessionNumber(const char* name)
{
    const char* text = sessionSetting(name);
    if (!text) {
        return std::nullopt;
    }
    return std::strtol(text, nullptr, 10);
}

// The device's values of the editor's parameters set unlike their defaults (a switch either way),
// drawn from the seed, before the host opens: what the editor shows comes from the device, never
// from its own defaults.
void startUnlikeDefaults(DeviceProcess& device, const SessionEditor& editor, uint32_t seed)
{
    std::mt19937 random(seed);
    std::set<uint16_t> set;
    for (const auto& [id, deviceId] :
         lx62::vst3host::session::deviceParameters(editor.family, editor.model)) {
        const lx62::protocol::ParamDescriptor* d = lx62::protocol::paramDescriptor(deviceId);
        if (!set.insert(deviceId).second || !d || d->paramKind() == lx62::protocol::ParamKind::BitField ||
            d->maximum <= d->minimum) {
            continue;
        }
        int32_t value = d->defaultValue;
        // A switch (a section's bypass) either way, so that a session has its controls to turn;
        // every other value unlike its default.
        const bool toggle = d->maximum - d->minimum == 1;
        do {
            value = std::uniform_int_distribution<int32_t>(d->minimum, d->maximum)(random);
        } while (value == d->defaultValue && !toggle);
        device.mustControl("set " + std::to_string(deviceId) + " 0 " + std::to_string(value));
    }
}

std::vector<uint32_t> seedsFor(size_t editorIndex)
{
    std::vector<uint32_t> seeds;
    if (const char* text = sessionSetting("LX62_SESSION_SEEDS")) {
        std::istringstream list(text);
        std::string word;
        while (std::getline(list, word, ',')) {
            seeds.push_back(static_cast<uint32_t>(std::strtoul(word.c_str(), nullptr, 10)));
        }
        return seeds;
    }
    return {static_cast<uint32_t>(1000 + editorIndex)};
}

// One session: the host with the editor, the person at it, the checks after each action.
class Session
{
public:
    Session(const SessionEditor& editor, DeviceProcess& device, Person& person, std::string tag)
        : editor_(editor), device_(device), person_(person), tag_(std::move(tag)),
          ids_(lx62::vst3host::session::deviceParameters(editor.family, editor.model))
    {
    }
    ~Session()
    {
        if (host_.pid() > 0) {
            host_.kill();
        }
    }

    // Starts the host and finds the editor's window; "" or why not.
    std::string open(int knobMode)
    {
        errors_ = workFolder() / (tag_ + "-host-stderr.txt");
        std::vector<std::string> args = {"-c", "exec \"$0\" \"$@\" 2>\"$LX62_SESSION_HOST_ERRORS\""};
        ::setenv("LX62_SESSION_HOST_ERRORS", errors_.c_str(), 1);
        if (editor_.host == Host::kVst3Host) {
            args.insert(args.end(),
                        {LX62_VST3HOST_PROGRAM, "edit", editor_.bundle, "--show", "--calls", "--values",
                         "--requests", "--seconds", "3600", "--knob-mode", std::to_string(knobMode)});
            if (editor_.family != Family::kPlain) {
                args.insert(args.end(), {"--link", "0"});
            }
        } else {
            args.push_back(LX62_DAWHOST_PROGRAM);
            const std::vector<std::string> brand = brandHostArguments();
            args.insert(args.end(), brand.begin(), brand.end());
        }
        if (!host_.start("/bin/sh", args)) {
            return "the host did not start";
        }
        int& width = width_;
        int& height = height_;
        const auto end = Clock::now() + std::chrono::milliseconds(kStartMs);
        bool armed = false;
        while (width == 0 && Clock::now() < end) {
            const std::optional<std::string> line = host_.readLine(kStartMs);
            if (!line) {
                break;
            }
            seen_.push_back(*line);
            if (editor_.host == Host::kVst3Host) {
                std::sscanf(line->c_str(), "editor: %d x %d", &width, &height);
            } else {
                // The brand host's plug-ins report their edits from the start, before the editor shows.
                calls_.take(*line);
                if (!armed && line->starts_with("view ZelvaneInputHardwareAndTavorin7StyleMixer made")) {
                    armed = true;
                    armDevice();
                    if (editor_.family == Family::kAmp) {
                        if (std::string why = insertAmpByHand(); !why.empty()) {
                            return why;
                        }
                    }
                }
                std::sscanf(line->c_str(), "view editor of ZelvaneVstEditor55 attached at %d,%d (%d x %d)",
                            &origin_.x, &origin_.y, &width, &height);
            }
        }
        if (width == 0) {
            return "the host showed no editor: " + lx62::kernel::testing::joinedLines(seen_);
        }
        const auto found = [&] {
            window_ = 0;
            ::Window root = 0, parent = 0;
            ::Window* children = nullptr;
            unsigned int count = 0;
            XQueryTree(person_.display(), DefaultRootWindow(person_.display()), &root, &parent, &children,
                       &count);
            for (unsigned int i = 0; i < count && !window_; ++i) {
                window_ = lx62::vst3host::session::deepestWindowOfSize(person_.display(), children[i], width,
                                                                       height);
            }
            if (children) {
                XFree(children);
            }
            return window_ != 0;
        };
        if (!lx62::xtest::waitFor(
                found, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },
                kStartMs / 1000.0)) {
            return "no window of the editor's size on the screen";
        }
        ScreenCheck::NewEditor newEditor =
            [this](const std::filesystem::path& png, std::optional<ScreenCheck::Point> pointer,
                   std::string& why) { return paintNewEditor(png, pointer, why); };
        // A menu's loop holds the host's requests back: no guide is asked for while one shows.
        screen_.emplace(person_.display(), window_, std::move(newEditor), panels(editor_.family, width, height),
                        [this] { return menuShown() ? std::vector<ScreenCheck::Box>() : heldByInput(); });
        // What moves by itself at rest (meters) is no paint's fault.
        screen_->learnLiveAreas(2000);
        driver_.emplace(person_, window_);
        // The keyboard's holder before any field opens: a field open later holds it instead.
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        keyboardAtRest_ = person_.focus();
        // What the device holds of the editor's values, to see a value come back within an action.
        for (const auto& [id, deviceId] : ids_) {
            held_[{deviceId, 0}] = device_.value(deviceId, 0);
        }
        // The brand host sets up its channels before it shows the editor: the device's log is
        // read from here on. The device's whole memory now is what each action's is compared with.
        if (editor_.host == Host::kBrandHost) {
            std::vector<ParamChangeFields> setUp;
            memory_ = readDevice(setUp);
        } else {
            memory_ = device_.memory();
        }
        // The editor as it opened: the first picture, checked like every later one.
        return checkAtRest(false);
    }

    // Plays the action and checks; "" or the failed check.
    std::string play(const Action& action)
    {
        begin(action);
        if (action.kind == Action::Kind::kStall) {
            return stall(action);
        }
        const bool fieldWasOpen = person_.focus() != keyboardAtRest_;
        // A guide the press opens (none was held open by a wheel step or a value key before it).
        const bool pressOpensGuide =
            editor_.family == Family::kStrip && !guideWanted_ &&
            (action.kind == Action::Kind::kClick || action.kind == Action::Kind::kDoubleClick ||
             action.kind == Action::Kind::kDrag || action.kind == Action::Kind::kTurn ||
             action.kind == Action::Kind::kHold || action.kind == Action::Kind::kEnter);
        calls_.personIdle(false);
        std::string opened;
        driver_->play(action, [&] { opened = awaitGuideGrown(action.x, action.y); });
        const std::string closed =
            pressOpensGuide && !menuShown() ? guidesClosedAfterTheRelease() : std::string();
        // A guide a wheel step or a value key opened stays open a while after the last one; one
        // the mouse opened closes with its button.
        if (action.kind == Action::Kind::kWheel || action.kind == Action::Kind::kKey) {
            guideWanted_ = true;
        } else if (action.kind != Action::Kind::kMove && action.kind != Action::Kind::kRest &&
                   action.kind != Action::Kind::kType) {
            guideWanted_ = false;
        }
        followLitField(action);
        // A field that closed may leave its value shown a while by design (the amps hold a box
        // just typed into for up to 2 s): the screen is taken once that has passed. Also one the
        // action opened and closed itself (a double-click, text and Return, Escape or Tab).
        valueHeld_ = (fieldWasOpen || action.kind == Action::Kind::kEnter) && person_.focus() == keyboardAtRest_;
        // A knob sends a click's jump only once no second press can make it a double-click.
        pressed_ = action.kind == Action::Kind::kClick || action.kind == Action::Kind::kRightClick ||
                   action.kind == Action::Kind::kDoubleClick || action.kind == Action::Kind::kHold;
        // The amps hold the value box of a knob turned by the wheel as long as one typed into; the
        // strip's knobs (Morph with every control it moves) stay lit as long after their last use.
        const bool handsOff = action.kind == Action::Kind::kMove || action.kind == Action::Kind::kRest;
        valueHeld_ = valueHeld_ || action.kind == Action::Kind::kWheel ||
                     (editor_.family == Family::kStrip && !handsOff);
        std::string failed = opened;
        for (const std::string& more : {closed, checkAtRest(false)}) {
            if (!more.empty()) {
                failed += (failed.empty() ? "" : "\n  and: ") + more;
            }
        }
        return failed;
    }

    // A strip knob pressed at `knob` opens its magnified guide, which grows around it in 200 ms;
    // a person turning it waits until it has grown (the turn goes round the guide's middle). The
    // host's view finds the guide near its full rim (52 pixels from the middle of the 107-pixel
    // guide). "" or that it did not grow.
    std::string awaitGuideGrown(int x, int y)
    {
        if (editor_.family != Family::kStrip) {
            return "";
        }
        const std::vector<lx62::vst3host::session::Point> probes = {{x, y}, {x + 52, y}};
        const bool grown = lx62::xtest::waitFor(
            [&] {
                const std::vector<std::string> tags = findTags(probes);
                return !tags[0].empty() && tags[0] != "-" && tags[1] == tags[0];
            },
            [] {}, kAgreePatience.count());
        return grown ? ""
                     : "the guide of the knob at (" + std::to_string(x) + "," + std::to_string(y) +
                           ") did not grow while the button was held";
    }

    // A guide the mouse opened shrinks from the release on and is closed once its travel (200 ms)
    // and a small margin for the release's way to the editor and its idle turns have passed, counted
    // from the host's first answer after the release (its loop runs then): a person does not see it
    // still open a moment after the click. "" or how long it stayed.
    std::string guidesClosedAfterTheRelease()
    {
        constexpr auto kTravel = std::chrono::milliseconds(200);
        constexpr auto kMargin = std::chrono::milliseconds(500);
        std::optional<Clock::time_point> firstAnswer;
        std::vector<ScreenCheck::Box> open;
        do {
            open = openGuides();
            const Clock::time_point now = Clock::now();
            if (!firstAnswer) {
                firstAnswer = now;
            }
            if (!open.empty() && now - *firstAnswer > kTravel + kMargin) {
                return "a magnified guide the press opened is still open " +
                       std::to_string(
                           std::chrono::duration_cast<std::chrono::milliseconds>(now - *firstAnswer)
                               .count()) +
                       " ms after the release, about (" + std::to_string(open.front().left) + "," +
                       std::to_string(open.front().top) + ")-(" + std::to_string(open.front().right) + "," +
                       std::to_string(open.front().bottom) + ") (its travel is 200 ms)";
            }
        } while (!open.empty() && hostAlive());
        return "";
    }

    // A strip field the wheel turned stays lit until the pointer leaves it, or a button is pressed
    // and released (over it, or elsewhere once the pointer has left it); a key, text, a rest, or
    // the wheel or a move that keeps the pointer on it leave it as it is.
    void followLitField(const Action& action)
    {
        if (editor_.family != Family::kStrip) {
            return;
        }
        const bool pointerActs = action.kind != Action::Kind::kRest && action.kind != Action::Kind::kType &&
                                 action.kind != Action::Kind::kKey;
        const bool staysOnIt = (action.kind == Action::Kind::kWheel || action.kind == Action::Kind::kMove) &&
                               litField_ && inside(litField_->field, action.x, action.y);
        if (litField_ && pointerActs && !staysOnIt) {
            litField_.reset();
        }
        if (action.kind == Action::Kind::kWheel) {
            for (const StripField& f : kStripFields) {
                if (inside(f.field, action.x, action.y)) {
                    litField_ = f;
                }
            }
        }
    }

    // What the person's input holds open or lit over the editor now: the guides open, and a field
    // the wheel turned with its knob (an EQ field with its band's curve, marker and lamp).
    std::vector<ScreenCheck::Box> heldByInput()
    {
        std::vector<ScreenCheck::Box> held = openGuides();
        if (litField_) {
            constexpr int kKnobHalf = 7;
            const lx62::vst3host::session::Point k = litField_->knob;
            held.push_back(litField_->field);
            held.push_back({k.x - kKnobHalf, k.y - kKnobHalf, k.x + kKnobHalf + 1, k.y + kKnobHalf + 1});
            const std::vector<uint16_t> section = sectionSwitches(editor_.family, k);
            if (std::find(section.begin(), section.end(), lx62::protocol::param::FxEqBypass) !=
                section.end()) {
                held.push_back(kEqGraphAndLamps);
            }
        }
        return held;
    }

    // The device stops answering, some of the editor's values change on its panel meanwhile, then
    // it answers again: the usual checks find host, picture and device agreeing, and all the device
    // heard is the host's one read of its state (the host writes none of the values back).
    std::string stall(const Action& action)
    {
        const size_t logFrom = logRead_;
        calls_.personIdle(false);
        device_.mustControl("silent on");
        std::mt19937 random(static_cast<uint32_t>(action.x));
        std::vector<uint16_t> candidates;
        for (const auto& [id, deviceId] : ids_) {
            const lx62::protocol::ParamDescriptor* d = lx62::protocol::paramDescriptor(deviceId);
            if (d && d->paramKind() != lx62::protocol::ParamKind::BitField && d->maximum > d->minimum &&
                std::find(candidates.begin(), candidates.end(), deviceId) == candidates.end()) {
                candidates.push_back(deviceId);
            }
        }
        std::shuffle(candidates.begin(), candidates.end(), random);
        candidates.resize(std::min<size_t>(candidates.size(), 1 + random() % 3));
        for (const uint16_t deviceId : candidates) {
            const lx62::protocol::ParamDescriptor* d = lx62::protocol::paramDescriptor(deviceId);
            const int32_t current = device_.value(deviceId, 0);
            int32_t value = current;
            while (value == current) {
                value = std::uniform_int_distribution<int32_t>(d->minimum, d->maximum)(random);
            }
            device_.mustControl("set " + std::to_string(deviceId) + " 0 " + std::to_string(value));
            held_[{deviceId, 0}] = value;
            panelChanged_.push_back({deviceId, 0, 0});
            if (deviceId == kMorphPosition) {
                for (const uint16_t follower : lx62::protocol::kMorphControlledParams) {
                    panelChanged_.push_back({follower, 0, 0});
                }
            }
        }
        if (editor_.host == Host::kBrandHost) {
            changePanesOnThePanel(random);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(action.amount));
        device_.mustControl("silent off");
        awaitCatchUp();
        std::string failure = checkAtRest(false);
        // With a field or menu open the read comes once it closes: the check after that waits too.
        catchUpDue_ = !lastCheckAtRest_;
        const std::vector<std::string> log = device_.log();
        const std::string read = lx62::device::testing::logLine(lx62::protocol::sysex::dumpRequest(3));
        std::vector<std::string> heard(
            log.begin() + static_cast<std::ptrdiff_t>(std::min(logFrom, log.size())), log.end());
        // The brand host's new editors the checks open ask for the meters, as every editor of the
        // plug-in does when it opens: no value.
        if (editor_.host == Host::kBrandHost) {
            std::erase(heard, lx62::device::testing::logLine(lx62::protocol::sysex::meterRequest(true)));
        }
        // A field or menu left open holds the host's own loop back (a menu's loop): the read may
        // come once it closes, and the checks at rest follow then.
        if (lastCheckAtRest_ && heard != std::vector<std::string>{read}) {
            std::string text;
            for (const std::string& line : heard) {
                text += (line == read ? " [the read request]" : " ") + line + ";";
            }
            failure += (failure.empty() ? "" : "\n  and: ") +
                       std::string("after the stall the device heard more or less than the host's one read "
                                   "request:") +
                       (text.empty() ? " nothing" : text);
        }
        return failure;
    }

    // In the brand host's stall the panel also changes what the pane of its pair 3-4 shows: the
    // pairing itself (undone in a later stall; never in a session's first), or, with the inputs
    // paired before and after, the pair's strip insert and the phase of its first input (now and
    // then of its second too). The panes only show what the device reports: the device's memory
    // may change nowhere else than the panel (and the device's own rules, a pairing's copy of the
    // channel) put it, and the host writes nothing back (a pane told of a paired input's phase
    // would write it to the partner: every phase change comes while the inputs stay paired).
    void changePanesOnThePanel(std::mt19937& random)
    {
        namespace param = lx62::protocol::param;
        const DeviceMemoryValues before = device_.memory();
        const auto flip = [&](uint16_t id, uint16_t element, int32_t on) {
            const int32_t value = device_.value(id, element) == 0 ? on : 0;
            device_.mustControl("set " + std::to_string(id) + " " + std::to_string(element) + " " +
                                std::to_string(value));
        };
        const bool paired = device_.value(param::ChPairOnf, kPairInput) != 0;
        const bool inserted = device_.value(param::ChFxInsPostPatch, kPairInput) != 0;
        bool pairKept = paired;
        if (!paired) {
            flip(param::ChPairOnf, kPairInput, 1);
        } else if (inserted || panelStalls_ == 0 || random() % 3 != 0) {
            // The pair's strip on the device's third strip unit, or gone again.
            flip(param::ChFxInsPostPatch, kPairInput, 3);
        } else {
            flip(param::ChPairOnf, kPairInput, 1);
            pairKept = false;
        }
        ++panelStalls_;
        if (pairKept) {
            flip(param::ChPhaseOnf, kPairInput, 1);
            // The second input's own phase now and then, unlike the first's: a pane that wrote the
            // first's to its partner would show there too.
            if (random() % 3 == 0) {
                const int32_t unlike = device_.value(param::ChPhaseOnf, kPairInput) == 0 ? 1 : 0;
                device_.mustControl("set " + std::to_string(param::ChPhaseOnf) + " " +
                                    std::to_string(kPairInput + 1) + " " + std::to_string(unlike));
            }
        }
        for (const auto& [address, value] : device_.memory()) {
            const auto was = before.find(address);
            if (was == before.end() || was->second.value != value.value) {
                panelChanged_.push_back(address);
            }
        }
    }

    // The device's changes reach the host as its edits, each in a gesture of its own, once the
    // host has read the device again: they are the stall's, as a person's would be.
    void awaitCatchUp()
    {
        const auto end = Clock::now() + kAgreePatience;
        while ((!disagreement().empty() || !calls_.open().empty()) && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
    }

    // The panel changes a value of the editor other than `deviceId` by one step; once the host shows
    // it, the host's server has read every report the device sent before. Its device id, or none
    // when the host never showed it.
    std::optional<uint16_t> markReportsRead(uint16_t deviceId)
    {
        const auto marker = std::find_if(ids_.begin(), ids_.end(), [&](const auto& entry) {
            const auto& descriptor = lx62::protocol::kParamTable[entry.second];
            return entry.second != deviceId && descriptor.ruleSelector == 0 && !descriptor.isArray();
        });
        if (marker == ids_.end()) {
            return std::nullopt;
        }
        const auto& range = lx62::protocol::kParamTable[marker->second];
        const int32_t was = device_.value(marker->second, 0);
        const int32_t value = was > range.minimum ? was - 1 : was + 1;
        device_.mustControl("set " + std::to_string(marker->second) + " 0 " + std::to_string(value));
        const bool shown = lx62::xtest::waitFor(
            [&] {
                const auto found = calls_.shown().find(marker->first);
                return found != calls_.shown().end() && std::lround(found->second) == value;
            },
            [this] { drainHost(); }, kAgreePatience.count());
        return shown ? std::optional<uint16_t>(marker->second) : std::nullopt;
    }

    // After `what` set parameter `id` to `value` and the panel changed `marker`: the host ends where
    // the device is, the device holds `value`, and its whole memory changed nowhere else since
    // `before`. "" or what failed.
    std::string endsOnTheDevice(uint32_t id, const DeviceMemoryValues& before, uint16_t marker, int32_t value,
                                const std::string& what)
    {
        const uint16_t deviceId = ids_.at(id);
        std::string failed;
        const auto fail = [&](const std::string& text) {
            failed += (failed.empty() ? "" : "\n  and: ") + text;
        };
        const DeviceMemoryValues after = device_.memory();
        if (const auto shown = calls_.shown().find(id);
            shown == calls_.shown().end() || std::lround(shown->second) != device_.value(deviceId, 0)) {
            fail("the host does not end where the device is: host " +
                 (shown == calls_.shown().end() ? std::string("nothing") : std::to_string(shown->second)) +
                 ", device " + std::to_string(device_.value(deviceId, 0)));
        }
        for (const std::string& line :
             lx62::device::testing::memoryDifferences(before, after, {{deviceId, 0, 0}, {marker, 0, 0}})) {
            fail("the device's memory changed where " + what + " meant nothing: " + line);
        }
        if (const auto held = after.find({deviceId, 0, 0}); held == after.end() || held->second.value != value) {
            fail("the device does not hold " + std::to_string(value) + " after " + what);
        }
        return failed;
    }

    // Before a held drag: the host's calls so far read and put aside, the person at work; the
    // device's whole memory now.
    DeviceMemoryValues beforeHeldDrag()
    {
        drainHost();
        calls_.takePerforms();
        calls_.takeFaults();
        calls_.personIdle(false);
        return device_.memory();
    }

    // Waits, reading the host, until `condition` holds; false when it did not within the patience.
    bool awaitHost(const std::function<bool()>& condition)
    {
        return lx62::xtest::waitFor(
            condition, [this] { drainHost(); }, kAgreePatience.count());
    }

    bool awaitHostShows(uint32_t id, int32_t value)
    {
        return awaitHost([&] {
            const auto shown = calls_.shown().find(id);
            return shown != calls_.shown().end() && std::lround(shown->second) == value;
        });
    }

    // After a held drag of `id` past its `end` was let go: its gesture closed, the end performed
    // once in it (`performs`: the host's calls taken in the drag, the rest read here; `why`: what a
    // second end means), no gesture fault, and endsOnTheDevice(id, before, marker, value, what).
    // "" or what failed.
    std::string afterHeldDrag(uint32_t id, std::vector<std::pair<uint32_t, double>> performs, int32_t end,
                              const std::string& why, const DeviceMemoryValues& before, uint16_t marker,
                              int32_t value, const std::string& what)
    {
        if (!awaitHost([&] { return calls_.open().count(id) == 0; })) {
            return "the gesture stayed open after the release";
        }
        drainHost();
        for (const auto& call : calls_.takePerforms()) {
            performs.push_back(call);
        }
        std::string failed;
        const auto fail = [&](const std::string& text) {
            if (!text.empty()) {
                failed += (failed.empty() ? "" : "\n  and: ") + text;
            }
        };
        std::string sent;
        int ends = 0;
        for (const auto& [which, plain] : performs) {
            if (which == id) {
                sent += " " + std::to_string(std::lround(plain));
                ends += std::lround(plain) == end ? 1 : 0;
            }
        }
        if (ends != 1) {
            fail("the host was sent the end " + std::to_string(end) + " " + std::to_string(ends) +
                 " times in one held drag (its values:" + sent + "): " + why);
        }
        for (const std::string& fault : calls_.takeFaults()) {
            fail("gestures: " + fault);
        }
        fail(endsOnTheDevice(id, before, marker, value, what));
        return failed;
    }

    // The value box at (x, y), as the screen shows it: only the box's own paint changes it while it
    // is held.
    std::vector<uint32_t> boxPixels(int x, int y)
    {
        const lx62::testing::Picture shown = screen_->grab();
        std::vector<uint32_t> pixels;
        for (int row = std::max(0, y - 6); row < std::min(shown.height, y + 7); ++row) {
            for (int column = std::max(0, x - 25); column < std::min(shown.width, x + 26); ++column) {
                pixels.push_back(shown.at(column, row));
            }
        }
        return pixels;
    }

    // The person holds the button on parameter `id`'s value box at (x, y) and drags it down past the
    // end of its range, while a value the host sent earlier in the drag comes back between two moves:
    // the device reports the value the host sent it (its panel set to the value it holds), and the
    // report waits on the device (`hold on`: a host that reads the device late) until the host has
    // sent the end, so that it reaches the host after the end, the host's own older value, which
    // the device no longer holds. Each step waits for what it causes (the host's call, the device's
    // value, the box painted again, a later panel change shown), never for the clock. The host, its
    // box and the device stay at the end; the end is performed once between the gesture's begin and
    // end, and the device's whole memory changed only there, to the end. "" or what failed.
    std::string dragPastTheEndWhileAnOlderValueComesBack(uint32_t id, int x, int y)
    {
        const uint16_t deviceId = ids_.at(id);
        const DeviceMemoryValues before = beforeHeldDrag();
        const auto box = [&] { return boxPixels(x, y); };
        const auto await = [&](const std::function<bool()>& condition) { return awaitHost(condition); };
        std::vector<std::pair<uint32_t, double>> performs;
        // The next value the host performs for `id` (the person's or the device's).
        const auto nextPerform = [&]() -> std::optional<double> {
            std::optional<double> plain;
            await([&] {
                for (const auto& call : calls_.takePerforms()) {
                    performs.push_back(call);
                    if (call.first == id && !plain) {
                        plain = call.second;
                    }
                }
                return plain.has_value();
            });
            return plain;
        };
        std::vector<uint32_t> shownBefore = box();
        person_.moveTo(window_, x, y);
        person_.press();
        // One row of steps down: the host's first value, which the device then holds.
        person_.moveTo(window_, x, y + 12);
        const std::optional<double> older = nextPerform();
        if (!older) {
            person_.release();
            return "the value box took no drag: the host performed nothing";
        }
        const auto olderValue = static_cast<int32_t>(std::lround(*older));
        if (!device_.waitForValue(deviceId, 0, olderValue) || !await([&] { return box() != shownBefore; })) {
            person_.release();
            return "the box's first value " + std::to_string(olderValue) +
                   " reached the device or the screen late";
        }
        const std::vector<uint32_t> shownOlder = box();
        // The device tells the value it holds; its report waits while the person drags on.
        device_.mustControl("hold on");
        device_.mustControl("set " + std::to_string(deviceId) + " 0 " + std::to_string(olderValue));
        // Far past the end: the end, once.
        person_.moveTo(window_, x, y + 150);
        const std::optional<double> end = nextPerform();
        const auto endValue = static_cast<int32_t>(std::lround(end.value_or(*older)));
        const auto hostShows = [&](int32_t value) { return awaitHostShows(id, value); };
        if (!end || endValue == olderValue || !hostShows(endValue) ||
            !device_.waitForValue(deviceId, 0, endValue) || !await([&] { return box() != shownOlder; })) {
            device_.mustControl("hold off");
            person_.release();
            return "the drag past the end reached the host, the device or the screen late";
        }
        // The older report reaches the host's server, then a later panel change of another value,
        // which the host shows once it has read both. The device took the end last: the host and
        // its box stay there.
        const std::vector<uint32_t> shownEnd = box();
        device_.mustControl("hold off");
        const std::optional<uint16_t> marker = markReportsRead(deviceId);
        if (!marker) {
            person_.release();
            return "no later panel change of a second value reached the host";
        }
        if (!hostShows(endValue) || !await([&] { return box() == shownEnd; })) {
            const auto shown = calls_.shown().find(id);
            person_.release();
            return "the older value " + std::to_string(olderValue) +
                   " the device reported came back to the host after the end " + std::to_string(endValue) +
                   " the device took last (the host shows " +
                   (shown == calls_.shown().end() ? std::string("nothing") : std::to_string(shown->second)) +
                   ", the device holds " + std::to_string(device_.value(deviceId, 0)) + ")";
        }
        // A move further past the end, then the release: the editor takes both in order, so the
        // gesture's end comes after whatever the move sent.
        person_.moveTo(window_, x, y + 160);
        person_.release();
        return afterHeldDrag(id, std::move(performs), endValue,
                             "a value came back and the box sent the end again", before, *marker, endValue,
                             "the drag");
    }

    // The person holds parameter `id`'s value box at (x, y) and drags it down past the end of its
    // range; with the button still down the device's panel turns the value to the middle of its
    // range, whose report reaches the host and the editor through the server as every panel turn
    // does; then the person drags on further past the end and lets go. The moves past the end give
    // the end again, which the host has had in this hold: it is performed once between the press
    // and the release, and the host, the box and the device stay at the panel's value, the
    // device's whole memory changed only there. Each step waits for what it causes (the host's
    // value, the device's, the box painted again), never for the clock. "" or what failed.
    std::string holdPastTheEndWhileThePanelTurnsIt(uint32_t id, int x, int y)
    {
        const uint16_t deviceId = ids_.at(id);
        const lx62::protocol::ParamDescriptor& range = lx62::protocol::kParamTable[deviceId];
        const DeviceMemoryValues before = beforeHeldDrag();
        const auto box = [&] { return boxPixels(x, y); };
        const auto await = [&](const std::function<bool()>& condition) { return awaitHost(condition); };
        const auto hostShows = [&](int32_t value) { return awaitHostShows(id, value); };
        const int32_t end = range.minimum;
        const int32_t turned = range.minimum + (range.maximum - range.minimum) / 2;
        person_.moveTo(window_, x, y);
        person_.press();
        person_.moveTo(window_, x, y + 150);
        if (!hostShows(end) || !device_.waitForValue(deviceId, 0, end)) {
            person_.release();
            return "the drag past the end reached the host or the device late, or not at the end " +
                   std::to_string(end);
        }
        const std::vector<uint32_t> shownEnd = box();
        device_.mustControl("set " + std::to_string(deviceId) + " 0 " + std::to_string(turned));
        if (!hostShows(turned) || !await([&] { return box() != shownEnd; })) {
            person_.release();
            return "the panel's turn to " + std::to_string(turned) +
                   " reached the host or the box late while the button was held";
        }
        person_.moveTo(window_, x, y + 160);
        person_.moveTo(window_, x, y + 170);
        person_.release();
        return afterHeldDrag(id, {}, end, "the panel's turn made the end look new and the box sent it again",
                             before, deviceId, turned, "the panel's turn");
    }

    // A value typed into parameter `id`'s field at (x, y) crosses a panel turn of the same value:
    // the field open with `typed` in it, the panel turns the value (its report held on the device,
    // `hold on`: a host that reads the device late), then Return, whose write the device takes
    // last; the panel's report reaches the host's server once the device has taken the typed
    // value. Each step waits for what it causes. The host, the editor's picture and the device
    // end at the typed `value`, and the device's whole memory changed only there. "" or what failed.
    std::string typeWhileThePanelTurnsIt(uint32_t id, int x, int y, const std::string& typed, int32_t value)
    {
        const uint16_t deviceId = ids_.at(id);
        const auto await = [&](const std::function<bool()>& condition) {
            return lx62::xtest::waitFor(
                condition, [this] { drainHost(); }, kAgreePatience.count());
        };
        drainHost();
        calls_.personIdle(false);
        const DeviceMemoryValues before = device_.memory();
        const int32_t was = device_.value(deviceId, 0);
        driver_->play({Action::Kind::kEnter, x, y, x, y, 0, typed, ""});
        if (!await([&] { return person_.focus() != keyboardAtRest_; })) {
            return "the double-click opened no field to type into";
        }
        calls_.takePerforms();
        calls_.takeFaults();
        // The panel's value: unlike the one before and the one typed.
        const auto& range = lx62::protocol::kParamTable[deviceId];
        int32_t turned = (range.minimum + range.maximum) / 3;
        while (turned == was || turned == value) {
            ++turned;
        }
        device_.mustControl("hold on");
        device_.mustControl("set " + std::to_string(deviceId) + " 0 " + std::to_string(turned));
        driver_->play({Action::Kind::kKey, 0, 0, 0, 0, 0, "Return", {}});
        std::optional<double> performed;
        await([&] {
            for (const auto& [which, plain] : calls_.takePerforms()) {
                if (which == id) {
                    performed = plain;
                }
            }
            return performed.has_value();
        });
        if (!performed || std::lround(*performed) != value || !device_.waitForValue(deviceId, 0, value)) {
            device_.mustControl("hold off");
            return "the typed " + typed + " reached the host or the device late, or not as " +
                   std::to_string(value) + " (the host performed " +
                   (performed ? std::to_string(*performed) : std::string("nothing")) + ")";
        }
        device_.mustControl("hold off");
        const std::optional<uint16_t> marker = markReportsRead(deviceId);
        if (!marker) {
            return "no later panel change of a second value reached the host";
        }
        await([&] { return disagreement().empty() && calls_.open().empty(); });
        std::string failed = screen_->check(workFolder() / (tag_ + "-typed"), ScreenCheck::Input::kNone,
                                            kFieldHoldMs, false);
        for (const std::string& fault : calls_.takeFaults()) {
            failed += (failed.empty() ? "" : "\n  and: ") + std::string("gestures: ") + fault;
        }
        const std::string ends = endsOnTheDevice(id, before, *marker, value, "the typed value");
        return failed.empty() || ends.empty() ? failed + ends : failed + "\n  and: " + ends;
    }

    // Closes whatever is open and checks strictly (no gesture may stay open); then ends the host.
    std::string finish()
    {
        const Action escape{Action::Kind::kKey, 0, 0, 0, 0, 0, "Escape", {}};
        begin(escape);
        calls_.personIdle(false);
        for (int i = 0; i < 2; ++i) {
            driver_->play(escape);
        }
        std::string failure = checkAtRest(true);
        if (!failure.empty()) {
            return failure;
        }
        return endHost();
    }

    // One drag pressed at `from` far past the end of its control's range, as its own gesture: along
    // `way` (the direction that raises the value: up and right for a knob in the linear knob mode)
    // to the screen's edge, or against it.
    Action dragPastTheEnd(const lx62::vst3host::session::Point& from, bool raise,
                          const lx62::vst3host::session::Point& way = {1, -1})
    {
        int left = 0, top = 0;
        ::Window child = 0;
        Display* display = person_.display();
        XTranslateCoordinates(display, window_, DefaultRootWindow(display), 0, 0, &left, &top, &child);
        const int screenWidth = DisplayWidth(display, DefaultScreen(display));
        const int screenHeight = DisplayHeight(display, DefaultScreen(display));
        const int dx = raise ? way.x : -way.x;
        const int dy = raise ? way.y : -way.y;
        Action a;
        a.kind = Action::Kind::kDrag;
        a.x = from.x;
        a.y = from.y;
        // To the screen's edge (a corner for a slanted way): as far as the pointer goes.
        a.x2 = dx > 0 ? screenWidth - 1 - left : dx < 0 ? -left : a.x;
        a.y2 = dy > 0 ? screenHeight - 1 - top : dy < 0 ? -top : a.y;
        return a;
    }

    // A knob turned far past the end of its range in the circular knob mode (the brand host's):
    // pressed right of its middle for the top (left for the bottom), so that the press's jump lands
    // on that side, and drawn round to the screen's bottom edge just past straight down, where the
    // knob's travel ends on that side.
    Action turnPastTheEnd(const lx62::vst3host::session::Point& centre, bool raise)
    {
        int left = 0, top = 0;
        ::Window child = 0;
        Display* display = person_.display();
        XTranslateCoordinates(display, window_, DefaultRootWindow(display), 0, 0, &left, &top, &child);
        const int bottom = DisplayHeight(display, DefaultScreen(display)) - 1 - top;
        const int side = raise ? 1 : -1;
        Action a;
        a.kind = Action::Kind::kDrag;
        a.x = centre.x + 5 * side;
        a.y = centre.y;
        a.x2 = a.x + side * (2 + (bottom - centre.y) / 30);
        a.y2 = bottom;
        return a;
    }

    // A strip's small knob turned far past the end of its range in the circular knob mode (the
    // brand host's): pressed in its middle, held until its guide has grown (see play), then round
    // the guide's middle from the side of that end (3 o'clock for the top, 9 for the bottom) on
    // through the end (5 or 7 o'clock, where the knob's travel stops) to 8 or 4 o'clock.
    static Action turnRoundPastTheEnd(const lx62::vst3host::session::Point& knob, bool raise)
    {
        constexpr int kRadius = 40;
        constexpr int kSweep = 150;
        Action a;
        a.kind = Action::Kind::kTurn;
        a.x = knob.x;
        a.y = knob.y;
        a.x2 = raise ? 90 : 270;
        a.y2 = raise ? kSweep : -kSweep;
        a.amount = kRadius;
        return a;
    }

    // The stand-in host's editor window moved to the middle of the screen, as a person moves it,
    // so that a drag has room to run past a control's end every way; "" or why not.
    std::string moveToTheMiddle()
    {
        if (editor_.host != Host::kVst3Host) {
            return "";
        }
        Display* display = person_.display();
        const ::Window top = person_.topLevel("lx62-vst3host editor");
        XWindowAttributes a{};
        if (!top || !XGetWindowAttributes(display, top, &a)) {
            return "the host's editor window is not on the screen";
        }
        const int x = (DisplayWidth(display, DefaultScreen(display)) - a.width) / 2;
        const int y = (DisplayHeight(display, DefaultScreen(display)) - a.height) / 2;
        XMoveWindow(display, top, x, y);
        XFlush(display);
        const auto moved = [&] {
            int rootX = 0, rootY = 0;
            ::Window child = 0;
            XTranslateCoordinates(display, window_, DefaultRootWindow(display), 0, 0, &rootX, &rootY, &child);
            return rootY >= y;
        };
        return lx62::xtest::waitFor(
                   moved, [] { std::this_thread::sleep_for(std::chrono::milliseconds(50)); },
                   kStartMs / 1000.0)
                   ? ""
                   : "the host's editor window did not move";
    }

    // The editor's parameter under each point as the host's view finds it (as a host asks for the
    // control under its pointer): "-" where none, "" when the host gave no answer.
    std::vector<std::string> findTags(const std::vector<lx62::vst3host::session::Point>& points)
    {
        if (points.empty()) {
            return {};
        }
        std::string list;
        for (const auto& p : points) {
            list += " " + std::to_string(origin_.x + p.x) + " " + std::to_string(origin_.y + p.y);
        }
        // The brand host takes it as a step for the window its editor is in, at the window's points.
        const std::string request = editor_.host == Host::kVst3Host
                                        ? "find" + list
                                        : "--find-at\t0\tZelvaneVstEditor55\t" + list.substr(1);
        std::string why;
        const std::optional<std::string> answer = askHost(request, {"found:"}, why);
        std::istringstream found(answer ? answer->substr(6) : std::string());
        std::vector<std::string> tags(points.size());
        for (std::string& tag : tags) {
            found >> tag;
        }
        return tags;
    }

    // The parameter of the control at `point`, if the host's view finds one there.
    std::optional<uint32_t> parameterAt(const lx62::vst3host::session::Point& point)
    {
        const std::string tag = findTags({point}).front();
        char* end = nullptr;
        const unsigned long id = std::strtoul(tag.c_str(), &end, 10);
        return tag.empty() || *end != '\0' ? std::nullopt
                                           : std::optional<uint32_t>(static_cast<uint32_t>(id));
    }

    // The reverb graph's value handles where they stand now, each found by the host's view over the
    // graph (beside the value boxes at its top right, which carry the same parameters): the middle
    // of the points where it finds each handle's parameter, by parameter.
    std::map<uint32_t, lx62::vst3host::session::Point> reverbHandles()
    {
        constexpr int kLeft = 13, kTop = 30, kRight = 517, kBottom = 402, kGrid = 4;
        const auto inBoxes = [](int x, int y) { return x >= 300 && y <= 104; };
        std::vector<lx62::vst3host::session::Point> points;
        for (int y = kTop; y < kBottom; y += kGrid) {
            for (int x = kLeft; x < kRight; x += kGrid) {
                if (!inBoxes(x, y)) {
                    points.push_back({x, y});
                }
            }
        }
        const std::vector<std::string> tags = findTags(points);
        std::map<uint32_t, std::vector<lx62::vst3host::session::Point>> hits;
        for (size_t i = 0; i < points.size(); ++i) {
            char* end = nullptr;
            const unsigned long id = std::strtoul(tags[i].c_str(), &end, 10);
            if (!tags[i].empty() && *end == '\0') {
                hits[static_cast<uint32_t>(id)].push_back(points[i]);
            }
        }
        std::map<uint32_t, lx62::vst3host::session::Point> handles;
        for (const auto& [id, at] : hits) {
            // The hit nearest the hits' middle: inside the handle even where it is not a rectangle.
            long sumX = 0, sumY = 0;
            for (const auto& p : at) {
                sumX += p.x;
                sumY += p.y;
            }
            const auto n = static_cast<long>(at.size());
            const auto middle = std::min_element(at.begin(), at.end(), [&](const auto& a, const auto& b) {
                const auto d = [&](const auto& p) {
                    return (p.x * n - sumX) * (p.x * n - sumX) + (p.y * n - sumY) * (p.y * n - sumY);
                };
                return d(a) < d(b);
            });
            handles[id] = *middle;
        }
        return handles;
    }

    // The device parameter of the editor's parameter `id`; -1 without one.
    int deviceParameter(std::optional<uint32_t> id) const
    {
        const auto mapped = id ? ids_.find(*id) : ids_.end();
        return mapped == ids_.end() ? -1 : mapped->second;
    }
    // The host's last performed normalized value of `id` since the last forget.
    std::optional<double> lastNormalized(uint32_t id)
    {
        drainHost();
        const auto found = calls_.performedNormalized().find(id);
        return found == calls_.performedNormalized().end() ? std::nullopt
                                                           : std::optional<double>(found->second);
    }
    void forgetNormalized() { calls_.forgetNormalized(); }
    // See ScreenCheck::compareWithNewEditors.
    void compareWithNewEditors(bool on) { screen_->compareWithNewEditors(on); }
    // The value `id` shows in the editor (the controller's, with --values).
    std::optional<double> shownValue(uint32_t id)
    {
        drainHost();
        const auto found = calls_.shown().find(id);
        return found == calls_.shown().end() ? std::nullopt : std::optional<double>(found->second);
    }

    // The editor's controls the person turned (the host performed their edit in a person's action).
    int turnedByHand() const { return static_cast<int>(turnedByHand_.size()); }
    const std::set<uint32_t>& turnedIds() const { return turnedByHand_; }
    int checks() const { return checks_; }
    int compared() const { return compared_; }
    int newEditors() const { return screen_ ? screen_->newEditors() : 0; }
    int writesRead() const { return writesRead_; }
    int calls() const { return calls_.count(); }
    int width() const { return width_; }
    int height() const { return height_; }

private:
    std::vector<std::string> brandHostArguments() const
    {
        std::vector<std::string> args = {"--follow"};
        for (const char* bundle :
             {LX62_CHSTRIP_M_BUNDLE, LX62_SONARIS_HALL_BUNDLE, LX62_SONARIS_ROOM_BUNDLE,
              LX62_SONARIS_PLATE_BUNDLE, LX62_VINTORA_LEAD_BUNDLE, LX62_VINTORA_CRUNCH_BUNDLE,
              LX62_VINTORA_CLEAN_BUNDLE, LX62_VINTORA_DRIVE_BUNDLE}) {
            args.insert(args.end(), {"--effect-module", bundle});
        }
        args.insert(args.end(), {"--channel", "LX62 Input 1", "--channel", "LX62 Input 5", "--channel",
                                 "LX62 Input 3,LX62 Input 4", "--run-for",
                                 "1000000", "--steps-from-input", "--set-at", "2500", "Audio 1", "insertMode",
                                 "1"});
        // The amp's editor opens once the person has inserted the amp (insertAmpByHand).
        switch (editor_.family) {
        case Family::kReverb:
            args.insert(args.end(), {"--set-at", "5000", "Audio 1", "editReverb", "1"});
            break;
        case Family::kAmp:
            break;
        default:
            args.insert(args.end(), {"--set-at", "5000", "Audio 1", "editInsert", "1"});
            break;
        }
        args.insert(args.end(), {"--show", LX62_EXTENSION_MODULE});
        return args;
    }

    // The host's next line that starts with `start`, the lines before it taken in; false when none
    // came within `timeoutMs`.
    bool awaitHostLine(const std::string& start, int timeoutMs)
    {
        const auto end = Clock::now() + std::chrono::milliseconds(timeoutMs);
        while (Clock::now() < end) {
            const std::optional<std::string> line = host_.readLine(500);
            if (!line) {
                if (!hostAlive()) {
                    return false;
                }
                continue;
            }
            seen_.push_back(*line);
            calls_.take(*line);
            if (line->starts_with(start)) {
                return true;
            }
        }
        return false;
    }

    // The person inserts the amp in input 5's pane (the brand host's second channel) as a person
    // does: the pane's insert stepper puts the strip in after the patch point, then the amp is
    // picked in the effect list with the keys (after the strip, 1 + the device's number of the amp);
    // once the device holds it there, the host opens its editor. "" or what went wrong.
    std::string insertAmpByHand()
    {
        const std::string pane = "ZelvaneInputHardwareAndTavorin7StyleMixer"; // the pane's template
        ::Window window = 0;
        const auto shown = [&] {
            // The pane's window is titled with its channel's name.
            if (const ::Window w = person_.topLevel("Audio 2"); lx62::xtest::viewable(person_.display(), w)) {
                window = w;
                return true;
            }
            return false;
        };
        if (!lx62::xtest::waitFor(shown, [this] { drainHost(); }, kStartMs / 1000.0)) {
            return "input 5's pane did not show";
        }
        const auto press = [&](int x, int y) {
            // The panes are made again once the device's rate is known: the one showing now.
            if (!lx62::xtest::waitFor(shown, [this] { drainHost(); }, kStartMs / 1000.0)) {
                return false;
            }
            person_.moveTo(window, x, y);
            person_.click();
            return awaitHostLine("person presses " + pane + " " + std::to_string(x) + "," + std::to_string(y) +
                                     " button 1",
                                 kStartMs);
        };
        const auto key = [&](KeySym sym, const std::string& name) {
            person_.key(sym);
            return awaitHostLine("person keys " + pane + " " + name, kStartMs);
        };
        // The stepper's right half, then the effect list.
        if (!press(140, 127)) {
            return "input 5's pane took no press on its insert stepper";
        }
        const auto input5 = static_cast<uint16_t>(kInput5);
        if (!device_.waitForValue(lx62::protocol::param::ChFxInsPostPatch, input5, 1,
                                  std::chrono::milliseconds(kStartMs))) {
            return "the strip did not go in on input 5 from its pane's stepper";
        }
        if (!press(48, 151)) {
            return "input 5's pane took no press on its effect list";
        }
        const int type = 1 + kDeviceAmpType[editor_.model];
        for (int i = 0; i < type; ++i) {
            if (!key(XK_Down, "Down")) {
                return "input 5's effect list took no Down";
            }
        }
        if (!key(XK_Return, "Return")) {
            return "input 5's effect list took no Return";
        }
        if (!device_.waitForValue(lx62::protocol::param::GtrFxType, 0, kDeviceAmpType[editor_.model],
                                  std::chrono::milliseconds(kStartMs)) ||
            !device_.waitForValue(lx62::protocol::param::ChGtrFxInsPostPatch, input5, 1,
                                  std::chrono::milliseconds(kStartMs))) {
            return "the amp picked in input 5's effect list did not go in on the device";
        }
        host_.send("--set-at\t0\tAudio 2\teditInsert\t1");
        return {};
    }

    // Once the panes are up, the device takes the effect the brand host's editor shows.
    void armDevice()
    {
        if (editor_.family == Family::kReverb) {
            device_.mustControl("set " + std::to_string(kReverbType) + " 0 " + std::to_string(editor_.model));
        }
    }

    // The host's output so far, taken into the calls; answers once it has been quiet a moment.
    void drainHost()
    {
        const auto end = Clock::now() + std::chrono::seconds(2);
        while (Clock::now() < end) {
            const std::optional<std::string> line = host_.readLine(150);
            if (!line) {
                break;
            }
            calls_.take(*line);
            seen_.push_back(*line);
            if (seen_.size() > 200) {
                seen_.erase(seen_.begin(), seen_.begin() + 100);
            }
        }
    }

    // The host's picture of a new editor at the values this one holds (lx62-vst3host --requests).
    std::optional<lx62::testing::Picture> paintNewEditor(const std::filesystem::path& png,
                                                         std::optional<ScreenCheck::Point> pointer, std::string& why)
    {
        std::filesystem::remove(png);
        // The brand host asks the effect-editor window's controller for a second editor of the
        // plug-in, as it did for the window's own.
        const std::string request =
            editor_.host == Host::kBrandHost
                ? "--fresh-at\t0\tZelvaneVstEditor55\t" +
                      (pointer ? std::to_string(pointer->x) + "," + std::to_string(pointer->y)
                               : std::string("-")) +
                      "\t" + png.string()
            : pointer ? "fresh-at " + std::to_string(pointer->x) + " " + std::to_string(pointer->y) + " " +
                            png.string()
                      : "fresh " + png.string();
        const std::optional<std::string> answer = askHost(request, {"fresh: " + png.string(), "fresh failed: "}, why);
        if (!answer || answer->starts_with("fresh failed: ")) {
            why = answer ? *answer : why;
            return std::nullopt;
        }
        std::optional<lx62::testing::Picture> picture = lx62::testing::readPng(png);
        why = picture ? "" : "cannot read " + png.string();
        return picture;
    }

    // The host's answer to a request (--requests): its first line that starts with one of
    // `answers`; the lines before it taken in. None, with why, when the host ended or took long.
    std::optional<std::string> askHost(const std::string& request, const std::vector<std::string>& answers,
                                       std::string& why)
    {
        if (!host_.send(request)) {
            why = "the host takes no request";
            return std::nullopt;
        }
        // The host paints a whole editor for some: as long as a step of its own on a loaded machine.
        const auto end = Clock::now() + std::chrono::milliseconds(kStartMs);
        while (Clock::now() < end) {
            const std::optional<std::string> line = host_.readLine(1000);
            if (!line && !hostAlive()) {
                break;
            }
            if (!line) {
                continue;
            }
            seen_.push_back(*line);
            if (std::any_of(answers.begin(), answers.end(), [&](const std::string& a) { return line->starts_with(a); })) {
                return line;
            }
            calls_.take(*line);
        }
        why = hostAlive() ? "no answer within " + std::to_string(kStartMs / 1000) + " s" : "the host ended";
        return std::nullopt;
    }

    // The strip's magnified guides open now, also while they grow or shrink, as boxes in the
    // editor: where the host's view finds a guide knob's parameter around the knob too (`find`, as
    // a host asks for the control under its pointer), its guide covers them.
    std::vector<ScreenCheck::Box> openGuides()
    {
        std::vector<ScreenCheck::Box> open;
        if (editor_.family != Family::kStrip) {
            return open;
        }
        // The knob itself, then beside and above and below it, just off the 13-pixel knob (a guide
        // a few milliseconds into its growth covers them) and off the knob's own field (to its right).
        constexpr int kProbes[][2] = {{0, 0}, {-12, 0}, {0, -12}, {0, 12}};
        constexpr int kGuideHalf = 54;
        std::vector<lx62::vst3host::session::Point> guides, probes;
        for (const auto& knob : knobs(editor_.family, editor_.model)) {
            if (sectionSwitches(editor_.family, knob).empty()) {
                continue; // Drive and Morph have no guide
            }
            guides.push_back(knob);
            for (const auto& [dx, dy] : kProbes) {
                probes.push_back({knob.x + dx, knob.y + dy});
            }
        }
        const std::vector<std::string> found = findTags(probes);
        for (size_t g = 0; g < guides.size(); ++g) {
            const auto& knob = guides[g];
            const auto tag = found.begin() + static_cast<std::ptrdiff_t>(g * std::size(kProbes));
            const auto tagEnd = tag + static_cast<std::ptrdiff_t>(std::size(kProbes));
            if (!tag->empty() && *tag != "-" && std::find(tag + 1, tagEnd, *tag) != tagEnd) {
                open.push_back(
                    {knob.x - kGuideHalf, knob.y - kGuideHalf, knob.x + kGuideHalf, knob.y + kGuideHalf});
                // An EQ guide lights its band's curve, marker and lamp while open.
                const std::vector<uint16_t> section = sectionSwitches(editor_.family, knob);
                if (std::find(section.begin(), section.end(), lx62::protocol::param::FxEqBypass) != section.end()) {
                    open.push_back(kEqGraphAndLamps);
                }
            }
        }
        return open;
    }

    bool hostAlive() { return host_.waitForExit(0) == std::nullopt; }

    std::string sanitizerReport() const
    {
        std::ifstream file(errors_);
        std::stringstream text;
        text << file.rdbuf();
        const std::string all = text.str();
        for (const char* mark : {"Sanitizer", "runtime error:"}) {
            if (const size_t at = all.find(mark); at != std::string::npos) {
                return all.substr(at > 200 ? at - 200 : 0, 2000);
            }
        }
        return {};
    }

    // Input under way: an open field holds the keyboard, a pop-up menu the pointer, a guide open
    // where the person's input wants it the knob's input (asked last: a menu's loop holds the
    // host's requests back).
    bool inputUnderWay()
    {
        return person_.focus() != keyboardAtRest_ || menuShown() || (guideWanted_ && !openGuides().empty());
    }
    bool menuShown() const
    {
        return !lx62::vst3host::session::popupWindows(person_.display(), window_).empty();
    }

    // Every check after an action; what failed, each check's finding on a line of its own.
    std::string checkAtRest(bool strict)
    {
        ++checks_;
        if (catchUpDue_ && (strict || !inputUnderWay())) {
            catchUpDue_ = false;
            awaitCatchUp();
        }
        drainHost();
        if (!hostAlive()) {
            return "the host ended (crashed?): " + sanitizerReport();
        }
        std::vector<std::string> failed;
        if (std::string report = sanitizerReport(); !report.empty()) {
            failed.push_back("a sanitizer report: " + report);
        }
        // The gestures right after the action, long before the controller's timer would close what
        // it left open; from here on the person does nothing until the next action.
        if (strict || !inputUnderWay()) {
            failed.push_back(gesturesClosed());
        }
        calls_.personIdle(true);
        const std::filesystem::path pictures = workFolder() / (tag_ + "-check" + std::to_string(checks_));
        // A guide still open where the person's input wants it once the screen is at rest is left
        // out as an open field is; open after a press it differs from the new editor.
        failed.push_back(screen_->check(pictures,
                                        menuShown()                          ? ScreenCheck::Input::kMenu
                                        : person_.focus() != keyboardAtRest_ ? ScreenCheck::Input::kField
                                                                             : ScreenCheck::Input::kNone,
                                        std::max(valueHeld_ ? kFieldHoldMs : 0, pressed_ ? kClickJumpHoldMs : 0),
                                        guideWanted_ || litField_.has_value()));
        // One the mouse opened closes with its button: the host's view finds none open at rest
        // after a press.
        if (!guideWanted_ && !menuShown()) {
            if (const std::vector<ScreenCheck::Box> open = openGuides(); !open.empty()) {
                failed.push_back("a magnified guide is open at rest after the press, about (" +
                                 std::to_string(open.front().left) + "," + std::to_string(open.front().top) +
                                 ")-(" + std::to_string(open.front().right) + "," +
                                 std::to_string(open.front().bottom) + ")");
            }
        }
        valueHeld_ = false;
        pressed_ = false;
        drainHost();
        for (const std::string& fault : calls_.takeFaults()) {
            failed.push_back("gestures: " + fault);
        }
        lastCheckAtRest_ = strict || !inputUnderWay();
        if (lastCheckAtRest_) {
            failed.push_back(hostAndDeviceAgree());
        }
        failed.push_back(deviceHeardTheAction());
        std::string all;
        for (const std::string& f : failed) {
            if (!f.empty()) {
                all += (all.empty() ? "" : "\n  and: ") + f;
            }
        }
        return all;
    }

    // No gesture open once the action is over (no button held, no field or menu open); "" or
    // which are.
    std::string gesturesClosed()
    {
        std::string open;
        for (const uint32_t id : calls_.open()) {
            open += " " + std::to_string(id);
        }
        return open.empty()
                   ? std::string()
                   : "gestures left open after the action (no button held, no field or menu open):" + open;
    }

    // Every parameter the editor shows (the controller's values, or without them the ones the host
    // last performed) holds that value on the device (the link sends in order: it may take a
    // moment).
    std::string hostAndDeviceAgree()
    {
        std::string disagree;
        int compared = 0;
        const auto end = Clock::now() + kAgreePatience;
        while (!(disagree = disagreement(&compared)).empty() && Clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        // The values this check compared, once each however often it looked again.
        compared_ += compared;
        return disagree.empty() ? std::string() : "host and device disagree:" + disagree;
    }

    // The host's output so far taken in, the parameters whose value the host and the device do
    // not share ("" when none); `compared` the number of values compared.
    std::string disagreement(int* compared = nullptr)
    {
        if (compared) {
            *compared = 0;
        }
        std::string disagree;
        drainHost();
        for (const auto& [id, plain] : calls_.shown().empty() ? calls_.performed() : calls_.shown()) {
            const auto mapped = ids_.find(id);
            if (mapped == ids_.end()) {
                continue;
            }
            const int32_t expected = static_cast<int32_t>(std::lround(plain));
            const int32_t held = device_.value(mapped->second, 0);
            if (compared) {
                ++*compared;
            }
            if (held != expected) {
                disagree += " parameter " + std::to_string(id) + " (device " +
                            std::to_string(mapped->second) + "): host " + std::to_string(expected) +
                            ", device " + std::to_string(held) + ";";
            }
        }
        return disagree;
    }

    // An action begins: the device's writes that came after a check at rest came while the person
    // did nothing; after one with input under way they are that input's, taken into this action.
    void begin(const Action& action)
    {
        std::vector<ParamChangeFields> late = newDeviceWrites();
        heardAtRest_ = lastCheckAtRest_ ? describe(late) : std::string();
        heard_ = lastCheckAtRest_ ? std::vector<ParamChangeFields>() : std::move(late);
        action_ = action;
    }

    // The device's new writes (added to `writes`) and its whole memory, read so that every write
    // the memory holds is among them: the log again after the memory, until it brought nothing new.
    DeviceMemoryValues readDevice(std::vector<ParamChangeFields>& writes)
    {
        for (ParamChangeFields& w : newDeviceWrites()) {
            writes.push_back(w);
        }
        DeviceMemoryValues memory;
        for (int reads = 0; reads < 20; ++reads) {
            memory = device_.memory();
            std::vector<ParamChangeFields> more = newDeviceWrites();
            if (more.empty()) {
                break;
            }
            writes.insert(writes.end(), more.begin(), more.end());
        }
        return memory;
    }

    // What differs in the device's whole memory since the last reading, but where the writes heard
    // since (and what the device's rules make of them: a morph position's followers) or the panel's
    // changes in a stall put it; the reading becomes the next one's start.
    std::vector<std::string> memoryChangedBeyond(const std::vector<ParamChangeFields>& writes,
                                                 const DeviceMemoryValues& memory)
    {
        std::vector<MemoryAddress> meant(panelChanged_.begin(), panelChanged_.end());
        panelChanged_.clear();
        for (const ParamChangeFields& w : writes) {
            // A write that went elsewhere changed nothing the action meant.
            if (!editorWrite(w)) {
                continue;
            }
            meant.push_back({w.param, w.element, w.sub == 0x02 ? w.index : uint16_t{0}});
            if (w.sub == 0x02) {
                meant.push_back({w.param, w.index, 0}); // a morph row by element
            }
            if (w.param == kMorphPosition) {
                for (const uint16_t follower : lx62::protocol::kMorphControlledParams) {
                    meant.push_back({follower, w.element, 0});
                }
            }
        }
        std::vector<std::string> changed =
            memory.empty() || memory_.empty() ? std::vector<std::string>()
                                              : lx62::device::testing::memoryDifferences(memory_, memory, meant);
        memory_ = memory;
        return changed;
    }

    // A write to one of the editor's values: at element 0, where its plug-in is linked, or an
    // entry of the strip's morph table.
    bool editorWrite(const ParamChangeFields& w) const
    {
        if (w.sub == 0x02) {
            return editor_.family == Family::kStrip && morphTableParameter(w.param);
        }
        return w.element == 0 && std::any_of(ids_.begin(), ids_.end(), [&](const auto& id) {
                   return id.second == w.param;
               });
    }

    static bool morphTableParameter(uint16_t param)
    {
        return std::find(lx62::protocol::kMorphControlledParams.begin(),
                         lx62::protocol::kMorphControlledParams.end(),
                         param) != lx62::protocol::kMorphControlledParams.end();
    }

    // The device's writes since the last look at its log.
    std::vector<ParamChangeFields> newDeviceWrites()
    {
        const std::vector<std::string> log = device_.log();
        std::vector<ParamChangeFields> writes = lx62::device::testing::paramChangesIn(log, logRead_);
        logRead_ = std::max(logRead_, log.size());
        writesRead_ += static_cast<int>(writes.size());
        return writes;
    }

    // The writes in order, a write repeated at once told with its count.
    static std::string describe(const std::vector<ParamChangeFields>& writes)
    {
        std::string text;
        for (size_t i = 0; i < writes.size();) {
            const ParamChangeFields& w = writes[i];
            size_t same = 1;
            while (i + same < writes.size() && writes[i + same].param == w.param &&
                   writes[i + same].element == w.element && writes[i + same].index == w.index &&
                   writes[i + same].value == w.value) {
                ++same;
            }
            const lx62::protocol::ParamDescriptor* d = lx62::protocol::paramDescriptor(w.param);
            text += std::string(text.empty() ? " " : ", ") + (d ? d->name : "?") + " (" +
                    std::to_string(w.param) + ") element " + std::to_string(w.element) +
                    (w.sub == 0x02 ? " [" + std::to_string(w.index) + "]" : "") + " = " +
                    std::to_string(w.value) + (same > 1 ? " (" + std::to_string(same) + " times)" : "");
            i += same;
        }
        return text;
    }

    // What the device heard since the last check (its log), against the person's action: nothing
    // while the editor opened or while the person did nothing; no value of the editor's that no
    // host call carried in the action; and, in an action that sweeps no value (all but a drag and
    // the wheel), no value back to one it held before or earlier in the action (a double-click
    // that turns a knob and takes it back ends where it began).
    std::string deviceHeardTheAction()
    {
        std::vector<ParamChangeFields> writes = std::move(heard_);
        heard_.clear();
        const DeviceMemoryValues memory = readDevice(writes);
        // The host's calls of the action, those printed as the device took the last write included.
        drainHost();
        const std::vector<std::pair<uint32_t, double>> performs = calls_.takePerforms();
        if (action_ && action_->kind != Action::Kind::kStall) {
            for (const auto& [id, plain] : performs) {
                turnedByHand_.insert(id);
            }
        }
        std::string faults;
        const auto fault = [&](const std::string& text) {
            faults += (faults.empty() ? "" : "\n  and: ") + text;
        };
        if (!heardAtRest_.empty()) {
            fault("the device heard" + heardAtRest_ + " while the person did nothing after the last action");
            heardAtRest_.clear();
        }
        if (const std::vector<std::string> changed = memoryChangedBeyond(writes, memory); !changed.empty()) {
            std::string text;
            for (const std::string& line : changed) {
                text += (text.empty() ? " " : "; ") + line;
            }
            fault("the device's memory changed where the action meant nothing:" + text);
        }
        if (!action_) {
            if (!writes.empty()) {
                fault("the device heard" + describe(writes) +
                      " while the editor opened, before the person did anything");
            }
            return faults;
        }
        std::set<std::pair<uint16_t, int32_t>> carried;
        for (const auto& [id, plain] : performs) {
            if (const auto mapped = ids_.find(id); mapped != ids_.end()) {
                carried.insert({mapped->second, static_cast<int32_t>(std::lround(plain))});
            }
        }
        // The brand host prints its calls only where it reports them.
        const bool hostReports = editor_.host == Host::kVst3Host || calls_.count() > 0;
        const bool sweeps = action_->kind == Action::Kind::kDrag || action_->kind == Action::Kind::kTurn ||
                            action_->kind == Action::Kind::kWheel;
        std::vector<ParamChangeFields> uncarried, elsewhere, repeated;
        std::map<std::pair<uint16_t, uint16_t>, std::vector<int32_t>> values;
        std::map<std::pair<uint16_t, uint16_t>, int32_t> lastWritten;
        for (const ParamChangeFields& w : writes) {
            if (!editorWrite(w)) {
                elsewhere.push_back(w);
                continue;
            }
            if (w.sub == 0x02) {
                continue; // an entry of the strip's morph table (a morph file loaded), no value the host shows
            }
            if (hostReports && !carried.count({w.param, w.value})) {
                uncarried.push_back(w);
            }
            // Each change reaches the device once: the same value written again at once is a repeat.
            if (const auto last = lastWritten.find({w.param, w.element});
                last != lastWritten.end() && last->second == w.value) {
                repeated.push_back(w);
            }
            lastWritten[{w.param, w.element}] = w.value;
            std::vector<int32_t>& sequence = values[{w.param, w.element}];
            if (sequence.empty()) {
                if (const auto before = held_.find({w.param, w.element}); before != held_.end()) {
                    sequence.push_back(before->second);
                }
            }
            if (sequence.empty() || sequence.back() != w.value) {
                sequence.push_back(w.value);
            }
            held_[{w.param, w.element}] = w.value;
        }
        if (!elsewhere.empty()) {
            fault("the device heard" + describe(elsewhere) +
                  " in the action, writes to a parameter or element that is none of the editor's values");
        }
        if (!uncarried.empty()) {
            fault("the device heard" + describe(uncarried) +
                  " in the action, values no host call of the action carried");
        }
        if (!repeated.empty()) {
            fault("the device heard" + describe(repeated) +
                  " again right after the same write in the action: each change must reach the device once");
        }
        if (!sweeps) {
            for (const auto& [at, sequence] : values) {
                if (std::set<int32_t>(sequence.begin(), sequence.end()).size() == sequence.size()) {
                    continue;
                }
                const lx62::protocol::ParamDescriptor* d = lx62::protocol::paramDescriptor(at.first);
                // A switch turns at each press: a double-click on it turns it there and back.
                const bool doubleClick =
                    action_->kind == Action::Kind::kDoubleClick || action_->kind == Action::Kind::kEnter;
                if (doubleClick && d && d->maximum - d->minimum == 1) {
                    continue;
                }
                std::string text;
                for (const int32_t v : sequence) {
                    text += (text.empty() ? "" : ", ") + std::to_string(v);
                }
                fault(std::string("the device's ") + (d ? d->name : "?") + " (" + std::to_string(at.first) +
                      ") element " + std::to_string(at.second) + " went " + text +
                      " (held before, then as heard) in one action that sweeps no value: a value came back");
            }
        }
        return faults;
    }

    std::string endHost()
    {
        if (editor_.host == Host::kVst3Host) {
            // As a person closes the window (under a window manager, through it).
            if (const ::Window top = person_.topLevel("lx62-vst3host editor")) {
                person_.closeWindow(top);
            }
            std::optional<int> status;
            const auto end = Clock::now() + std::chrono::seconds(60);
            while (!(status = host_.waitForExit(100)) && Clock::now() < end) {
                drainHost();
            }
            if (!status || *status != 0) {
                return "the host did not end cleanly when its window closed (status " +
                       (status ? std::to_string(*status) : std::string("none")) + "): " + sanitizerReport();
            }
        } else {
            host_.kill();
        }
        if (std::string report = sanitizerReport(); !report.empty()) {
            return "a sanitizer report: " + report;
        }
        return {};
    }

    const SessionEditor& editor_;
    DeviceProcess& device_;
    Person& person_;
    std::string tag_;
    std::map<uint32_t, uint16_t> ids_;
    ChildProcess host_;
    std::filesystem::path errors_;
    std::vector<std::string> seen_;
    ::Window window_ = 0;
    ::Window keyboardAtRest_ = 0;
    std::optional<ScreenCheck> screen_;
    std::optional<PersonDriver> driver_;
    HostCalls calls_;
    bool valueHeld_ = false;
    bool pressed_ = false;
    // The person's last input on a guide was a wheel step or a value key: its guide may stay open.
    bool guideWanted_ = false;
    // The stalls whose panel changed the panes (the first keeps the pair 3-4 paired).
    int panelStalls_ = 0;
    // The strip field the wheel turned last, lit while the pointer rests on it.
    std::optional<StripField> litField_;
    // Where the editor lies in the host's window (the brand host's; 0, 0 in the stand-in host's).
    lx62::vst3host::session::Point origin_{0, 0};
    // The device's log: lines read, writes of the action so far, writes heard at rest, each
    // value's last value heard (or held when the editor opened), the action played.
    size_t logRead_ = 0;
    int writesRead_ = 0;
    std::vector<ParamChangeFields> heard_;
    std::string heardAtRest_;
    std::map<std::pair<uint16_t, uint16_t>, int32_t> held_;
    // The device's whole memory at the last check, and what its panel changed since (a stall's).
    DeviceMemoryValues memory_;
    std::vector<MemoryAddress> panelChanged_;
    bool lastCheckAtRest_ = true;
    // A stall ended while a field or menu was open: the host reads the device once it closes.
    bool catchUpDue_ = false;
    std::optional<Action> action_;
    std::set<uint32_t> turnedByHand_;
    int checks_ = 0;
    int compared_ = 0;
    int width_ = 0;
    int height_ = 0;
};

class PersonSession : public ::testing::TestWithParam<SessionEditor>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    void TearDown() override
    {
        // A key or button a failed session left down would reach the next editor.
        if (person.display()) {
            person.release();
        }
    }

    struct Result
    {
        std::string failure;
        std::vector<Action> played;
        int checks = 0;
        int calls = 0;
        int compared = 0;
        int newEditors = 0;
        int writesRead = 0;
        int turnedByHand = 0;
    };

    // One session: `script` played, or `count` actions drawn from the seed; with a `table` its rows
    // instead (sections switched on, so that no control is greyed): every knob dragged past each
    // end, or every value field typed into.
    Result runSession(uint32_t seed, int count, const std::vector<Action>& script, Table table = Table::kNone)
    {
        const SessionEditor& editor = GetParam();
        Result result;
        const std::string tag = std::string(editor.name) + "-" + std::to_string(seed);
        const std::string socket = lx62::device::testing::testSocketPath("session");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName("session").c_str(), 1);
        DeviceProcess device;
        if (!device.start(socket)) {
            result.failure = "lx62-device did not start";
            return result;
        }
        // The device runs the reverb the plug-in is, as the host extension has it for an effect it
        // shows (the device's own reverb type gives the value texts).
        if (editor.host == Host::kVst3Host && editor.family == Family::kReverb) {
            device.mustControl("set " + std::to_string(kReverbType) + " 0 " + std::to_string(editor.model));
        }
        startUnlikeDefaults(device, editor, seed);
        if (table != Table::kNone) {
            prepareForTables(device, editor);
        }
        Session session(editor, device, person, tag);
        // The tables' drags are straight ones (the linear knob mode, the brand host's own).
        result.failure = session.open(table == Table::kNone ? static_cast<int>(seed % 3) : 2);
        if (table != Table::kNone && result.failure.empty()) {
            result.failure = table == Table::kKnobEnds ? dragEveryKnobPastItsEnds(session, device, result)
                                                       : typeIntoEveryField(session, device, result);
        }
        // The opening knob is one not greyed as the person comes to it (the device's switches).
        const auto usable = [&](const lx62::vst3host::session::Point& knob) {
            const std::vector<uint16_t> switches = sectionSwitches(editor.family, knob);
            return switches.empty() || std::any_of(switches.begin(), switches.end(),
                                                   [&](uint16_t id) { return device.value(id, 0) == 0; });
        };
        ActionGenerator generator(
            seed, session.width(), session.height(), landmarks(editor.family, editor.model),
            editor.family == Family::kPlain ? 0 : count, knobs(editor.family, editor.model), usable);
        const size_t total = table != Table::kNone ? 0
                             : script.empty()      ? static_cast<size_t>(count)
                                                   : script.size();
        for (size_t i = 0; result.failure.empty() && i < total; ++i) {
            result.played.push_back(script.empty() ? generator.next() : script[i]);
            result.failure = session.play(result.played.back());
        }
        if (result.failure.empty()) {
            result.failure = session.finish();
        }
        result.turnedByHand = session.turnedByHand();
        if (result.failure.empty() && result.turnedByHand == 0) {
            result.failure = "the person turned none of the editor's controls by hand: the session checked "
                             "no change of the person's";
        }
        result.checks = session.checks();
        result.calls = session.calls();
        result.compared = session.compared();
        result.newEditors = session.newEditors();
        result.writesRead = session.writesRead();
        device.stop();
        return result;
    }

    // Every knob of the editor (the strip's, the amp's, the reverb's value boxes and its graph's
    // handles), each dragged far past the top of its range and then past the bottom, each drag a
    // gesture of its own, with the session's checks after each (the screen against a new editor at
    // the value) and: the device at the parameter's maximum, then its minimum (the
    // device's parameter table), the host's last performed value 1.0, then 0.0, the device's whole
    // memory changed only at that value (and at Morph's followers). Every row is played; the
    // failures of all are answered, each with its control.
    std::string dragEveryKnobPastItsEnds(Session& session, DeviceProcess& device, Result& result)
    {
        const SessionEditor& editor = GetParam();
        struct Control
        {
            lx62::vst3host::session::Point at;
            lx62::vst3host::session::Point way;
            std::optional<uint32_t> handle; // a reverb graph handle's parameter: found again before each drag
        };
        if (std::string why = session.moveToTheMiddle(); !why.empty()) {
            return why;
        }
        // The knobs turn the brand host's way, in the circular knob mode, where the reverb's value
        // boxes and handles go straight.
        const bool circular = editor.host == Host::kBrandHost && editor.family != Family::kReverb;
        std::string failures;
        const auto dragPastBothEnds = [&](const Control& control) {
            const std::optional<uint32_t> id =
                control.handle ? control.handle : session.parameterAt(control.at);
            const int mapped = session.deviceParameter(id);
            const std::string name =
                std::string(control.handle ? "the graph's handle of parameter " : "the knob at (") +
                (control.handle ? std::to_string(*control.handle)
                                : std::to_string(control.at.x) + "," + std::to_string(control.at.y) + ")");
            if (mapped < 0) {
                failures += "\n  " + name + ": the host's view finds no parameter of the device's there";
                return;
            }
            const auto deviceId = static_cast<uint16_t>(mapped);
            const lx62::protocol::ParamDescriptor& range = lx62::protocol::kParamTable[deviceId];
            // Towards the end it is not at first (the brand host's reverb type, switched once its
            // panes are up, brings the type's own values), so that both drags move it.
            const bool atTop = device.value(deviceId, 0) == range.maximum;
            for (const bool raise : {!atTop, atTop}) {
                lx62::vst3host::session::Point at = control.at;
                if (control.handle) {
                    const auto handles = session.reverbHandles();
                    const auto found = handles.find(*control.handle);
                    if (found == handles.end()) {
                        failures += "\n  " + name + ": the handle is nowhere in the graph";
                        return;
                    }
                    at = found->second;
                }
                const DeviceMemoryValues before = device.memory();
                session.forgetNormalized();
                // A knob pressed a few pixels left of its middle in the linear mode, as a hand does.
                result.played.push_back(
                    circular && !sectionSwitches(editor.family, at).empty()
                        ? Session::turnRoundPastTheEnd(at, raise)
                    : circular       ? session.turnPastTheEnd(at, raise)
                    : control.handle ? session.dragPastTheEnd(at, raise, control.way)
                                     : session.dragPastTheEnd({at.x - 3, at.y + 2}, raise, control.way));
                std::string failed = session.play(result.played.back());
                const int32_t end = raise ? range.maximum : range.minimum;
                const int32_t held = device.value(deviceId, 0);
                if (held != end) {
                    failed += "\n  and: the device holds " + std::to_string(held) + ", not its " +
                              (raise ? "maximum " : "minimum ") + std::to_string(end) + " (" + range.name +
                              ")";
                }
                const std::optional<double> performed = session.lastNormalized(id.value_or(0));
                if (!performed || *performed != (raise ? 1.0 : 0.0)) {
                    failed += "\n  and: the host's last performed value is " +
                              (performed ? std::to_string(*performed) : std::string("none")) + ", not " +
                              (raise ? "1.0" : "0.0");
                }
                failed += changedOnlyAt(device, before, deviceId);
                if (!failed.empty()) {
                    failures +=
                        "\n  " + name + " dragged past its " + (raise ? "top" : "bottom") + ": " + failed;
                }
            }
        };
        for (const auto& knob : tableKnobs(editor.family, editor.model)) {
            dragPastBothEnds({knob, {1, -1}, std::nullopt});
        }
        if (editor.family == Family::kReverb) {
            // The handles at the longest span, as a person zooms out to reach the longest times:
            // every handle then reaches both ends of its parameter within the graph. A new editor
            // shows the span it opens with: the screen is compared with one once zoomed back.
            const auto zoom = [&](const lx62::vst3host::session::Point& button) {
                for (int i = 0; i < kReverbZoomSteps; ++i) {
                    result.played.push_back({Action::Kind::kClick, button.x, button.y, 0, 0, 0, "", ""});
                    if (std::string failed = session.play(result.played.back()); !failed.empty()) {
                        failures += "\n  the zoom button at (" + std::to_string(button.x) + "," +
                                    std::to_string(button.y) + "): " + failed;
                    }
                }
            };
            session.compareWithNewEditors(false);
            zoom(kReverbZoomOut);
            for (const auto& [id, at] : session.reverbHandles()) {
                dragPastBothEnds({at, reverbHandleWay(id), id});
            }
            zoom(kReverbZoomIn);
            session.compareWithNewEditors(true);
            // The last click's checks again, now against a new editor.
            result.played.push_back(
                {Action::Kind::kMove, kReverbZoomIn.x, kReverbZoomIn.y + 40, 0, 0, 0, "", ""});
            if (std::string failed = session.play(result.played.back()); !failed.empty()) {
                failures += "\n  zoomed back after the handles: " + failed;
            }
        }
        return failures.empty() ? "" : "every knob past its ends:" + failures;
    }

    // Every value field of the editor that takes text (the strip's fields, the amp's value boxes,
    // opened by a double-click on their knob), typed into as a person types the device's own text
    // and Return: once a step's text, once a number between two steps' texts (typedStepFor). The step each
    // must give comes from the device's display table (what the device shows for each step), not from the
    // editor: the device holds exactly that step, its whole memory changed only there, the host shows it, and
    // the session's checks hold after each (the screen against a new editor at the value).
    std::string typeIntoEveryField(Session& session, DeviceProcess& device, Result& result)
    {
        const SessionEditor& editor = GetParam();
        std::vector<std::pair<lx62::vst3host::session::Point, lx62::vst3host::session::Point>>
            fields; // field, its knob
        if (editor.family == Family::kStrip) {
            for (const StripField& f : kStripFields) {
                fields.push_back(
                    {{(f.field.left + f.field.right) / 2, (f.field.top + f.field.bottom) / 2}, f.knob});
            }
        } else {
            for (const auto& knob : knobs(editor.family, editor.model)) {
                fields.push_back({knob, knob});
            }
        }
        std::string failures;
        for (const auto& [field, knob] : fields) {
            const std::optional<uint32_t> id = session.parameterAt(knob);
            const int mapped = session.deviceParameter(id);
            const std::string name =
                "the field at (" + std::to_string(field.x) + "," + std::to_string(field.y) + ")";
            if (mapped < 0) {
                failures +=
                    "\n  " + name + ": the host's view finds no parameter of the device's at its knob";
                continue;
            }
            const auto deviceId = static_cast<uint16_t>(mapped);
            for (const bool between : {false, true}) {
                const std::optional<TypedStep> typed =
                    typedStepFor(deviceId, device.value(deviceId, 0), between);
                if (!typed) {
                    failures += "\n  " + name + ": no " + (between ? "two steps" : "step") +
                                " with numbers for texts in the device's table of " +
                                lx62::protocol::kParamTable[deviceId].name;
                    break;
                }
                const DeviceMemoryValues before = device.memory();
                result.played.push_back(
                    {Action::Kind::kEnter, field.x, field.y, field.x, field.y, 0, typed->text, "Return"});
                std::string failed = session.play(result.played.back());
                const int32_t held = device.value(deviceId, 0);
                if (held != typed->step) {
                    failed += "\n  and: the device holds " + std::to_string(held) + ", not the step " +
                              std::to_string(typed->step) + " the device's table gives";
                }
                if (const std::optional<double> shown = session.shownValue(id.value_or(0));
                    !shown || std::lround(*shown) != typed->step) {
                    failed += "\n  and: the host shows " +
                              (shown ? std::to_string(*shown) : std::string("nothing")) + ", not " +
                              std::to_string(typed->step);
                }
                failed += changedOnlyAt(device, before, deviceId);
                if (!failed.empty()) {
                    failures += "\n  " + name + " (" + lx62::protocol::kParamTable[deviceId].name +
                                ") typed \"" + typed->text + "\": " + failed;
                }
            }
        }
        return failures.empty() ? "" : "every field typed:" + failures;
    }

    // The device's whole memory changed since `before` at `deviceId`'s value only (Morph's followers
    // with its position): "" or, after "\n  and: ", where else.
    static std::string changedOnlyAt(DeviceProcess& device, const DeviceMemoryValues& before,
                                     uint16_t deviceId)
    {
        std::vector<MemoryAddress> meant = {{deviceId, 0, 0}};
        if (deviceId == kMorphPosition) {
            for (const uint16_t follower : lx62::protocol::kMorphControlledParams) {
                meant.push_back({follower, 0, 0});
            }
        }
        std::string text;
        for (const std::string& line :
             lx62::device::testing::memoryDifferences(before, device.memory(), meant)) {
            text += "\n  and: the device's memory changed elsewhere too: " + line;
        }
        return text;
    }

    // A table played on the editor as a test: its rows from the seed's device values, a line of what
    // it did, and its failures with how to play them again.
    void playTable(Table table, uint32_t seed)
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        ASSERT_TRUE(person.ready()) << "the X server does not answer, or has no XTest";
        const Result result = runSession(seed, 0, {}, table);
        std::cout << (table == Table::kKnobEnds ? "every knob of " : "every field of ") << GetParam().name << ": "
                  << result.played.size() << " action(s), " << result.turnedByHand
                  << " control(s) turned by hand, " << result.newEditors
                  << " new editor(s) compared with the screen\n";
        EXPECT_TRUE(result.failure.empty()) << replayText(seed, result, writeSession(seed, result));
    }

    // The session written where the run keeps its files (a failed run's are kept), to play again.
    std::filesystem::path writeSession(uint32_t seed, const Result& result) const
    {
        const SessionEditor& editor = GetParam();
        const std::filesystem::path file =
            workFolder() / (std::string("session-") + editor.name + "-" + std::to_string(seed) + ".txt");
        std::ofstream out(file);
        out << "# editor " << editor.name << " seed " << seed << "\n";
        for (const Action& action : result.played) {
            out << lx62::vst3host::session::toText(action) << "\n";
        }
        return file;
    }

    // The seed, the actions, the failed check and how to play it again.
    std::string replayText(uint32_t seed, const Result& result, const std::filesystem::path& file) const
    {
        const SessionEditor& editor = GetParam();
        std::ostringstream text;
        text << "person's session on " << editor.name << ", seed " << seed << ", knob mode " << seed % 3
             << ", " << result.played.size() << " action(s):\n";
        for (size_t i = 0; i < result.played.size(); ++i) {
            text << "  " << i + 1 << ": " << lx62::vst3host::session::toText(result.played[i]) << "\n";
        }
        text << "failed after the last action: " << result.failure << "\n"
             << "again: LX62_SESSION_SEEDS=" << seed << " LX62_SESSION_ACTIONS=" << result.played.size()
             << ", or LX62_SESSION_REPLAY=" << file.string() << " (kept), with "
             << "ctest --preset ci -R lx62_person_session -V, or the program under cmake/run-in-xvfb.sh "
                "1024x768 "
             << "with --gtest_filter=*" << editor.name << "*\n";
        return text.str();
    }

    Person person;
};

// Reads a session written by writeSession.
std::vector<Action> readScript(const std::string& path, uint32_t& seed)
{
    std::vector<Action> actions;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        if (line.starts_with("# ")) {
            const size_t at = line.find(" seed ");
            if (at != std::string::npos) {
                seed = static_cast<uint32_t>(std::strtoul(line.c_str() + at + 6, nullptr, 10));
            }
        } else if (std::optional<Action> action = lx62::vst3host::session::parseAction(line)) {
            actions.push_back(*action);
        }
    }
    return actions;
}

TEST_P(PersonSession, EveryCheckHoldsAfterEveryAction)
{
    LX62_SKIP_WITHOUT_X_SERVER();
    ASSERT_TRUE(person.ready()) << "the X server does not answer, or has no XTest";
    const SessionEditor& editor = GetParam();
    const size_t index = static_cast<size_t>(
        std::find_if(std::begin(kEditors), std::end(kEditors),
                     [&](const SessionEditor& e) { return std::string(e.name) == editor.name; }) -
        std::begin(kEditors));
    const int count = static_cast<int>(sessionNumber("LX62_SESSION_ACTIONS").value_or(12));
    const long seconds = sessionNumber("LX62_SESSION_SECONDS").value_or(0);
    std::vector<uint32_t> seeds = seedsFor(index);
    std::vector<Action> script;
    if (const char* replay = std::getenv("LX62_SESSION_REPLAY"); replay && *replay) {
        uint32_t seed = 0;
        script = readScript(replay, seed);
        ASSERT_FALSE(script.empty()) << "no actions in " << replay;
        seeds = {seed};
    }
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    int sessions = 0, actions = 0, checks = 0, calls = 0, compared = 0, newEditors = 0, writesRead = 0,
        turnedByHand = 0;
    for (size_t i = 0; i < seeds.size() || (script.empty() && Clock::now() < end); ++i) {
        // Past the listed seeds, the next ones follow the last.
        const uint32_t seed =
            i < seeds.size() ? seeds[i] : seeds.back() + static_cast<uint32_t>(i - seeds.size() + 1);
        const Result result = runSession(seed, count, script);
        ++sessions;
        actions += static_cast<int>(result.played.size());
        checks += result.checks;
        calls += result.calls;
        compared += result.compared;
        newEditors += result.newEditors;
        writesRead += result.writesRead;
        std::cout << "person's session on " << editor.name << ", seed " << seed << ": " << result.played.size()
                  << " action(s), " << result.turnedByHand << " control(s) turned by hand\n";
        turnedByHand += result.turnedByHand;
        const std::filesystem::path file = writeSession(seed, result);
        // Each seed is a session of its own: the next ones still run after a failure.
        EXPECT_TRUE(result.failure.empty()) << replayText(seed, result, file);
    }
    std::cout << "person's sessions on " << editor.name << ": " << sessions << " session(s), seeds "
              << seeds.front() << " on, " << actions << " action(s) played, " << turnedByHand
              << " control(s) turned by hand, " << checks
              << " check(s) at rest, " << calls << " host call(s) followed, " << compared
              << " value(s) compared with the device, " << newEditors
              << " new editor(s) compared with the screen, " << writesRead
              << " write(s) read from the device's log\n";
}

// This program's editors: those whose device maps it carries.
std::vector<SessionEditor> carriedEditors()
{
    std::vector<SessionEditor> editors;
    for (const SessionEditor& e : kEditors) {
        if (lx62::vst3host::session::carriesFamily(e.family)) {
            editors.push_back(e);
        }
    }
    return editors;
}

INSTANTIATE_TEST_SUITE_P(Editors, PersonSession, ::testing::ValuesIn(carriedEditors()),
                         [](const ::testing::TestParamInfo<SessionEditor>& info) {
                             return std::string(info.param.name);
                         });

// A table of every knob of each editor of the strip, the amps and the reverbs, in this host and in
// the brand host: each dragged far past the top of its range and then past the bottom, from device
// values unlike the defaults with the sections switched on (dragEveryKnobPastItsEnds).
class EveryKnob : public PersonSession
{
};

TEST_P(EveryKnob, DraggedPastEachEndTheDeviceHostAndScreenAreAtThatEnd)
{
    playTable(Table::kKnobEnds, 4000);
}

// The brand host's editors beyond the person's sessions' own: the other amps and reverbs, each in
// the brand host's effect-editor window (an amp inserted by hand in input 5's pane).
const SessionEditor kBrandHostTableEditors[] = {
    {"BrandHost_Sonaris_ROOM", LX62_SONARIS_ROOM_BUNDLE, Host::kBrandHost, Family::kReverb, 1},
    {"BrandHost_Sonaris_PLATE", LX62_SONARIS_PLATE_BUNDLE, Host::kBrandHost, Family::kReverb, 2},
    {"BrandHost_Vintora_CRUNCH", LX62_VINTORA_CRUNCH_BUNDLE, Host::kBrandHost, Family::kAmp, 1},
    {"BrandHost_Vintora_CLEAN", LX62_VINTORA_CLEAN_BUNDLE, Host::kBrandHost, Family::kAmp, 2},
    {"BrandHost_Vintora_DRIVE", LX62_VINTORA_DRIVE_BUNDLE, Host::kBrandHost, Family::kAmp, 3},
};

// Every editor of this program with knobs, in both hosts.
std::vector<SessionEditor> editorsWithKnobs()
{
    std::vector<SessionEditor> editors;
    for (const SessionEditor& e : carriedEditors()) {
        if (e.family != Family::kPlain) {
            editors.push_back(e);
        }
    }
    for (const SessionEditor& e : kBrandHostTableEditors) {
        if (lx62::vst3host::session::carriesFamily(e.family)) {
            editors.push_back(e);
        }
    }
    return editors;
}

INSTANTIATE_TEST_SUITE_P(Knobs, EveryKnob, ::testing::ValuesIn(editorsWithKnobs()),
                         [](const ::testing::TestParamInfo<SessionEditor>& info) {
                             return std::string(info.param.name);
                         });

// A table of every value field that takes text of the strips and the amps, in this host and in the
// brand host: each typed once a step's text and once between two steps (typeIntoEveryField).
class EveryField : public PersonSession
{
};

TEST_P(EveryField, TypedTheDeviceHoldsTheStepOfItsTextAndNothingElseChanged)
{
    playTable(Table::kFields, 5000);
}

// The editors whose fields take text: the strips' and the amps' (the reverb's are dragged only).
std::vector<SessionEditor> editorsWithFields()
{
    std::vector<SessionEditor> editors = editorsWithKnobs();
    std::erase_if(editors, [](const SessionEditor& e) { return e.family == Family::kReverb; });
    return editors;
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(EveryField);
INSTANTIATE_TEST_SUITE_P(Typed, EveryField, ::testing::ValuesIn(editorsWithFields()),
                         [](const ::testing::TestParamInfo<SessionEditor>& info) {
                             return std::string(info.param.name);
                         });

// One editor in its host beside a device of its own, where the device's panel turns a value the
// person changes at the same moment.
class Crossing : public PersonSession
{
protected:
    // "" or why the device or the host did not start.
    std::string open(const std::string& tag)
    {
        const std::string socket = lx62::device::testing::testSocketPath(tag);
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ::setenv("LX62_HANDOVER_PREFIX", lx62::kernel::testing::uniqueName(tag).c_str(), 1);
        if (!device.start(socket)) {
            return "lx62-device did not start";
        }
        session.emplace(GetParam(), device, person, std::string(GetParam().name) + "-" + tag);
        return session->open(0);
    }

    // The crossing `play` on the editor's host once it opened (`tag` names the run's files).
    void playCrossing(const std::string& tag, const std::function<std::string(Session&)>& play)
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        ASSERT_TRUE(person.ready()) << "the X server does not answer, or has no XTest";
        ASSERT_EQ("", open(tag));
        EXPECT_EQ("", play(*session));
    }

    DeviceProcess device;
    std::optional<Session> session;
};

// The value box or field of each crossing, in both hosts where this program carries the editor's
// maps: `typed` (for the crossing of a typed value) and the device's `value` for it.
struct CrossingBox
{
    const char* editor;
    uint32_t id;
    int x;
    int y;
    const char* typed;
    int32_t value;
};

// The person holds a value box past the end of its range while the device's report of a value the
// host sent before comes back: the reverb's Reverb Time box, at the hall's own time when the device
// took the reverb, and the strip's Drive field, at the device's own drive (each a row of steps above
// the end).
constexpr CrossingBox kHeldBoxes[] = {{"Sonaris_HALL", 0, 338, 35, "", 0},
                                      {"BrandHost_Sonaris_HALL", 0, 338, 35, "", 0},
                                      {"ChStrip_m", 0, 202, 226, "", 0},
                                      {"BrandHost_ChStrip_m", 0, 202, 226, "", 0}};

// A value typed into a field crosses the panel's turn of it: the strip's Drive field, 7.5 typed.
constexpr CrossingBox kTypedFields[] = {{"ChStrip_m", 0, 202, 226, "7.5", 150},
                                        {"BrandHost_ChStrip_m", 0, 202, 226, "7.5", 150}};

template <size_t N>
const CrossingBox* boxOf(const CrossingBox (&table)[N], const SessionEditor& editor)
{
    const auto box = std::find_if(std::begin(table), std::end(table),
                                  [&](const CrossingBox& b) { return std::string(b.editor) == editor.name; });
    return box == std::end(table) ? nullptr : box;
}

template <size_t N>
std::vector<SessionEditor> editorsOf(const CrossingBox (&table)[N])
{
    std::vector<SessionEditor> editors = carriedEditors();
    std::erase_if(editors, [&](const SessionEditor& e) { return boxOf(table, e) == nullptr; });
    return editors;
}

std::string editorName(const ::testing::TestParamInfo<SessionEditor>& info)
{
    return info.param.name;
}

class HeldPastTheEnd : public Crossing
{
};

TEST_P(HeldPastTheEnd, AnOlderValueComingBackBetweenTwoMovesSendsTheEndOnce)
{
    const CrossingBox& box = *boxOf(kHeldBoxes, GetParam());
    playCrossing(
        "held", [&](Session& s) { return s.dragPastTheEndWhileAnOlderValueComesBack(box.id, box.x, box.y); });
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HeldPastTheEnd);
INSTANTIATE_TEST_SUITE_P(Boxes, HeldPastTheEnd, ::testing::ValuesIn(editorsOf(kHeldBoxes)), editorName);

// In the brand host, the person holds a value box past the end of its range while the device's
// panel turns the value: the strip's Drive field and the hall's Reverb Time box.
constexpr CrossingBox kPanelHeldBoxes[] = {{"BrandHost_Sonaris_HALL", 0, 338, 35, "", 0},
                                           {"BrandHost_ChStrip_m", 0, 202, 226, "", 0}};

class HeldWhileThePanelTurnsIt : public Crossing
{
};

TEST_P(HeldWhileThePanelTurnsIt, TheEndIsSentOnceAndTheDeviceKeepsThePanelsValue)
{
    const CrossingBox& box = *boxOf(kPanelHeldBoxes, GetParam());
    playCrossing("panelheld",
                 [&](Session& s) { return s.holdPastTheEndWhileThePanelTurnsIt(box.id, box.x, box.y); });
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(HeldWhileThePanelTurnsIt);
INSTANTIATE_TEST_SUITE_P(Boxes, HeldWhileThePanelTurnsIt, ::testing::ValuesIn(editorsOf(kPanelHeldBoxes)),
                         editorName);

class TypedCrossesThePanel : public Crossing
{
};

TEST_P(TypedCrossesThePanel, HostPictureAndDeviceEndAtTheValueTheDeviceTookLast)
{
    const CrossingBox& field = *boxOf(kTypedFields, GetParam());
    playCrossing("typed", [&](Session& s) {
        return s.typeWhileThePanelTurnsIt(field.id, field.x, field.y, field.typed, field.value);
    });
}

GTEST_ALLOW_UNINSTANTIATED_PARAMETERIZED_TEST(TypedCrossesThePanel);
INSTANTIATE_TEST_SUITE_P(Fields, TypedCrossesThePanel, ::testing::ValuesIn(editorsOf(kTypedFields)), editorName);

} // namespace
