// The four amp modules in the stand-in VST3 host, linked to a real lx62-device through
// Parmlink_LX62 and the USB bulk component (registered in the test's registry) and the host's
// class manager: their classes, parameters and defaults from the device, state saved and
// restored to the device (BYPASS included), device texts, host edits reaching the device and
// panel changes reaching the host as edits.
#include "interfaces/IControllerTimer.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ServerRegistration.h"
#include "platform/text/Text.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/Vst3Module.h"
#include "standins/vst3host/ZelvaneExtension.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "testsupport/StateChunkBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;
using lx62::com::ComPtr;
using lx62::testsupport::normalizedStateChunk;
using lx62::testsupport::normalizedStateValue;
using lx62::vst3host::testing::LinkedPluginTest;

constexpr auto kWait = std::chrono::seconds(10);

struct Parameter
{
    const char* name;
    uint16_t deviceId;
    int32_t maximum; // of the device value
    int32_t deviceDefault;
};

struct ModuleCase
{
    const char* bundle;
    const char* name;
    const char* processorClass;
    const char* controllerClass;
    int32_t effectNumber;
    std::vector<Parameter> parameters; // by parameter index
    std::vector<int32_t> hostOrder;    // the indices as the controller lists them: the id map's order
};

void PrintTo(const ModuleCase& c, std::ostream* os)
{
    *os << c.name;
}

const ModuleCase kModules[] = {
    {LX62_VINTORA_LEAD_BUNDLE,
     "Vintora - LEAD",
     "AA67692794E74EA5A6DDDE0F88E30C22",
     "BBEBB18231E540108D40ABB587BB60F3",
     7,
     {{"TYPE", 139, 1, 0},
      {"GAIN", 140, 100, 100},
      {"MASTER", 146, 100, 49},
      {"TREBLE", 144, 100, 30},
      {"MIDDLE", 143, 100, 80},
      {"BASS", 142, 100, 66},
      {"PRESENCE", 145, 100, 29},
      {"OUTPUT", 147, 127, 42},
      {"BYPASS", 101, 1, 0}},
     {0, 1, 3, 4, 5, 6, 2, 7, 8}},
    {LX62_VINTORA_CRUNCH_BUNDLE,
     "Vintora - CRUNCH",
     "AABCB98C315B4E398214B4116918765A",
     "BBAA53A7FFCF465DA012EB226BE971BF",
     6,
     {{"TYPE", 121, 1, 1},
      {"GAIN", 122, 100, 46},
      {"TREBLE", 126, 100, 53},
      {"MIDDLE", 125, 100, 70},
      {"BASS", 124, 100, 47},
      {"PRESENCE", 127, 100, 28},
      {"OUTPUT", 129, 127, 47},
      {"BYPASS", 101, 1, 0}},
     {0, 1, 2, 3, 4, 5, 6, 7}},
    {LX62_VINTORA_CLEAN_BUNDLE,
     "Vintora - CLEAN",
     "AA0F2796AB9A48AE9EED903E0FFA8E6E",
     "BB896EA841754512A7F4F79421194D37",
     5,
     {{"VOLUME", 104, 100, 19},
      {"DISTORTION", 105, 100, 0},
      {"TREBLE", 108, 100, 40},
      {"MIDDLE", 107, 100, 50},
      {"BASS", 106, 100, 61},
      {"PRESENCE", 109, 100, 30},
      {"OUTPUT", 111, 127, 64},
      {"BLEND", 103, 100, 50},
      {"CHORUS", 116, 2, 1},
      {"SPEED", 117, 100, 50},
      {"DEPTH", 118, 100, 50},
      {"BYPASS", 101, 1, 0}},
     {7, 0, 2, 3, 4, 5, 1, 6, 8, 9, 10, 11}},
    {LX62_VINTORA_DRIVE_BUNDLE,
     "Vintora - DRIVE",
     "CAAD88EFC71D4BCAB6CFAF4DF7B44833",
     "BB7B4B94F0A74D97B7AC7747BABB74EA",
     8,
     {{"AMP TYPE", 157, 5, 3},
      {"GAIN", 158, 100, 75},
      {"MASTER", 164, 100, 40},
      {"TREBLE", 162, 100, 80},
      {"MIDDLE", 161, 100, 50},
      {"BASS", 160, 100, 40},
      {"PRESENCE", 163, 100, 90},
      {"OUTPUT", 165, 127, 43},
      {"BYPASS", 101, 1, 0}},
     {0, 1, 3, 4, 5, 6, 2, 7, 8}},
};

