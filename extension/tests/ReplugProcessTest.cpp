// The device unplugged and plugged in again while the stand-in brand host lx62-dawhost runs with
// the extension module: the person's mixer state comes back. The device's whole memory is what it
// was when it went (an insert the person chose in the pane, a fader and effect settings made on the
// device), and nothing else; the pane shows the insert, the windows that the unplug closed (the
// setup window, the reverb editor and the insert's editor) open again, and a stored project stays
// unchanged. Hosts run side by side, each with an emulator of its own: fast replugs with and
// without a project, replugs without a pause (the device goes again while its kept scene is
// restored: no warning; the windows may come back well after the first look), one unplug of ten
// seconds, and a device that stays plugged in but stalls while its panel changes values: the windows
// and the pane show them once it answers again, and the device hears only the read. After every
// replug the device's meters run again (the host asks for them: they tell it that the device still
// answers), and a stall after the replugs is read.
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "server/link/SysExEncoder.h"
#include "standins/dawhost/tests/DrivenHost.h"
#include "standins/dawhost/tests/InitialSceneMark.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <filesystem>
#include <future>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <sys/wait.h>

// Last: it brings Xlib, whose macros would break the test framework's headers.
#include "testsupport/ScreenPictures.h"

namespace {

using lx62::dawhost::testing::DrivenHost;
using lx62::dawhost::testing::kDeviceRemoved;
using lx62::dawhost::testing::kInsertTitle;
using lx62::dawhost::testing::kPaneMade;
using lx62::device::testing::DeviceProcess;
using lx62::device::testing::memoryDifferences;

constexpr int kStepMs = 30000;
constexpr const char* kDriverAsked = "driver asked:";
constexpr const char* kDeviceAdded = "device add \"";

// The windows the person opens, by the title the extension gives them.
constexpr const char* kSetupTitle = "window AudioHardwareSetupPanel title \"Korvat LX62 Hardware Setup\"";
constexpr const char* kReverbTitle = "window ZelvaneVstEditor55 title \"Korvat LX62 Sonaris\"";

// What the person sets on the device's panel, all unlike the defaults: a fader (input 1's first
// mix send), the room reverb with its time, and input 1's high-pass frequency.
struct DeviceValue
{
    int param;
    int element;
    int value;
};
constexpr DeviceValue kPanel[] = {{12, 0, 55}, {65, 0, 1}, {66, 0, 44}, {4, 0, 3}};
// Input 1's post-insert patch: the channel strip the person inserts in the pane.
constexpr DeviceValue kInsert = {6, 0, 1};

// What the panel changes while the device stalls, each shown by a window or the pane: the reverb
// time and input 1's high-pass (the setup window), input 1's phase (its pane), and two channel-strip
// values of the third unit. The insert's editor (the device-linked test editor) shows the first
// unit's gain on its dial.
struct Shown
{
    DeviceValue value;
    const char* owner;
    const char* control;
};
constexpr Shown kDuringStall[] = {{{66, 0, 30}, "AudioHardwareSetupPanel", "reverbTime"},
                                  {{4, 0, 1}, "AudioHardwareSetupPanel", "hpf"},
                                  {{2, 0, 1}, "Audio 1", "phaseInvert"},
                                  {{44, 2, 60}, nullptr, nullptr},
                                  {{54, 2, 20}, nullptr, nullptr},
                                  {{12, 0, 120}, nullptr, nullptr}};
// The insert's editor window is the second of its template the host shows; its dial below the
// window's 26-pixel header, at (20, 20) of the editor, 80 x 80.
constexpr const char* kInsertEditorPng = "ZelvaneVstEditor55-2.png";
constexpr int kDialArea[4] = {20, 46, 80, 80};

struct Replug
{
    const char* name;
    bool project;
    int times;
    std::chrono::seconds away;
    // Replugs one after another, without waiting for the windows in between: `gap` between the
    // commands, as a person types them (0: all before the host looks).
    bool burst = false;
    std::chrono::milliseconds gap{0};
    // Not unplugged but silent this long, with the panel changed meanwhile.
    std::chrono::seconds stall{0};
    // The person opens the setup window and the two editors (which ask for the meters as they
    // open); without them only the host's own asking runs the meters again after a replug.
    bool windows = true;
};

std::string commandMessage(ModelCommand type)
{
    std::vector<uint8_t> bytes;
    lx62::server::SysExEncoder::build(type, nullptr, 0, bytes);
    return lx62::device::toHexText(bytes);
}

std::string command(const DeviceValue& v, const char* verb)
{
    std::string text = std::string(verb) + " " + std::to_string(v.param) + " " + std::to_string(v.element);
    return verb == std::string("set") ? text + " " + std::to_string(v.value) : text;
}

// One host on an emulator of its own.
class HostRun
{
public:
    explicit HostRun(const Replug& replug) : replug_(replug) {}

