// The suite's plug-ins linked to the emulated device as the stand-in host's --link links them (the
// host extension's way): a channel strip, a reverb and an amp, each with device values that differ
// from its own program. Linking takes the device's values; after the device was unplugged and
// plugged in again the plug-in shows what the device holds, hears the panel and reaches the device.
#include "standins/vst3host/DeviceLink.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"

#include "sdk/vst/IEditController.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using lx62::vst3host::DeviceLink;

constexpr auto kPatience = std::chrono::seconds(10);

struct DeviceValue
{
    const char* title; // the plug-in parameter's title
    uint16_t deviceId;
    int32_t value; // what the device holds when the plug-in is linked; not the plug-in's own
};

struct LinkCase
{
    const char* name;
    const char* bundle;
    std::vector<std::string> setUp; // device commands before the values
    std::vector<DeviceValue> atLink;
    // The first value's parameter after linking: set on the device while it is unplugged, then
    // turned on the panel, then edited by the host.
    int32_t whileAway;
    int32_t onPanel;
    int32_t byHost;
};

const LinkCase kCases[] = {
    {"ChannelStrip", LX62_CHSTRIP_M_BUNDLE, {}, {{"Attack", 45, 260}, {"Release", 46, 100}}, 200, 150, 120},
    {"Reverb",
     LX62_REVERB_ROOM_BUNDLE,
     {"set 65 0 1"},
     {{"Reverb Time", 66, 40}, {"Diffusion", 67, 3}},
     30,
     50,
     20},
    {"Amp", LX62_AMP_LEAD_BUNDLE, {}, {{"GAIN", 140, 30}, {"MASTER", 146, 80}}, 60, 90, 45},
};

class LinkedEffectsOnDeviceTest
    : public lx62::vst3host::testing::LinkedPluginTest<::testing::TestWithParam<LinkCase>>
{
protected:
    void SetUp() override
    {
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

    // Links the plug-in at element 0 as the host program does.
    void linkToDevice()
    {
        deviceLink = std::make_unique<DeviceLink>();
        bool connected = false;
        std::string error;
        ASSERT_TRUE(deviceLink->link(plugin->getComponent(), 0, connected, error)) << error;
        EXPECT_TRUE(connected);
        plugin->setIdleTask([this] { deviceLink->follow(); });
    }

    // The parameter id of `title`.
    std::optional<ParamID> idOf(const char* title) const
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
        return std::nullopt;
    }

    // The plain value the plug-in shows for the parameter.
    int32_t shown(ParamID id) const
    {
        IEditController* controller = plugin->getController();
        return static_cast<int32_t>(
            std::lround(controller->normalizedParamToPlain(id, controller->getParamNormalized(id))));
    }

    // The host's loop (its user-interface timer) until `done`, within the patience.
    bool idleUntil(const std::function<bool()>& done)
    {
        const auto end = std::chrono::steady_clock::now() + kPatience;
        while (!done()) {
            if (std::chrono::steady_clock::now() >= end) {
                return false;
            }
            plugin->idle();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    std::unique_ptr<DeviceLink> deviceLink;
};

TEST_P(LinkedEffectsOnDeviceTest, LinkingShowsTheDevicesValues)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    for (const DeviceValue& v : GetParam().atLink) {
        const std::optional<ParamID> id = idOf(v.title);
        ASSERT_TRUE(id) << v.title;
        EXPECT_EQ(v.value, shown(*id)) << v.title;
    }
}

TEST_P(LinkedEffectsOnDeviceTest, AfterUnplugAndPlugTheLinkWorksBothWays)
{
    ASSERT_NO_FATAL_FAILURE(linkToDevice());
    const DeviceValue& first = GetParam().atLink.front();
    const std::optional<ParamID> id = idOf(first.title);
    ASSERT_TRUE(id) << first.title;
    const std::string at = std::to_string(first.deviceId) + " 0 ";

    device.mustControl("unplug");
    device.mustControl("set " + at + std::to_string(GetParam().whileAway));
    device.mustControl("plug");
    EXPECT_TRUE(idleUntil([&] { return shown(*id) == GetParam().whileAway; }))
        << "back, the plug-in shows what the device holds: " << shown(*id);

    // The panel reaches the plug-in, and comes to the host as an edit.
    const size_t calls = plugin->getHandler().log().size();
    device.mustControl("set " + at + std::to_string(GetParam().onPanel));
    EXPECT_TRUE(idleUntil([&] { return shown(*id) == GetParam().onPanel; })) << shown(*id);
    const std::vector<std::string>& log = plugin->getHandler().log();
    const std::string perform = "performEdit " + std::to_string(*id) + " ";
    EXPECT_TRUE(std::any_of(log.begin() + static_cast<std::ptrdiff_t>(std::min(calls, log.size())), log.end(),
                            [&](const std::string& call) { return call.rfind(perform, 0) == 0; }));

    // The host's edit reaches the device.
    IEditController* controller = plugin->getController();
    ASSERT_EQ(kResultOk, controller->setParamNormalized(
                             *id, controller->plainParamToNormalized(*id, GetParam().byHost)));
    EXPECT_TRUE(device.waitForValue(first.deviceId, 0, GetParam().byHost)) << device.value(first.deviceId, 0);
}

INSTANTIATE_TEST_SUITE_P(Effects, LinkedEffectsOnDeviceTest, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<LinkCase>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
