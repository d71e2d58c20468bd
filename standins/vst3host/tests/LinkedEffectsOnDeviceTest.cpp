// The suite's nine plug-ins linked to the emulated device as the stand-in host's --link links them
// (the host extension's way), each with device values that differ from its own program. Linking
// takes the device's values; a control moved in the editor (the real mouse: the editor in a real
// window on this run's private Xvfb, the pointer moved, pressed and the wheel turned through XTest)
// reaches the device; after the device was unplugged and plugged in again (once: after the emulator
// was killed and started again) the plug-in shows what the device holds, hears the panel, and an
// editor opened again edits the device. The channel strip's Morph followers agree with the
// device's after morph data with undefined rows came through the editor's browser and after rows
// were turned on the panel; after a replug its meters run again and a stall is read. And the
// host's loop with a device that stays plugged in but does not answer: it goes on, and the device
// is asked again now and then until it answers.
#include "standins/vst3host/DeviceLink.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"

#include "platform/kernel/tests/ChildProcess.h"
#include "protocol/ParamTable.h"
#include "sdk/vst/IEditController.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/device/wire/ControlClient.h"
#include "testsupport/XTestPerson.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::vst3host::DeviceLink;
using lx62::vst3host::EditorHost;
using lx62::vst3host::ProcessRunner;

constexpr double kRate = 44100.0;
constexpr int32 kBlock = 512;

struct DeviceValue
{
    const char* title; // the plug-in parameter's title
    uint16_t deviceId;
    int32_t value; // what the device holds when the plug-in is linked; not the plug-in's own
};

// A control moved in the editor: the wheel turned over it, or a drag from it.
struct Gesture
{
    const char* title; // the parameter it moves
    uint16_t deviceId;
    int x;
    int y;
    int notches; // the wheel's, or 0 for a drag
    int dy;      // a drag's, upward when negative
};

enum class Return
{
    kPlugged,      // unplugged and plugged in again
    kAnsweredLate, // unplugged, plugged in again silent, answering only after the host asked
    kRestarted     // the emulator killed and started again, on the same socket
};

struct LinkCase
{
    const char* name;
    const char* bundle;
    std::vector<std::string> setUp; // device commands before the values
    std::vector<DeviceValue> atLink;
    Gesture edit;
    // The first value's parameter after linking: set on the device while it is unplugged (not
    // when it was restarted: then it holds its factory value), then turned on the panel.
    int32_t whileAway;
    int32_t onPanel;
    Return comesBack = Return::kPlugged;
};

// The channel strip's knee switch, the reverb's Reverb Time field (a pixel a step) and each amp's
// first knob; the amps' type selects the model the plug-in is.
constexpr Gesture kKnee{"Knee", 48, 80, 140, 1, 0};
constexpr Gesture kReverbTime{"Reverb Time", 66, 336, 36, 0, -10};
constexpr Gesture ampKnob(const char* title, uint16_t deviceId, int x, int y)
{
    return {title, deviceId, x, y, 2, 0};
}

