// The three reverb modules in the stand-in host against a real lx62-device on a temporary socket,
// with Parmlink_LX62 and the USB bulk component registered in the test's registry.
#include "interfaces/IControllerTimer.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ComObject.h"
#include "platform/com/ServerRegistration.h"
#include "platform/com/TaskMemory.h"
#include "plugins/reverb/plugin/ReverbPlugin.h"
#include "plugins/reverb/plugin/ZKvpPluginFactory.h"
#include "plugins/reverb/plugin/ZSReverbStorage.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ZelvaneExtension.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "testsupport/FakeParmlink.h"
#include "testsupport/StateChunkBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <regex>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;
using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;
using lx62::testsupport::normalizedStateChunk;
using lx62::testsupport::normalizedStateValue;
using lx62::vst3host::testing::LinkedPluginTest;

constexpr auto kWait = std::chrono::seconds(10);

struct Module
{
    const char* bundle;
    const reverb::ReverbBuild* build;
};

template <typename Char> std::string narrow(const Char* text)
{
    std::string out;
    for (; *text != 0; ++text) {
        out.push_back(static_cast<char>(*text));
    }
    return out;
}

class ReverbModuleTest : public LinkedPluginTest<::testing::TestWithParam<Module>>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("reverb", GetParam().bundle));
        ASSERT_NO_FATAL_FAILURE(createPlugin());
        ASSERT_NO_FATAL_FAILURE(createMemory());
        // The plug-in's own device memory stays off the device: the test links it as the host
        // extension links the reverb of the device's type.
        ASSERT_EQ(S_OK, memory->setValue(reverb::kFxRevType, 0, GetParam().build->type, 0, 0, true));
        // The device sets the type's own reverb values when it takes the type: a panel change made
        // before that is overwritten there, and the server follows the device.
        ASSERT_TRUE(device.waitForValue(reverb::kFxRevType, 0, GetParam().build->type));
        ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
        ASSERT_EQ(0, link->setDeviceFlag(true));
    }

    std::string text(int32 index, double normalized)
    {
        String128 buffer{};
        EXPECT_EQ(kResultOk, plugin->getController()->getParamStringByValue(index, normalized, buffer));
        return narrow(buffer);
    }

    // The device's own display text of a value.
    std::string deviceText(uint16_t param, int32_t value)
    {
        lx62::com::TaskMemory<OLECHAR> buffer;
        EXPECT_EQ(S_OK, memory->valueToText(param, 0, value, buffer.put()));
        return buffer.get() != nullptr ? narrow(buffer.get()) : std::string();
    }
};

TEST_P(ReverbModuleTest, IdentityParametersAndTextsOnTheDevice)
{
    const reverb::ReverbBuild& build = *GetParam().build;
    char id[64] = {};
    plugin->getProcessorClass().toString(id);
    EXPECT_STREQ(build.processorClassId, id);
    plugin->getControllerClass().toString(id);
    EXPECT_STREQ(build.controllerClassId, id);
    EXPECT_EQ(build.effectNumber, link->getEffectNumber());
    // Linked, the device runs the module's type.
    EXPECT_TRUE(device.waitForValue(reverb::kFxRevType, 0, build.type));

    IEditController* controller = plugin->getController();
    ASSERT_GE(controller->getParameterCount(), reverb::kParameterCount);
    const char* const names[] = {"Reverb Time", "Initial Delay", "Decay", "Room Size",
                                 "Diffusion",   "HPF",           "LPF",   "High Ratio",
                                 "Low Ratio",   "Low Freq",      "Mix",   "Bypass"};
    // Listed in the device map's order; each carries its own index as id.
    std::vector<std::string> titles(reverb::kParameterCount);
    for (int32 i = 0; i < reverb::kParameterCount; ++i) {
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, controller->getParameterInfo(i, info));
        ASSERT_LT(info.id, static_cast<ParamID>(reverb::kParameterCount));
        titles[info.id] = narrow(info.title);
    }
    EXPECT_EQ(std::vector<std::string>(std::begin(names), std::end(names)), titles);

    // Linked, a text is the device's text with the unit: Reverb Time step 23, Mix 127, Decay 27.
    // The device's reverb time text depends on its type and room size, which this memory may not
    // have heard yet: a number with the unit once.
    EXPECT_TRUE(std::regex_match(text(reverb::kReverbTime, 23.0 / 69.0), std::regex("[0-9]+\\.[0-9]+s")))
        << text(reverb::kReverbTime, 23.0 / 69.0);
    EXPECT_EQ(deviceText(68, 127) + "ms", text(reverb::kInitialDelay, 1.0));
    EXPECT_EQ(deviceText(76, 32) + "Hz", text(reverb::kLowFreq, 31.0 / 58.0));
    EXPECT_EQ(deviceText(75, 127) + "%", text(reverb::kMix, 1.0));
    EXPECT_EQ(deviceText(74, 27), text(reverb::kDecay, 27.0 / 63.0));
}