    // "" when the state came back every time, else what went wrong with the host's log.
    std::string run(const std::filesystem::path& folder)
    {
        folder_ = folder / replug_.name;
        const std::string socket =
            lx62::device::testing::testSocketPath(std::string("replug") + replug_.name);
        if (!device_.start(socket)) {
            return "the emulator does not start";
        }
        const lx62::dawhost::testing::InitialSceneMark mark(device_);
        std::vector<std::string> args = {"-u",
                                         "DISPLAY",
                                         "LX62_DEVICE_SOCKET=" + socket,
                                         "LX62_HANDOVER_PREFIX=" +
                                             lx62::kernel::testing::uniqueName("replug"),
                                         LX62_DAWHOST_PROGRAM,
                                         "--follow",
                                         "--run-for",
                                         "0",
                                         "--steps-from-input",
                                         "--effect-module",
                                         LX62_TEST_LINK_EDITOR_BUNDLE,
                                         "--effect-module",
                                         LX62_ROOM_BUNDLE,
                                         "--channel",
                                         "LX62 Input 1"};
        if (replug_.project) {
            args.insert(args.end(), {"--project-new", "song"});
        }
        args.push_back(LX62_EXTENSION_MODULE);
        if (!host_.start("/usr/bin/env", args)) {
            return "the host does not start";
        }
        if (!host_.waitFor(kPaneMade) || !mark.waitUntilArrived()) {
            return fault("the device is not taken over");
        }
        for (const DeviceValue& v : kPanel) {
            device_.mustControl(command(v, "set"));
        }
        host_.step({"--set-at", "0", "Audio 1", "insertMode", "1"});
        if (!device_.waitForValue(kInsert.param, kInsert.element, kInsert.value)) {
            return fault("the insert does not reach the device");
        }
        // The effects are linked once the device reported them: asked again until they open.
        if (replug_.windows &&
            (!host_.stepUntil({"--action-at", "0"}, kSetupTitle) ||
             !host_.stepUntil({"--set-at", "0", "Audio 1", "editReverb", "1"}, kReverbTitle) ||
             !host_.stepUntil({"--set-at", "0", "Audio 1", "editInsert", "1"}, kInsertTitle))) {
            return fault("the windows do not open");
        }
        if (replug_.project) {
            host_.step(
                {"--project-store-at", "0", (folder / (std::string(replug_.name) + ".lx62p")).string()});
            if (!host_.waitFor("project stored \"song\"")) {
                return fault("the project is not stored");
            }
        }
        // What the device holds now is what every replug must leave it holding.
        if (!deviceHasAllTheHostSent()) {
            return fault("the device does not hear the person");
        }
        before_ = device_.memory();
        if (replug_.stall.count() > 0) {
            return stall();
        }
        if (replug_.burst) {
            return burst();
        }
        for (int time = 1; time <= replug_.times; ++time) {
            device_.mustControl("unplug");
            if (!host_.waitFor(kDeviceRemoved, static_cast<size_t>(time))) {
                return fault("the device is not let go");
            }
            std::this_thread::sleep_for(replug_.away);
            device_.mustControl("plug");
            const size_t opened = static_cast<size_t>(time) + 1;
            if (replug_.windows &&
                (!host_.waitFor(kSetupTitle, opened) || !host_.waitFor(kReverbTitle, opened) ||
                 !host_.waitFor(kInsertTitle, opened))) {
                return fault("replug " + std::to_string(time) + ": the windows do not come back");
            }
            if (!replug_.windows && !host_.waitFor(kDeviceAdded, opened)) {
                return fault("replug " + std::to_string(time) + ": the device is not taken again");
            }
            if (std::string wrong = memoryAsBefore("replug " + std::to_string(time)); !wrong.empty()) {
                return wrong;
            }
            if (!host_.showsValue("Audio 1", "insertMode", kInsert.value, kStepMs)) {
                return fault("replug " + std::to_string(time) + ": the pane shows another insert");
            }
            if (std::string wrong = metersRun("replug " + std::to_string(time)); !wrong.empty()) {
                return wrong;
            }
        }
        if (std::string wrong = stallIsRead("after " + std::to_string(replug_.times) + " replugs");
            !wrong.empty()) {
            return wrong;
        }
        return end();
    }

private:
    std::string fault(const std::string& what) const { return what + "\n" + host_.log(); }

