// The channel-strip modules in the stand-in host against the emulator: parameters and texts, a
// restored state reaching the device (morph position, values, morph data), and a panel change
// coming back to the host as an edit.
#include "interfaces/IControllerTimer.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ComObject.h"
#include "platform/com/ServerRegistration.h"
#include "plugins/channelstrip/chunks/ChStripChunkFile.h"
#include "plugins/channelstrip/dsp/ChannelStripParameters.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ZelvaneServiceStandIn.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <tuple>
#include <vector>

namespace {

using namespace Korvat;
using namespace Korvat::Vst;
using namespace lx62::vst3host;
using namespace lx62::chstrip;
using lx62::com::ComPtr;
using lx62::device::testing::DeviceProcess;

constexpr auto kWait = std::chrono::seconds(10);

// Waits until the device memory reports a value. The server notifies with its lock held, so the
// waiter never calls the memory while holding its own lock.
class ValueWaiter : public lx62::com::ComObject<IMemObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value, LPCOLESTR) override
    {
        std::lock_guard<std::mutex> guard(lock);
        seen.emplace_back(param, element, value);
        changed.notify_all();
        return S_OK;
    }
    bool waitFor(ILXParmlink* memory, uint16_t param, uint16_t element, int32_t wanted)
    {
        int32_t value = -1;
        if (memory->getValue(param, element, &value, 0) == S_OK && value == wanted) {
            return true;
        }
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kWait, [&] {
            return std::find(seen.begin(), seen.end(), std::make_tuple(param, element, wanted)) != seen.end();
        });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    std::vector<std::tuple<uint16_t, uint16_t, int32_t>> seen;
};

// The framework's state: "0000", the 22 normalized values big-endian, then the strip's CHST chunk.
std::vector<uint8_t> stateChunk(const float values[kChStripValueCount], const char* name,
                                const int16_t* table)
{
    std::vector<uint8_t> bytes{'0', '0', '0', '0'};
    for (int i = 0; i < kChStripValueCount; ++i) {
        uint32_t bits = 0;
        std::memcpy(&bits, &values[i], sizeof bits);
        for (int shift = 24; shift >= 0; shift -= 8)
            bytes.push_back(static_cast<uint8_t>(bits >> shift));
    }
    std::vector<uint8_t> chunk(kChunkFileSize);
    char fullName[kMorphNameSize] = {};
    std::strncpy(fullName, name, kMorphNameSize - 1);
    ZMemoryStream stream(chunk.data(), kChunkFileSize);
    EXPECT_TRUE(writeChunkFile(byteOrderProbe(), stream, values, fullName, table));
    bytes.insert(bytes.end(), chunk.begin(), chunk.end());
    return bytes;
}

float normalized(int index, int step)
{
    const ChannelStripStepRange r = kChannelStripStepRanges[index];
    return float(step - r.minimum) / float(r.maximum - r.minimum);
}

class ChStripHostTest : public ::testing::TestWithParam<const char*>
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_PARMLINK_MODULE));
        ASSERT_EQ(S_OK, lx62::com::registerServer(LX62_USBBULK_MODULE));
    }

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        const std::string socket = lx62::device::testing::testSocketPath("chstrip");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket)) << "lx62-device did not start";
        std::string error;
        module = Vst3Module::load(GetParam(), error);
        ASSERT_TRUE(module) << error;
        host = owned(new HostApplication);
        service = offerZelvaneService(*host);
        plugin = PluginInstance::create(module, error, nullptr, host);
        ASSERT_TRUE(plugin) << error;
        link = queryInterfaceAs<IZelvanePlugin>(plugin->getComponent());
        ASSERT_TRUE(link);
    }

    void TearDown() override
    {
        link.reset();
        plugin.reset();
        if (memory)
            memory->disconnect();
        memory.reset();
        module.reset();
        CoUninitialize();
        device.stop();
    }

    void createMemory()
    {
        ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                         memory.putVoid()));
        ASSERT_EQ(S_OK, memory->initialize());
        ASSERT_EQ(S_OK, memory->connect());
    }

    int32_t deviceValue(uint16_t param, uint16_t element)
    {
        return std::atoi(
            device.mustControl("get " + std::to_string(param) + " " + std::to_string(element)).c_str());
    }

    bool isStereo() const { return std::string(GetParam()).find("ChStrip_s") != std::string::npos; }

    DeviceProcess device;
    std::shared_ptr<Vst3Module> module;
    IPtr<HostApplication> host;
    IPtr<ZelvaneServiceStandIn> service;
    std::unique_ptr<PluginInstance> plugin;
    IPtr<IZelvanePlugin> link;
    ComPtr<ILXParmlink> memory;
};

std::string toUtf8(const char16_t* text)
{
    std::string out;
    for (; *text; ++text)
        out.push_back(char(*text));
    return out;
}