const LinkCase kCases[] = {
    {"ChannelStripMono",
     LX62_CHSTRIP_M_BUNDLE,
     {},
     {{"Attack", 45, 260}, {"Release", 46, 100}},
     kKnee,
     200,
     150},
    {"ChannelStripStereo",
     LX62_CHSTRIP_S_BUNDLE,
     {},
     {{"Release", 46, 120}, {"Attack", 45, 250}},
     kKnee,
     90,
     200},
    {"ReverbHall", LX62_REVERB_HALL_BUNDLE, {"set 65 0 0"}, {{"Reverb Time", 66, 30}}, kReverbTime, 45, 12},
    {"ReverbRoom",
     LX62_REVERB_ROOM_BUNDLE,
     {"set 65 0 1"},
     {{"Reverb Time", 66, 40}, {"Diffusion", 67, 3}},
     kReverbTime,
     30,
     50},
    {"ReverbPlate",
     LX62_REVERB_PLATE_BUNDLE,
     {"set 65 0 2"},
     {{"Diffusion", 67, 7}, {"Reverb Time", 66, 20}},
     kReverbTime,
     2,
     5,
     Return::kRestarted},
    {"AmpLead",
     LX62_AMP_LEAD_BUNDLE,
     {"set 102 0 2"},
     {{"GAIN", 140, 30}, {"MASTER", 146, 80}},
     ampKnob("GAIN", 140, 158, 105),
     60,
     90},
    {"AmpCrunch",
     LX62_AMP_CRUNCH_BUNDLE,
     {"set 102 0 1"},
     {{"GAIN", 122, 20}},
     ampKnob("GAIN", 122, 158, 105),
     70,
     35,
     Return::kAnsweredLate},
    {"AmpClean",
     LX62_AMP_CLEAN_BUNDLE,
     {"set 102 0 0"},
     {{"VOLUME", 104, 25}},
     ampKnob("VOLUME", 104, 83, 164),
     65,
     40},
    {"AmpDrive",
     LX62_AMP_DRIVE_BUNDLE,
     {"set 102 0 3"},
     {{"GAIN", 158, 35}},
     ampKnob("GAIN", 158, 158, 105),
     75,
     15},
};

class LinkedEffectsOnDeviceTest
    : public lx62::vst3host::testing::LinkedPluginTest<::testing::TestWithParam<LinkCase>>
{
protected:
    void SetUp() override
    {
        LX62_SKIP_WITHOUT_X_SERVER();
        ASSERT_TRUE(person.ready()) << "the X server does not answer, or has no XTest";
        ASSERT_NO_FATAL_FAILURE(
            startDeviceAndLoad(std::string("effects") + GetParam().name, GetParam().bundle));
        for (const std::string& command : GetParam().setUp) {
            device.mustControl(command);
        }
        for (const DeviceValue& v : GetParam().atLink) {
            device.mustControl("set " + std::to_string(v.deviceId) + " 0 " + std::to_string(v.value));
        }
        createPlugin();
    }

    void TearDown() override
    {
        destroyPlugin();
        deviceLink.reset();
        LinkedPluginTest::TearDown();
    }

    // Links the plug-in at element 0 as the host program does, the device there or (`away`) not.
    void linkToDevice(bool away = false)
    {
        deviceLink = std::make_unique<DeviceLink>();
        bool connected = false;
        std::string error;
        ASSERT_TRUE(deviceLink->link(*plugin, 0, connected, error)) << error;
        EXPECT_EQ(connected, !away);
        plugin->setIdleTask([this] { deviceLink->follow(); });
    }

    // The parameter id of `title`.
    ParamID idOf(const char* title) const
    {
        IEditController* controller = plugin->getController();
        for (int32 i = 0; i < controller->getParameterCount(); ++i) {
            ParameterInfo info{};
            if (controller->getParameterInfo(i, info) != kResultOk) {
                continue;
            }
            std::string text;
            for (const char16 c : info.title) {
                if (c == 0) {
                    break;
                }
                text.push_back(static_cast<char>(c));
            }
            if (text == title) {
                return info.id;
            }
        }
        ADD_FAILURE() << "no parameter " << title;
        return 0;
    }

    void openEditor()
    {
        std::string error;
        editor = EditorHost::open(*plugin, EditorHost::Parent::kX11, error);
        ASSERT_TRUE(editor) << error;
        editor->run(100);
    }

    // The person's hand between two events, the host's loop turning meanwhile.
    void beat(int turns = 4)
    {
        for (int i = 0; i < turns; ++i) {
            turn();
        }
    }

    // The case's control moved in the open editor, up or (`direction` -1) down: the plug-in shows a
    // new value, and the device takes it.
    void editInTheEditor(int direction)
    {
        const Gesture& g = GetParam().edit;
        const ParamID id = idOf(g.title);
        const int32_t before = shown(id);
        ::Window window = 0;
        ASSERT_TRUE(turnUntil([&] { return (window = person.topLevel("lx62-vst3host editor")) != 0; }))
            << "no editor window on the screen";
        person.moveTo(window, g.x, g.y);
        beat(10);
        if (g.notches != 0) {
            // X's button 4 turns the wheel away from the person: up.
            person.wheel(direction * g.notches);
        } else {
            person.press();
            beat();
            constexpr int kSteps = 10;
            for (int i = 1; i <= kSteps; ++i) {
                person.moveTo(window, g.x, g.y + direction * g.dy * i / kSteps);
                beat();
            }
            person.release();
        }
        ASSERT_TRUE(turnUntil([&] { return shown(id) != before; })) << g.title << " stays at " << before;
        EXPECT_TRUE(device.waitForValue(g.deviceId, 0, shown(id)))
            << g.title << ": the plug-in shows " << shown(id) << ", the device holds "
            << device.value(g.deviceId, 0);
    }

    std::unique_ptr<DeviceLink> deviceLink;
    lx62::xtest::Person person;
};