    // The host ends as it should, the project unchanged.
    std::string end()
    {
        if (host_.count("project changed") != 0) {
            return fault("the project is marked changed");
        }
        ::kill(host_.process().pid(), SIGTERM);
        if (!host_.waitFor("terminate done")) {
            return fault("the host does not end");
        }
        const std::optional<int> status = host_.process().waitForExit(kStepMs);
        if (!status || !WIFEXITED(*status) || WEXITSTATUS(*status) != 0) {
            return fault("the host ends with a failure");
        }
        return "";
    }

    // "" when the device holds the person's values and the pane and the windows show them.
    std::string agreed(const std::string& when)
    {
        if (std::string wrong = memoryAsBefore(when); !wrong.empty()) {
            return wrong;
        }
        if (!host_.showsValue("Audio 1", "insertMode", kInsert.value)) {
            return fault(when + ": the pane shows another insert");
        }
        if (!host_.showsValue("AudioHardwareSetupPanel", "reverbType", kPanel[1].value) ||
            !host_.showsValue("AudioHardwareSetupPanel", "hpf", kPanel[3].value)) {
            return fault(when + ": the setup window shows other values than the device");
        }
        return "";
    }

    // Everything the host sent before has reached the device once a person's change of input 1's
    // reverb send, sent after it, has.
    bool deviceHasAllTheHostSent()
    {
        ++sendMark_;
        return host_.step({"--set-at", "0", "Audio 1", "reverbSend", std::to_string(sendMark_)}) &&
               device_.waitForValue(kSendMarkParam, 0, sendMark_, std::chrono::milliseconds(kStepMs));
    }

    // "" when the device's whole memory is what it was before the first replug, the send marks
    // aside.
    std::string memoryAsBefore(const std::string& when)
    {
        if (!deviceHasAllTheHostSent()) {
            return fault(when + ": the device does not hear the person");
        }
        const std::vector<std::string> differences =
            memoryDifferences(before_, device_.memory(), {{kSendMarkParam, 0, 0}});
        if (differences.empty()) {
            return "";
        }
        std::string text;
        for (const std::string& line : differences) {
            text += "  " + line + "\n";
        }
        return fault(when + ": the device's memory is not what it was:\n" + text);
    }

    // The device's meters run: the host asked for them again after the plug (the device comes
    // back with them off; they tell the host that it still answers). "" or what is wrong.
    std::string metersRun(const std::string& when)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kStepMs);
        while (device_.mustControl("status").find("\nmeters on\n") == std::string::npos) {
            if (std::chrono::steady_clock::now() >= deadline) {
                return fault(when + ": the device's meters are off, the host did not ask for them again:\n" +
                             device_.mustControl("status"));
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
        }
        return "";
    }