TEST_P(ReverbModuleTest, StateRoundTripWritesTheDeviceValues)
{
    // Reverb Time 10, Initial Delay 127, Decay 63, LPF 34, Mix 1, the rest at 0 or their minimum.
    std::vector<float> values(reverb::kParameterCount, 0.0f);
    values[reverb::kReverbTime] = 10.0f / 69.0f;
    values[reverb::kInitialDelay] = 1.0f;
    values[reverb::kDecay] = 1.0f;
    values[reverb::kHighRatio] = 1.0f;
    std::string error;
    ASSERT_TRUE(plugin->loadState(normalizedStateChunk(values), error)) << error;
    // The writes go in the map's order, each in its own message: wait for every one.
    EXPECT_TRUE(device.waitForValue(66, 0, 10));
    EXPECT_TRUE(device.waitForValue(68, 0, 127));
    EXPECT_TRUE(device.waitForValue(74, 0, 63));
    EXPECT_TRUE(device.waitForValue(72, 0, 10));
    EXPECT_TRUE(device.waitForValue(70, 0, 34));
    EXPECT_TRUE(device.waitForValue(75, 0, 1));

    // The saved state: the framework's header and twelve values, no chunk of the reverb's own.
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(plugin->saveState(chunk, error)) << error;
    ASSERT_EQ(4u + 4u * reverb::kParameterCount, chunk.size());
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_NEAR(values[i], normalizedStateValue(chunk, i), 1e-6) << i;
    }
}

TEST_P(ReverbModuleTest, ADeviceChangeMovesTheParameter)
{
    device.mustControl("set 66 0 40");
    IPtr<IControllerTimer> timer = queryInterfaceAs<IControllerTimer>(plugin->getController());
    ASSERT_TRUE(timer);
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    double value = -1.0;
    while (std::chrono::steady_clock::now() < deadline) {
        timer->onTimer();
        value = plugin->getController()->getParamNormalized(reverb::kReverbTime);
        if (std::abs(value - 40.0 / 69.0) < 1e-6) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_NEAR(40.0 / 69.0, value, 1e-6);
}

// The copy between two device places, from the device memory on the emulator: the type first, then
// 64 and 66..76; a place the memory cannot read writes nothing.
TEST_P(ReverbModuleTest, DeviceValuesCopyTypeFirstAndSkipFailedReads)
{
    const reverb::ReverbBuild& build = *GetParam().build;
    ZSReverbStorage storage(build);
    ComPtr<FakeParmlink> target = lx62::com::make<FakeParmlink>();
    storage.copyDeviceValues(memory.get(), 0, target.get(), 3, 0);
    std::vector<uint16_t> order;
    for (const FakeParmlink::Write& write : target->writes()) {
        EXPECT_EQ(3, write.element);
        int32_t expected = -1;
        ASSERT_EQ(S_OK, memory->getValue(write.param, 0, &expected, 0));
        EXPECT_EQ(expected, write.value) << write.param;
        order.push_back(write.param);
    }
    const std::vector<uint16_t> expectedOrder = {65, 64, 66, 67, 68, 69, 70, 71, 72, 73, 74, 75, 76};
    EXPECT_EQ(expectedOrder, order);

    int32_t unread = 0;
    ASSERT_NE(S_OK, memory->getValue(66, 9999, &unread, 0));
    target->clearLog();
    storage.copyDeviceValues(memory.get(), 9999, target.get(), 3, 0);
    EXPECT_TRUE(target->writes().empty());
    // The same provider on both sides, or none, copies nothing.
    storage.copyDeviceValues(target.get(), 0, target.get(), 3, 0);
    storage.copyDeviceValues(nullptr, 0, target.get(), 3, 0);
    EXPECT_TRUE(target->writes().empty());
}

INSTANTIATE_TEST_SUITE_P(Builds, ReverbModuleTest,
                         ::testing::Values(Module{LX62_REVERB_ROOM_BUNDLE, &reverb::kRoomBuild},
                                           Module{LX62_REVERB_PLATE_BUNDLE, &reverb::kPlateBuild},
                                           Module{LX62_REVERB_HALL_BUNDLE, &reverb::kHallBuild}),
                         [](const ::testing::TestParamInfo<Module>& info) {
                             return std::string(info.param.build->name + 8);
                         });

} // namespace

// Every program supplies the framework's factory accessor; the modules are loaded, so this one
// only completes the link of the in-process objects.
ZKvpFactory* createKvpPluginFactory()
{
    return new ZKvpPluginFactory(reverb::kRoomBuild);
}