TEST_P(LinkedEffectsOnDeviceTest, LinkingShowsTheDevicesValues)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    for (const DeviceValue& v : GetParam().atLink) {
        EXPECT_EQ(v.value, shown(idOf(v.title))) << v.title;
    }
}

TEST_P(LinkedEffectsOnDeviceTest, TheEditorEditsTheDeviceBeforeAndAfterItCameBack)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock, EditorHost::Parent::kX11));
    ASSERT_NO_FATAL_FAILURE(editInTheEditor(1));
    editor.reset();

    const DeviceValue& first = GetParam().atLink.front();
    const ParamID id = idOf(first.title);
    const std::string at = std::to_string(first.deviceId) + " 0 ";
    if (GetParam().comesBack == Return::kRestarted) {
        const std::string socket = device.socketPath();
        device.kill();
        ASSERT_TRUE(device.start(socket)) << "lx62-device did not start again";
        for (const std::string& command : GetParam().setUp) {
            device.mustControl(command);
        }
        const int32_t factory = device.value(first.deviceId, 0);
        EXPECT_TRUE(turnUntil([&] { return shown(id) == factory; }))
            << "the new device's values: " << shown(id) << ", not " << factory;
    } else {
        const bool late = GetParam().comesBack == Return::kAnsweredLate;
        device.mustControl("unplug");
        device.mustControl("set " + at + std::to_string(GetParam().whileAway));
        if (late) {
            device.mustControl("silent on");
            device.mustControl("log clear");
        }
        device.mustControl("plug");
        if (late) {
            // Asked while silent: the loop goes on, and the device is asked again a while later.
            ASSERT_TRUE(turnUntil([&] { return !device.log().empty(); })) << "the host asks the device";
            device.mustControl("silent off");
        }
        EXPECT_TRUE(turnUntil([&] { return shown(id) == GetParam().whileAway; }))
            << "back, the plug-in shows what the device holds: " << shown(id);
    }

    // The panel reaches the plug-in, and comes to the host as an edit.
    const size_t calls = plugin->getHandler().log().size();
    device.mustControl("set " + at + std::to_string(GetParam().onPanel));
    EXPECT_TRUE(turnUntil([&] { return shown(id) == GetParam().onPanel; })) << shown(id);
    const std::vector<std::string>& log = plugin->getHandler().log();
    const std::string perform = "performEdit " + std::to_string(id) + " ";
    EXPECT_TRUE(std::any_of(log.begin() + static_cast<std::ptrdiff_t>(std::min(calls, log.size())), log.end(),
                            [&](const std::string& call) { return call.rfind(perform, 0) == 0; }));

    // An editor opened again edits the device that came back.
    ASSERT_NO_FATAL_FAILURE(openEditor());
    ASSERT_NO_FATAL_FAILURE(editInTheEditor(-1));
}