// The normalized value of a device value as the storage keeps it: over the device range from 0,
// for lists (by item) and knobs alike.
double normalized(const Parameter& p, int32_t value)
{
    return static_cast<double>(static_cast<float>(value) / static_cast<float>(p.maximum));
}

std::string fuidText(const TUID id)
{
    char8 text[FUID::kTextSize];
    FUID(id).toString(text);
    return text;
}

std::string text128(const String128& text)
{
    size_t length = 0;
    while (length < 128 && text[length] != 0) {
        ++length;
    }
    return lx62::text::utf16ToUtf8(std::u16string_view(text, length));
}

class VintoraModulesTest : public LinkedPluginTest<::testing::TestWithParam<ModuleCase>>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("vintora", GetParam().bundle));
        ASSERT_NO_FATAL_FAILURE(createPlugin());
    }

    // A device memory of the test's own on the emulator, attached as the host extension would.
    void attachMemory()
    {
        ASSERT_NO_FATAL_FAILURE(createMemory());
        ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
    }

    std::string valueText(int32_t index, double normalizedValue)
    {
        String128 text{};
        EXPECT_EQ(kResultOk, plugin->getController()->getParamStringByValue(static_cast<ParamID>(index),
                                                                            normalizedValue, text));
        return text128(text);
    }
};

TEST_P(VintoraModulesTest, OffersItsClassesAndLinksToTheDevice)
{
    const ModuleCase& c = GetParam();
    const auto& classes = module->getClasses();
    ASSERT_EQ(classes.size(), 2u);
    EXPECT_EQ(fuidText(classes[0].info.cid), c.processorClass);
    EXPECT_STREQ(classes[0].info.name, c.name);
    EXPECT_EQ(fuidText(classes[1].info.cid), c.controllerClass);
    EXPECT_EQ(std::string(classes[1].info.name), std::string(c.name) + " Controller");
    EXPECT_STREQ(classes[0].info2.subCategories, "Fx|Distortion");
    EXPECT_STREQ(classes[0].info2.version, "1.0.0.0");
    // The processor names the model's controller class.
    TUID controller{};
    ASSERT_EQ(kResultOk, plugin->getComponent()->getControllerClassId(controller));
    EXPECT_EQ(fuidText(controller), c.controllerClass);

    EXPECT_EQ(c.effectNumber, link->getEffectNumber());
}

TEST_P(VintoraModulesTest, ParametersAndDefaultsComeFromTheDevice)
{
    const ModuleCase& c = GetParam();
    IEditController* controller = plugin->getController();
    // The parameters, then the four meters.
    ASSERT_EQ(controller->getParameterCount(), static_cast<int32>(c.parameters.size()) + 4);
    std::vector<uint8_t> chunk;
    std::string error;
    ASSERT_TRUE(plugin->saveState(chunk, error)) << error;
    ASSERT_EQ(chunk.size(), 4u + 4u * c.parameters.size());
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const Parameter& p = c.parameters[i];
        // The factory program holds the device's defaults, which the linked storage reads back.
        EXPECT_FLOAT_EQ(normalizedStateValue(chunk, i), static_cast<float>(normalized(p, p.deviceDefault)))
            << p.name;
        EXPECT_EQ(p.deviceDefault, device.value(p.deviceId)) << p.name;
    }
    // The controller lists them in the order of the device-id map, each under its index.
    for (size_t position = 0; position < c.hostOrder.size(); ++position) {
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, controller->getParameterInfo(static_cast<int32>(position), info));
        ASSERT_EQ(static_cast<int32_t>(info.id), c.hostOrder[position]) << position;
        const Parameter& p = c.parameters[info.id];
        EXPECT_EQ(text128(info.title), p.name);
        EXPECT_NEAR(info.defaultNormalizedValue, normalized(p, p.deviceDefault), 1e-6) << p.name;
    }
    const std::string meterNames[4] = {"Input L", "Input R", "Output L", "Output R"};
    for (int32 m = 0; m < 4; ++m) {
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, controller->getParameterInfo(static_cast<int32>(c.parameters.size()) + m, info));
        EXPECT_EQ(text128(info.title), meterNames[m]);
        EXPECT_EQ(info.id, 0x10000000u + static_cast<uint32>(m));
    }
}