TEST_P(ChStripHostTest, ParametersAndTexts)
{
    EXPECT_EQ(isStereo() ? 1 : 0, link->getEffectNumber());
    IEditController* controller = plugin->getController();
    ASSERT_GE(controller->getParameterCount(), kCsParameterCount);
    // The controller lists the parameters in the order of the device map; each keeps its index as id.
    std::vector<std::string> titles(kCsParameterCount);
    for (int32 i = 0; i < controller->getParameterCount(); ++i) {
        ParameterInfo info{};
        ASSERT_EQ(kResultOk, controller->getParameterInfo(i, info));
        if (info.id < ParamID(kCsParameterCount))
            titles[info.id] = toUtf8(info.title);
        if (info.id == ParamID(kCsBypass)) {
            EXPECT_NE(0, info.flags & ParameterInfo::kIsBypass);
        }
    }
    const std::vector<std::string> expected = {"Drive",
                                               "Attack",
                                               "Release",
                                               "Ratio",
                                               "Knee",
                                               "",
                                               "",
                                               "Side Chain F",
                                               "Side Chain G",
                                               "Side Chain Q",
                                               "High F",
                                               "High G",
                                               "Mid F",
                                               "Mid G",
                                               "Mid Q",
                                               "Low F",
                                               "Low G",
                                               "Total Gain",
                                               "Equalizer Bypass",
                                               "Compressor Bypass",
                                               "Morph",
                                               "Bypass"};
    EXPECT_EQ(expected, titles);
    String128 text{};
    ASSERT_EQ(kResultOk, controller->getParamStringByValue(kCsKnee, 1.0, text));
    EXPECT_EQ("Hard", toUtf8(text));
}

TEST_P(ChStripHostTest, StateRoundTripWritesTheDeviceAndItsMorphData)
{
    createMemory();
    const uint16_t unit = 1;
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), unit, 0));

    // Morph at row 1 (step 15) with the parameters of that row; Drive 150, both bypasses off.
    float values[kChStripValueCount];
    values[kCsDrive] = normalized(kCsDrive, 150);
    for (int k = 0; k < kMorphColumns; ++k)
        values[k + 1] = normalized(k + 1, kBasicMorphTable[kMorphColumns + k]);
    values[kCsEqualizerBypass] = 0.0f;
    values[kCsCompressorBypass] = 0.0f;
    values[kCsMorph] = normalized(kCsMorph, 15);
    values[kCsBypass] = 0.0f;
    int16_t table[kMorphTableSize];
    std::memcpy(table, kBasicMorphTable, sizeof table);
    table[0] = 200; // row 0 Attack: the morph data on the device must be this table
    std::string error;
    ASSERT_TRUE(plugin->loadState(stateChunk(values, "Test Morph", table), error)) << error;

    int32_t value = -1;
    ASSERT_EQ(S_OK, memory->getValue(54, unit, &value, 0));
    EXPECT_EQ(15, value);
    ASSERT_EQ(S_OK, memory->getValue(44, unit, &value, 0));
    EXPECT_EQ(150, value);
    ASSERT_EQ(S_OK, memory->getValue(45, unit, &value, 0));
    EXPECT_EQ(kBasicMorphTable[kMorphColumns], value);
    ASSERT_EQ(S_OK, memory->getValue(83, uint16_t(unit * 9), &value, 0));
    EXPECT_EQ(200, value);
    std::string name;
    for (uint16_t i = 0; i < 16; ++i) {
        ASSERT_EQ(S_OK, memory->getValue(82, unit, &value, i));
        if ((value & 0xFF) == 0)
            break;
        name.push_back(char(value & 0xFF));
    }
    EXPECT_EQ("Test Morph", name);

    // Saved again, the chunk carries what was restored.
    std::vector<uint8_t> saved;
    ASSERT_TRUE(plugin->saveState(saved, error)) << error;
    ASSERT_EQ(4u + 88u + kChunkFileSize, saved.size());
    ZMemoryStream stream(saved.data() + 92, kChunkFileSize, kChunkFileSize);
    ChStripReadError readError;
    ChStripChunkContent content;
    ASSERT_TRUE(readChunkFile(byteOrderProbe(), stream, readError, content)) << readError.text;
    EXPECT_STREQ("Test Morph", content.name);
    EXPECT_EQ(200, content.table[0]);
    EXPECT_NEAR(values[kCsDrive], content.values[kCsDrive], 1e-6);
    EXPECT_NEAR(values[kCsMorph], content.values[kCsMorph], 1e-6);
}

TEST_P(ChStripHostTest, ABrokenStateChangesNothing)
{
    std::vector<uint8_t> before;
    std::string error;
    ASSERT_TRUE(plugin->saveState(before, error)) << error;
    std::vector<uint8_t> broken = before;
    broken[92 + 24] = 0xFF; // VLD size past the end
    EXPECT_FALSE(plugin->loadState(broken, error));
    std::vector<uint8_t> after;
    ASSERT_TRUE(plugin->saveState(after, error)) << error;
    EXPECT_EQ(before, after);
}

TEST_P(ChStripHostTest, APanelChangeReachesTheHostAsAnEdit)
{
    createMemory();
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
    device.mustControl("set 44 0 50"); // Drive
    IPtr<IControllerTimer> timer = queryInterfaceAs<IControllerTimer>(plugin->getController());
    ASSERT_TRUE(timer);
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    std::vector<std::string> edits;
    while (std::chrono::steady_clock::now() < deadline) {
        timer->onTimer();
        edits.clear();
        for (const std::string& call : plugin->getHandler().log())
            if (call.find("Edit 0") != std::string::npos)
                edits.push_back(call);
        if (edits.size() >= 3)
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    const std::vector<std::string> expected = {"beginEdit 0", "performEdit 0 0.250000", "endEdit 0"};
    EXPECT_EQ(expected, edits);
}

INSTANTIATE_TEST_SUITE_P(Builds, ChStripHostTest,
                         ::testing::Values(LX62_CHSTRIP_S_BUNDLE, LX62_CHSTRIP_M_BUNDLE));

} // namespace