// The device stalls while the host's loop is held elsewhere (a field's or a menu's loop of the
// editor): nobody looks at the meters while they are away, yet once the loop turns again the host
// reads the device, and what changed on its panel meanwhile reaches the plug-in as its edit.
TEST_P(LinkedEffectsOnDeviceTest, AStallTheLoopDidNotSeeIsReadOnceItTurnsAgain)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock, EditorHost::Parent::kX11));
    // The editor asks for the meters; the link watches them from their first report.
    const auto metering = std::chrono::steady_clock::now() + std::chrono::milliseconds(1500);
    turnUntil([&] { return std::chrono::steady_clock::now() >= metering; });
    const DeviceValue& first = GetParam().atLink.front();
    const ParamID id = idOf(first.title);
    device.mustControl("silent on");
    device.mustControl("set " + std::to_string(first.deviceId) + " 0 " + std::to_string(GetParam().onPanel));
    std::this_thread::sleep_for(std::chrono::milliseconds(1500));
    device.mustControl("silent off");
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const size_t calls = plugin->getHandler().log().size();
    EXPECT_TRUE(turnUntil([&] { return shown(id) == GetParam().onPanel; }))
        << "after the stall the plug-in shows " << shown(id) << ", the device holds " << GetParam().onPanel;
    const std::vector<std::string>& log = plugin->getHandler().log();
    const std::string perform = "performEdit " + std::to_string(id) + " ";
    EXPECT_TRUE(std::any_of(log.begin() + static_cast<std::ptrdiff_t>(std::min(calls, log.size())), log.end(),
                            [&](const std::string& call) { return call.rfind(perform, 0) == 0; }));
}