TEST_P(VintoraModulesTest, LoadingAStateWritesEveryParameterToTheDevice)
{
    const ModuleCase& c = GetParam();
    // Only a linked plug-in reaches the device, as the host extension links it.
    attachMemory();
    // Each parameter gets a value of its own, BYPASS on.
    std::vector<float> values;
    std::vector<int32_t> expected;
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        const Parameter& p = c.parameters[i];
        const int32_t value = p.maximum <= 5 ? p.maximum : static_cast<int32_t>(10 + 7 * i);
        expected.push_back(value);
        values.push_back(static_cast<float>(normalized(p, value)));
    }
    std::string error;
    ASSERT_TRUE(plugin->loadState(normalizedStateChunk(values), error)) << error;
    for (size_t i = 0; i < c.parameters.size(); ++i) {
        EXPECT_TRUE(device.waitForValue(c.parameters[i].deviceId, 0, expected[i]))
            << c.parameters[i].name << ": device holds " << device.value(c.parameters[i].deviceId);
    }
    // Saved again, the state holds what was loaded.
    std::vector<uint8_t> chunk;
    ASSERT_TRUE(plugin->saveState(chunk, error)) << error;
    for (size_t i = 0; i < values.size(); ++i) {
        EXPECT_FLOAT_EQ(normalizedStateValue(chunk, i), values[i]) << c.parameters[i].name;
    }
}

TEST_P(VintoraModulesTest, HostEditsReachTheDeviceAndTextsComeFromIt)
{
    const ModuleCase& c = GetParam();
    // Only a linked plug-in reaches the device, as the host extension links it.
    attachMemory();
    IEditController* controller = plugin->getController();
    // OUTPUT to 64 of 127: the device stores it and names it.
    const auto output = static_cast<int32_t>(
        std::find_if(c.parameters.begin(), c.parameters.end(),
                     [](const Parameter& p) { return std::string(p.name) == "OUTPUT"; }) -
        c.parameters.begin());
    ASSERT_EQ(kResultOk, controller->setParamNormalized(static_cast<ParamID>(output), 64.0 / 127.0));
    EXPECT_TRUE(device.waitForValue(c.parameters[static_cast<size_t>(output)].deviceId, 0, 64));
    EXPECT_EQ(valueText(output, 64.0 / 127.0), "-11.9dB");
    // The texts are the device's own: its full OUTPUT reads "0.0dB", where the plug-in alone
    // writes "  0.0dB".
    EXPECT_EQ(valueText(output, 1.0), "0.0dB");
    EXPECT_EQ(valueText(1, 0.5), "5.0");
    // BYPASS is a device parameter of the amps.
    const int32_t bypass = static_cast<int32_t>(c.parameters.size()) - 1;
    ASSERT_EQ(kResultOk, controller->setParamNormalized(static_cast<ParamID>(bypass), 1.0));
    EXPECT_TRUE(device.waitForValue(101, 0, 1));
}

TEST_P(VintoraModulesTest, APanelChangeReachesTheHostAsAnEdit)
{
    const ModuleCase& c = GetParam();
    attachMemory();
    // The second parameter (a knob in every model) moves on the device's panel.
    const Parameter& p = c.parameters[1];
    device.mustControl("set " + std::to_string(p.deviceId) + " 0 37");
    IPtr<IControllerTimer> timer = queryInterfaceAs<IControllerTimer>(plugin->getController());
    ASSERT_TRUE(timer);
    char perform[64];
    std::snprintf(perform, sizeof perform, "performEdit 1 %f", 0.37);
    const std::vector<std::string> expected = {"beginEdit 1", perform, "endEdit 1"};
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    std::vector<std::string> edits;
    while (std::chrono::steady_clock::now() < deadline) {
        timer->onTimer();
        edits.clear();
        for (const std::string& call : plugin->getHandler().log()) {
            if (call.find("Edit ") != std::string::npos) {
                edits.push_back(call);
            }
        }
        if (edits.size() >= expected.size()) {
            break;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_EQ(expected, edits);
    EXPECT_NEAR(0.37, plugin->getController()->getParamNormalized(1), 1e-6);
}

std::string caseName(const ::testing::TestParamInfo<ModuleCase>& info)
{
    std::string name = info.param.name;
    return name.substr(name.find("- ") + 2);
}

INSTANTIATE_TEST_SUITE_P(Vintora, VintoraModulesTest, ::testing::ValuesIn(kModules), caseName);

} // namespace
