// A linked plug-in in the stand-in host beside the emulated device, at the edges where the host and
// the device could part: a plug-in closed while a change from the device's panel still holds its
// gesture open (every gesture the host heard begin ends), and values on and between the device's
// steps (the plain value the host records is the step the device plays).
#include "standins/vst3host/DeviceLink.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"

#include "sdk/vst/IEditController.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::vst3host::ComponentHandler;
using lx62::vst3host::DeviceLink;
using lx62::vst3host::EditorHost;
using lx62::vst3host::ProcessRunner;

constexpr auto kPatience = std::chrono::seconds(20);
constexpr double kRate = 44100.0;
constexpr int32 kBlock = 512;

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
        ASSERT_TRUE(plugin->startProcessing(kRate, kBlock, 2, error)) << error;
        ProcessRunner::Options options;
        options.blockSize = kBlock;
        options.sampleRate = kRate;
        runner = std::make_unique<ProcessRunner>(*plugin, options);
        if (withEditor) {
            ASSERT_NO_FATAL_FAILURE(openEditor());
        }
    }

    void openEditor()
    {
        std::string error;
        editor = EditorHost::open(*plugin, EditorHost::Parent::kHeadless, error);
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

    // The plain value the host holds for the parameter.
    int32_t hostPlain(ParamID id) const
    {
        IEditController* controller = plugin->getController();
        return static_cast<int32_t>(
            std::lround(controller->normalizedParamToPlain(id, controller->getParamNormalized(id))));
    }

    void turn()
    {
        ProcessRunner::Report report;
        runner->run(silence, kBlock, {}, {}, report);
        if (editor) {
            editor->runOnce(5);
        } else {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
    }

    bool turnUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            turn();
        }
        return true;
    }

    bool logged(const std::string& start) const
    {
        for (const std::string& line : plugin->getHandler().log()) {
            if (line.rfind(start, 0) == 0) {
                return true;
            }
        }
        return false;
    }

    std::unique_ptr<DeviceLink> deviceLink;
    const std::vector<std::vector<float>> silence{2, std::vector<float>(kBlock, 0.0f)};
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
    ASSERT_TRUE(turnUntil([&] { return logged(performed); }))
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

// The channel strip's editor while the linked device is away: opened so, or left open (and opened
// again) when it went. A person's drag on the Drive knob and a Return reach nobody; once the
// device is back the host holds the device's value.
struct AwayCase
{
    const char* name;
    bool awayAtOpen;
    bool reopened;
};

const AwayCase kAwayCases[] = {
    {"OpenedAway", true, false},
    {"AwayAfterOpening", false, false},
    {"AwayAndReopened", false, true},
};

class StripEditorAway : public HostBesideTheDevice, public ::testing::WithParamInterface<AwayCase>
{
};

TEST_P(StripEditorAway, TakesNothingAndFollowsTheDeviceOnceItIsBack)
{
    const AwayCase& c = GetParam();
    constexpr ParamID kDrive = 0;
    std::vector<std::string> before{"set 44 0 40"};
    if (c.awayAtOpen) {
        before.push_back("unplug");
    }
    ASSERT_NO_FATAL_FAILURE(
        linkAndRun(std::string("away") + c.name, LX62_CHSTRIP_S_BUNDLE, true, before, c.awayAtOpen));
    IPtr<IEditController2> knobs;
    ASSERT_EQ(plugin->getController()->queryInterface(IEditController2::iid, reinterpret_cast<void**>(&knobs)),
              kResultOk);
    knobs->setKnobMode(2);
    if (!c.awayAtOpen) {
        ASSERT_TRUE(turnUntil([&] { return hostPlain(kDrive) == 40; }));
        device.mustControl("unplug");
        ASSERT_TRUE(turnUntil([&] { return !deviceLink->deviceFlag(); }));
    }
    if (c.reopened) {
        editor.reset();
        ASSERT_NO_FATAL_FAILURE(openEditor());
    }
    // The editor's idle has run with what the link is now.
    for (int i = 0; i < 20; ++i) {
        turn();
    }
    const size_t performed = countLogged("performEdit");
    editor->drag(202, 191, 202, 120);
    editor->keyboardDown(u'\r', 4);
    editor->keyboardUp(u'\r', 4);
    for (int i = 0; i < 10; ++i) {
        turn();
    }
    EXPECT_EQ(countLogged("performEdit"), performed) << joined(plugin->getHandler().log());
    device.mustControl("plug");
    ASSERT_TRUE(turnUntil([&] { return deviceLink->deviceFlag(); })) << "the device never came back";
    ASSERT_TRUE(turnUntil([&] { return hostPlain(kDrive) == device.value(44); }))
        << "host " << hostPlain(kDrive) << ", device " << device.value(44);
    EXPECT_EQ(device.value(44), 40);
}

INSTANTIATE_TEST_SUITE_P(Away, StripEditorAway, ::testing::ValuesIn(kAwayCases),
                         [](const ::testing::TestParamInfo<AwayCase>& info) { return info.param.name; });

} // namespace