INSTANTIATE_TEST_SUITE_P(Effects, LinkedEffectsOnDeviceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

// The channel strip linked at element 0 with its editor in a real window, from a device Morph of
// 20 and a Drive unlike its default: the followers of Morph the host shows (and records) are the
// ones the device plays, with morph data chosen in the editor's browser, with rows turned on the
// device's panel, and after a replug and a stall.
class StripOnDevice : public LinkedEffectsOnDeviceTest
{
protected:
    void SetUp() override
    {
        // The user's library: "04 Holes", the factory rows with rows 3 and 4 undefined (-1), which
        // the device holds as the parameters' maxima.
        library =
            std::filesystem::path(std::getenv("LX62_TEST_WORK") ? std::getenv("LX62_TEST_WORK")
                                                                : std::filesystem::temp_directory_path()) /
            ("strip-library-" + std::to_string(::getpid()));
        std::filesystem::remove_all(library);
        std::filesystem::create_directories(library / "Zelvane" / "VLRD");
        std::ifstream basic(LX62_MORPH_DATA_FILE, std::ios::binary);
        std::vector<char> block((std::istreambuf_iterator<char>(basic)), std::istreambuf_iterator<char>());
        ASSERT_EQ(512u, block.size());
        for (const int row : {3, 4}) {
            std::fill_n(block.begin() + 32 + 40 * row, 34, static_cast<char>(0xFF));
        }
        std::ofstream(library / "Zelvane" / "VLRD" / "04 Holes.vld", std::ios::binary)
            .write(block.data(), static_cast<std::streamsize>(block.size()));
        ::setenv("XDG_DOCUMENTS_DIR", library.c_str(), 1);
        LinkedEffectsOnDeviceTest::SetUp();
    }

    void TearDown() override
    {
        LinkedEffectsOnDeviceTest::TearDown();
        ::unsetenv("XDG_DOCUMENTS_DIR");
        std::error_code ignored;
        std::filesystem::remove_all(library, ignored);
    }

    // Morph's 17 followers (plug-in parameters 1 to 17) whose value in the host differs from the
    // device's, and Morph itself; empty when all agree.
    std::string followersApart() const
    {
        const auto& kFollowerIds = lx62::protocol::kMorphControlledParams;
        const lx62::device::testing::DeviceMemoryValues held = device.memory();
        const auto onDevice = [&](uint16_t id) {
            const auto at = held.find({id, 0, 0});
            return at == held.end() ? -1 : at->second.value;
        };
        std::string apart;
        for (ParamID k = 0; k < kFollowerIds.size(); ++k) {
            if (shown(k + 1) != onDevice(kFollowerIds[k])) {
                apart += " parameter " + std::to_string(k + 1) + " host " + std::to_string(shown(k + 1)) +
                         " / device " + std::to_string(onDevice(kFollowerIds[k])) + ";";
            }
        }
        if (shown(kMorph) != onDevice(kMorphOnDevice)) {
            apart += " Morph host " + std::to_string(shown(kMorph)) + " / device " +
                     std::to_string(onDevice(kMorphOnDevice)) + ";";
        }
        return apart;
    }

    // Waits until the host's followers agree with the device's; the last difference otherwise.
    std::string agreeOrApart()
    {
        std::string apart;
        turnUntil([&] { return (apart = followersApart()).empty(); });
        return apart;
    }

    // As the host writes Drive (its automation, or the editor's edit); the device has it.
    void hostSetsDrive(int32_t value)
    {
        IEditController* controller = plugin->getController();
        ASSERT_EQ(kResultOk,
                  controller->setParamNormalized(kDrive, controller->plainParamToNormalized(kDrive, value)));
        ASSERT_TRUE(turnUntil([&] { return device.value(kDriveOnDevice, 0) == value; }))
            << "the device's Drive " << device.value(kDriveOnDevice, 0);
    }

    // The host's Drive, its device memory's image and the device agree on `value`.
    bool agreeOn(int32_t value)
    {
        return turnUntil([&] {
            int32_t image = -1;
            memory->getValue(kDriveOnDevice, 0, &image, 0);
            return shown(kDrive) == value && image == value && device.value(kDriveOnDevice, 0) == value;
        });
    }

    size_t readsReceived() const
    {
        return lx62::device::testing::memoryReadsIn(device.log(), kDriveOnDevice, 0);
    }

    // Turns the host's loop until its read of the device has reached it since `before` reads.
    void waitForARead(size_t before)
    {
        ASSERT_TRUE(turnUntil([&] { return readsReceived() > before; }))
            << "the host's read never reached the device";
    }

    // The host has taken all the device sent and the device all the host sent: the panel's turns of
    // the marker (Knee) are shown, and the host's change after them reached the device.
    void settle()
    {
        const ParamID knee = idOf(kKnee.title);
        for (const int32_t panel : {0, 2}) {
            device.mustControl("set " + std::to_string(kKnee.deviceId) + " 0 " + std::to_string(panel));
            ASSERT_TRUE(turnUntil([&] { return shown(knee) == panel; })) << "the panel's Knee " << panel;
        }
        IEditController* controller = plugin->getController();
        ASSERT_EQ(kResultOk,
                  controller->setParamNormalized(knee, controller->plainParamToNormalized(knee, 1)));
        ASSERT_TRUE(turnUntil([&] { return device.value(kKnee.deviceId, 0) == 1; }));
    }

    static constexpr ParamID kDrive = 0;
    static constexpr uint16_t kDriveOnDevice = 44;
    static constexpr ParamID kMorph = 20;
    static constexpr uint16_t kMorphOnDevice = 54;
    std::filesystem::path library;
};

// Morph data with undefined rows loaded through the browser (the name button opens it, Down lights
// the only file, Return loads it), then rows the plug-in never loaded, turned on the panel.
TEST_P(StripOnDevice, TheHostShowsTheFollowersTheDevicePlays)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock, EditorHost::Parent::kX11));
    ::Window window = 0;
    ASSERT_TRUE(turnUntil([&] { return (window = person.topLevel("lx62-vst3host editor")) != 0; }))
        << "no editor window on the screen";
    ASSERT_EQ("", agreeOrApart()) << "linked at Morph 20";
    const std::vector<uint32_t> closed = editor->pixels();
    person.moveTo(window, 400, 15);
    beat(10);
    person.click();
    ASSERT_TRUE(turnUntil([&] { return editor->pixels() != closed; })) << "the browser shows";
    person.key(XK_Down);
    beat(10);
    person.key(XK_Return);
    ASSERT_TRUE(turnUntil([&] { return device.value(83, 3) == 283 && device.value(84, 4) == 300; }))
        << "04 Holes loaded: the device holds Attack " << device.value(83, 3) << " in row 3, Release "
        << device.value(84, 4) << " in row 4";
    EXPECT_EQ("", agreeOrApart()) << "04 Holes loaded at Morph 20";
    // The host moves Morph, as its automation does.
    IEditController* controller = plugin->getController();
    ASSERT_EQ(kResultOk,
              controller->setParamNormalized(kMorph, controller->plainParamToNormalized(kMorph, 50)));
    ASSERT_TRUE(device.waitForValue(kMorphOnDevice, 0, 50))
        << "the device's Morph " << device.value(kMorphOnDevice, 0);
    EXPECT_EQ("", agreeOrApart()) << "04 Holes at Morph 50";

    // Rows the plug-in did not load: what the panel changes is all that changes on the device.
    const lx62::device::testing::DeviceMemoryValues before = device.memory();
    for (const char* command : {"set 90 2 300", "set 83 3 60", "set 54 0 36"}) {
        device.mustControl(command);
    }
    EXPECT_EQ("", agreeOrApart()) << "rows 2 and 3 turned on the panel, Morph 36";
    std::vector<lx62::device::testing::MemoryAddress> turned{{90, 2, 0}, {83, 3, 0}, {kMorphOnDevice, 0, 0}};
    for (const uint16_t id : lx62::protocol::kMorphControlledParams) {
        turned.push_back({id, 0, 0});
    }
    const std::vector<std::string> changed =
        lx62::device::testing::memoryDifferences(before, device.memory(), turned);
    EXPECT_TRUE(changed.empty()) << "the device changed beyond the panel's turns:\n"
                                 << lx62::kernel::testing::joinedLines(changed);
}