    // A stall after the replugs is read: silent longer than the host's watch waits while the panel
    // turns input 1's phase, the pane shows it once the device answers again, and the device holds
    // nothing else than before but that phase. "" or what is wrong.
    std::string stallIsRead(const std::string& when)
    {
        const int phase = device_.value(kPhaseParam, 0) == 0 ? 1 : 0;
        device_.mustControl("silent on");
        device_.mustControl("set " + std::to_string(kPhaseParam) + " 0 " + std::to_string(phase));
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        device_.mustControl("silent off");
        if (!host_.showsValue("Audio 1", "phaseInvert", phase, kStepMs)) {
            return fault(when + ": after a stall the pane does not show the phase the panel set (" +
                         std::to_string(phase) + ")");
        }
        before_[{kPhaseParam, 0, 0}].value = phase;
        return memoryAsBefore(when + ", after a stall");
    }

    // Windows of `templateName` open now, by the host's log.
    size_t openNow(const std::string& templateName) const
    {
        return host_.count("window " + templateName + " open") -
               host_.count("window " + templateName + " closed");
    }

    std::string burst()
    {
        const size_t asked = host_.count(kDriverAsked);
        for (int time = 1; time <= replug_.times; ++time) {
            device_.mustControl("unplug");
            std::this_thread::sleep_for(replug_.gap);
            device_.mustControl("plug");
            std::this_thread::sleep_for(replug_.gap);
        }
        // The host looks at the driver's list once it changed; the device may be back by then.
        if (!host_.waitFor(kDriverAsked, asked + 1)) {
            return fault("the host does not look at the device");
        }
        std::this_thread::sleep_for(std::chrono::seconds(1));
        // Back once the windows are: the setup window and the two editors. Asking the pane reads the
        // host's log up to its answer, so a window that opened meanwhile is counted at the next look.
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (!host_.showsValue("Audio 1", "insertMode", kInsert.value, 500) ||
               openNow("AudioHardwareSetupPanel") != 1 || openNow("ZelvaneVstEditor55") != 2) {
            if (std::chrono::steady_clock::now() > deadline) {
                return fault("after the replugs the windows do not come back");
            }
        }
        if (std::string wrong = agreed("after " + std::to_string(replug_.times) + " replugs");
            !wrong.empty()) {
            return wrong;
        }
        if (host_.count("person warned") != 0) {
            return fault("the person is warned");
        }
        const std::string after = "after " + std::to_string(replug_.times) + " replugs";
        if (std::string wrong = metersRun(after); !wrong.empty()) {
            return wrong;
        }
        if (std::string wrong = stallIsRead(after); !wrong.empty()) {
            return wrong;
        }
        // The device hears the person again.
        host_.step({"--set-at", "0", "AudioHardwareSetupPanel", "hpf", "1"});
        if (!device_.waitForValue(4, 5, 1)) {
            return fault("after the replugs the person's choice does not reach the device");
        }
        return end();
    }

    // The pixels of the insert editor's dial as the host draws it now; empty when it does not.
    std::vector<uint32_t> dialNow()
    {
        const std::filesystem::path folder = folder_ / ("shot" + std::to_string(++shots_));
        const std::filesystem::path png = folder / kInsertEditorPng;
        if (!host_.step({"--png-at", "0", folder.string()}) || !host_.waitFor("png " + png.string())) {
            return {};
        }
        const std::optional<lx62::testing::Picture> picture = lx62::testing::readPng(png);
        std::vector<uint32_t> dial;
        for (int y = kDialArea[1]; picture && y < kDialArea[1] + kDialArea[3] && y < picture->height; ++y) {
            for (int x = kDialArea[0]; x < kDialArea[0] + kDialArea[2] && x < picture->width; ++x) {
                dial.push_back(picture->at(x, y));
            }
        }
        return dial;
    }