// Unplugged and plugged in again with the editor open, or linked and the editor opened while the
// device was unplugged and then plugged in: the meters the editor asked for run once the device is
// there, and a stall after its coming (the device silent while its panel turns Drive, Morph and then
// Ratio, one of the values Morph moved) is read once the device answers again.
TEST_P(StripOnDevice, OnceTheDeviceComesTheMetersRunAndAStallIsRead)
{
    for (const bool awayAtTheStart : {false, true}) {
        SCOPED_TRACE(awayAtTheStart ? "the device away as the editor opened"
                                    : "replugged with the editor open");
        if (awayAtTheStart) {
            destroyPlugin();
            deviceLink.reset();
            device.mustControl("unplug");
            ASSERT_NO_FATAL_FAILURE(createPlugin());
            ASSERT_NO_FATAL_FAILURE(linkToDevice(true));
            ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock, EditorHost::Parent::kX11));
            beat(10);
            ASSERT_NE(device.mustControl("status").find("meters off"), std::string::npos);
        } else {
            ASSERT_NO_FATAL_FAILURE(linkToDevice());
            ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock, EditorHost::Parent::kX11));
            ASSERT_TRUE(turnUntil([&] { return deviceLink->watchesMeters(); }))
                << "the editor's meters never came";
            device.mustControl("unplug");
            ASSERT_TRUE(turnUntil([&] { return !deviceLink->deviceFlag(); })) << "the link saw the device go";
        }
        device.mustControl("plug");
        ASSERT_TRUE(turnUntil([&] { return deviceLink->deviceFlag(); })) << "the link saw the device come";
        std::string status;
        EXPECT_TRUE(turnUntil([&] {
            return (status = device.mustControl("status")).find("meters on") != std::string::npos;
        })) << "once the device came, its status:\n"
            << status;
        ASSERT_TRUE(turnUntil([&] { return deviceLink->watchesMeters(); }))
            << "no meter report once the device came: the OUT meter stays dead";

        const int32_t drive = awayAtTheStart ? 22 : 20;
        device.mustControl("silent on");
        device.mustControl("set 44 0 " + std::to_string(drive));
        device.mustControl("set 54 0 90");
        device.mustControl("set 47 0 " + std::to_string(drive + 31));
        ASSERT_TRUE(turnUntil([&] { return deviceLink->deviceSilent(); })) << "the link never saw the stall";
        device.mustControl("silent off");
        EXPECT_TRUE(turnUntil([&] { return shown(kDrive) == drive && shown(kMorph) == 90; }))
            << "after the stall the host shows Drive " << shown(kDrive) << " / device " << drive << ", Morph "
            << shown(kMorph) << " / device 90";
        EXPECT_EQ("", agreeOrApart()) << "after the stall, Morph 90";
        device.mustControl("set 54 0 20");
        EXPECT_EQ("", agreeOrApart()) << "back at Morph 20";
    }
}

// The device hangs (it takes what it is sent and answers nothing) right after its panel's report
// of Drive, which crosses the host's change, has left it: the read that would settle the crossing
// reaches a device that answers nothing. During the hang the host and the panel change Drive again.
// The read is given up: the host ends where the device is, follows its panel after it, and a
// replug leaves the device's memory as it was.
TEST_P(StripOnDevice, AReadLostInAHangIsGivenUpAndTheHostEndsWhereTheDeviceIs)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    ASSERT_NO_FATAL_FAILURE(createMemory());
    ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock, EditorHost::Parent::kX11));
    ASSERT_NO_FATAL_FAILURE(hostSetsDrive(120));
    const size_t readsBefore = readsReceived();

    // The panel's turn and the hang in one go, before the host's read can arrive.
    lx62::device::wire::ControlSession panel;
    ASSERT_TRUE(panel.open(device.socketPath()));
    ASSERT_TRUE(panel.send({"set 44 0 30", "silent on"}));
    ASSERT_TRUE(panel.reply(10000));
    ASSERT_TRUE(panel.reply(10000));
    ASSERT_NO_FATAL_FAILURE(waitForARead(readsBefore));
    ASSERT_NO_FATAL_FAILURE(hostSetsDrive(150));
    device.mustControl("set 44 0 90");
    device.mustControl("silent off");

    EXPECT_TRUE(agreeOn(90)) << "the host shows Drive " << shown(kDrive) << ", the device holds "
                             << device.value(kDriveOnDevice, 0);
    device.mustControl("set 44 0 70");
    EXPECT_TRUE(agreeOn(70)) << "a later panel turn: the host shows " << shown(kDrive);

    ASSERT_NO_FATAL_FAILURE(settle());
    const lx62::device::testing::DeviceMemoryValues before = device.memory();
    device.mustControl("unplug");
    ASSERT_TRUE(turnUntil([&] { return !deviceLink->deviceFlag(); })) << "the link saw the device go";
    device.mustControl("plug");
    ASSERT_TRUE(turnUntil([&] { return deviceLink->deviceFlag(); })) << "the link saw the device come";
    ASSERT_NO_FATAL_FAILURE(settle());
    for (const std::string& difference :
         lx62::device::testing::memoryDifferences(before, device.memory(), {})) {
        ADD_FAILURE() << "after a replug: " << difference;
    }
}