    std::string stall()
    {
        // The editors ask for the meters as they open; that is done before the device stalls.
        if (!host_.waitFor("view editor of ZelvaneVstEditor55 attached", 2)) {
            return fault("the editors do not open");
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        device_.mustControl("log clear");
        device_.mustControl("silent on");
        for (const Shown& shown : kDuringStall) {
            device_.mustControl(command(shown.value, "set"));
        }
        const std::vector<uint32_t> before = dialNow();
        std::this_thread::sleep_for(replug_.stall);
        if (before.empty() || dialNow() != before) {
            return fault("the insert's editor is not pictured, or shows a change the device did not tell");
        }
        device_.mustControl("silent off");
        for (const Shown& shown : kDuringStall) {
            if (shown.owner && !host_.showsValue(shown.owner, shown.control, shown.value.value)) {
                return fault(std::string("after the stall ") + shown.owner + " " + shown.control +
                             " does not show " + std::to_string(shown.value.value));
            }
        }
        bool dialMoved = false;
        for (int tries = 0; tries < 50 && !dialMoved; ++tries) {
            dialMoved = dialNow() != before;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        if (!dialMoved) {
            return fault("after the stall the insert's editor still shows the gain from before");
        }
        // Anything else the host would send comes in the time it took to show the values.
        std::this_thread::sleep_for(std::chrono::milliseconds(500));
        const std::vector<std::string> heard = device_.log();
        if (heard != std::vector<std::string>{commandMessage(ModelCommand::DumpRequest3)}) {
            std::string text;
            for (const std::string& line : heard) {
                text += "  " + line + "\n";
            }
            return fault("the device hears more or less than the read of its state:\n" + text);
        }
        for (const Shown& shown : kDuringStall) {
            if (device_.mustControl(command(shown.value, "get")) != std::to_string(shown.value.value)) {
                return fault("the device no longer holds " + command(shown.value, "set"));
            }
        }
        return end();
    }

    // Input 1's reverb send, which the person changes to know that the device heard the host.
    static constexpr uint16_t kSendMarkParam = 14;
    // Input 1's phase, which the panel turns in a stall.
    static constexpr uint16_t kPhaseParam = 2;

    const Replug& replug_;
    lx62::device::testing::DeviceMemoryValues before_;
    int sendMark_ = 0;
    std::filesystem::path folder_;
    int shots_ = 0;
    DeviceProcess device_;
    DrivenHost host_;
};

TEST(ReplugProcess, ThePersonsMixerStateAndWindowsComeBackAfterUnplugAndPlug)
{
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
    const std::optional<lx62::kernel::testing::ProcessHome> home =
        lx62::kernel::testing::makeProcessHome("replug", "state");
    ASSERT_TRUE(home);
    static const Replug kReplugs[] = {
        {"fast-project", true, 2, std::chrono::seconds(0)},
        {"fast", false, 5, std::chrono::seconds(0)},
        {"away-project", true, 1, std::chrono::seconds(10)},
        {"burst-project-40", true, 5, std::chrono::seconds(0), true, std::chrono::milliseconds(40)},
        {"burst-project-80", true, 5, std::chrono::seconds(0), true, std::chrono::milliseconds(80)},
        {"burst-60", false, 5, std::chrono::seconds(0), true, std::chrono::milliseconds(60)},
        {"burst-120", false, 5, std::chrono::seconds(0), true, std::chrono::milliseconds(120)},
        {"burst-at-once", false, 5, std::chrono::seconds(0), true},
        {"stall", false, 0, std::chrono::seconds(0), false, {}, std::chrono::seconds(5)},
        {"pane-only", false, 2, std::chrono::seconds(0), false, {}, std::chrono::seconds(0), false}};
    std::vector<std::future<std::string>> results;
    for (const Replug& replug : kReplugs) {
        results.push_back(std::async(std::launch::async, [&replug, &home] {
            HostRun run(replug);
            return run.run(home->root);
        }));
    }
    for (size_t i = 0; i < results.size(); ++i) {
        EXPECT_EQ("", results[i].get()) << kReplugs[i].name;
    }
    lx62::kernel::testing::removeProcessHome(*home);
    lx62::com::unregisterServer(LX62_PARMLINK_MODULE);
    lx62::com::unregisterServer(LX62_USBBULK_MODULE);
}

} // namespace