// The device stalls again and again with nothing done, each time just after the host's read of it
// reached it (the read's answer held back and lost in the next stall): its memory stays as it was
// and the host shows what it holds.
TEST_P(StripOnDevice, RepeatedStallsLosingTheReadsChangeNothing)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    ASSERT_NO_FATAL_FAILURE(createMemory());
    ASSERT_NO_FATAL_FAILURE(startProcessingWithEditor(kRate, kBlock, EditorHost::Parent::kX11));
    ASSERT_TRUE(turnUntil([&] { return deviceLink->watchesMeters(); })) << "the editor's meters never came";
    ASSERT_NO_FATAL_FAILURE(hostSetsDrive(71));
    ASSERT_NO_FATAL_FAILURE(settle());
    const lx62::device::testing::DeviceMemoryValues before = device.memory();

    ASSERT_NO_FATAL_FAILURE(device.stallLosingReads(
        3, kDriveOnDevice, 0, [&] { return deviceLink->deviceSilent(); },
        [&](const std::function<bool()>& done) { return turnUntil(done); }));

    ASSERT_NO_FATAL_FAILURE(settle());
    EXPECT_TRUE(agreeOn(71)) << "the host shows Drive " << shown(kDrive) << ", the device holds "
                             << device.value(kDriveOnDevice, 0);
    for (const std::string& difference :
         lx62::device::testing::memoryDifferences(before, device.memory(), {})) {
        ADD_FAILURE() << "after the stalls: " << difference;
    }
}

const LinkCase kStripCases[] = {
    {"ChannelStripStereo", LX62_CHSTRIP_S_BUNDLE, {"set 54 0 20"}, {{"Drive", 44, 75}}, kKnee, 0, 0},
};

INSTANTIATE_TEST_SUITE_P(Strip, StripOnDevice, ::testing::ValuesIn(kStripCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

using HostWithASilentDevice = lx62::vst3host::testing::LinkedPluginTest<>;

// The program's editor run, linked, while the device is plugged in again but answers nothing to
// the end: the host's loop goes on turning (it prints the longest gap between two turns) and
// processing the blocks at the pace of the clock, and the device is asked again now and then, not
// on every turn of the loop.
TEST_F(HostWithASilentDevice, TheLoopGoesOnAndTheDeviceIsAskedNowAndThen)
{
    ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("silent", LX62_CHSTRIP_M_BUNDLE));
    constexpr int kSeconds = 3;
    lx62::kernel::testing::ChildProcess host;
    ASSERT_TRUE(host.start(LX62_VST3HOST_PROGRAM, {"edit", LX62_CHSTRIP_M_BUNDLE, "--link", "0", "--seconds",
                                                   std::to_string(kSeconds)}));
    std::vector<std::string> lines;
    ASSERT_TRUE(host.waitForLine("  link: element 0, device connected", lines, 20000))
        << lx62::kernel::testing::joinedLines(lines);
    device.mustControl("silent on");
    device.mustControl("unplug");
    device.mustControl("log clear");
    device.mustControl("plug");
    // The editor is open for the seconds asked at least, and every block due meanwhile is processed
    // in time: a loop held up by the device would process only a few.
    // A turn takes some milliseconds; one held up waiting for the device takes seconds.
    constexpr int kStallMs = 2000;
    const std::string gapLine = "longest gap between two turns of the loop: ";
    std::optional<int> processed;
    std::optional<int> longestGap;
    while (!processed || !longestGap) {
        const std::optional<std::string> line = host.readLine(20000);
        ASSERT_TRUE(line) << "the run ends while the device is silent\n"
                          << lx62::kernel::testing::joinedLines(lines);
        lines.push_back(*line);
        if (line->rfind("processed ", 0) == 0) {
            processed = std::atoi(line->c_str() + 10);
        } else if (line->rfind(gapLine, 0) == 0) {
            longestGap = std::atoi(line->c_str() + gapLine.size());
        }
    }
    EXPECT_LT(*longestGap, kStallMs) << "the loop stalled\n" << lx62::kernel::testing::joinedLines(lines);
    EXPECT_GE(*processed, kSeconds * kRate / kBlock) << lx62::kernel::testing::joinedLines(lines);
    EXPECT_EQ(0, host.waitForExit(10000).value_or(-1));
    const std::vector<std::string> asked = device.log();
    // Each time a dump and the version: at the plug, and a few seconds later if the run lasts.
    EXPECT_GE(asked.size(), 2u);
    EXPECT_LE(asked.size(), 6u) << lx62::kernel::testing::joinedLines(asked);
}

} // namespace
