// The device link end to end: the stand-in host offers its class manager with the host extension's
// service getter (lx62_extension), loads the device-linked test bundle and runs it against a real
// lx62-device on a temporary socket, with Parmlink_LX62 and the USB bulk component registered in
// the test's registry. The plug-in's own device memory stays off the device; it reaches the device
// once it is linked as the host extension links the effects it shows.
#include "framework/core/tests/linkplugin/TestLinkStorage.h"
#include "framework/core/tests/testplugin/TestGainParameters.h"
#include "framework/core/vst/PointerMessage.h"
#include "interfaces/IControllerTimer.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "interfaces/IZelvanePlugin.h"
#include "platform/com/Com.h"
#include "platform/com/ComObject.h"
#include "platform/com/ServerRegistration.h"
#include "platform/kernel/tests/ChildProcess.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/HostApplication.h"
#include "standins/vst3host/PluginInstance.h"
#include "standins/vst3host/ProcessRunner.h"
#include "standins/vst3host/ZelvaneExtension.h"
#include "standins/vst3host/tests/LinkedPluginTest.h"
#include "standins/vst3host/tests/RunProgram.h"
#include "testsupport/StateChunkBytes.h"

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <thread>
#include <tuple>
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
constexpr int32 kBlock = 512;
constexpr double kRate = 44100.0;

// Counts the meter messages a device memory reports.
class MeterWaiter : public lx62::com::ComObject<IMeterObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(const int32_t*, uint32_t) override
    {
        std::lock_guard<std::mutex> guard(lock);
        ++messages;
        changed.notify_all();
        return S_OK;
    }
    bool waitFor(int count)
    {
        std::unique_lock<std::mutex> guard(lock);
        return changed.wait_for(guard, kWait, [&] { return messages >= count; });
    }

private:
    std::mutex lock;
    std::condition_variable changed;
    int messages = 0;
};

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

// A "0000" state chunk of normalized values followed by the effect's own chunk.
std::vector<uint8_t> stateChunk(const std::vector<float>& values)
{
    std::vector<uint8_t> bytes = normalizedStateChunk(values);
    bytes.insert(bytes.end(), std::begin(testgain::kEffectChunk), std::end(testgain::kEffectChunk));
    return bytes;
}

// Whether Parmlink_LX62 still has objects (its DllCanUnloadNow answers S_FALSE).
bool deviceMemoriesAlive()
{
    void* handle = ::dlopen(LX62_PARMLINK_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (handle == nullptr) {
        return false;
    }
    auto canUnloadNow = reinterpret_cast<HRESULT (*)()>(::dlsym(handle, "DllCanUnloadNow"));
    const bool alive = canUnloadNow != nullptr && canUnloadNow() != S_OK;
    ::dlclose(handle);
    return alive;
}

// Every device memory given back: the server's count drops to none (its threads end first).
bool deviceMemoriesGivenBack()
{
    for (int attempt = 0; attempt < 500; ++attempt) {
        if (!deviceMemoriesAlive()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

class DeviceLinkTest : public LinkedPluginTest<>
{
protected:
    void SetUp() override
    {
        ASSERT_NO_FATAL_FAILURE(startDeviceAndLoad("devicelink", LX62_TEST_LINK_BUNDLE));
    }
};

TEST_F(DeviceLinkTest, WithoutTheClassManagerInitialisationFails)
{
    host = owned(new HostApplication);
    std::string error;
    plugin = PluginInstance::create(module, error, nullptr, host);
    EXPECT_FALSE(plugin);
    EXPECT_NE(std::string::npos, error.find("initialize")) << error;
}

TEST_F(DeviceLinkTest, InitialisationLinksTheProcessorToADeviceMemoryOfItsOwn)
{
    createPlugin();
    // The extension's service made it a device memory of its own.
    EXPECT_TRUE(deviceMemoriesAlive());
    EXPECT_EQ(testlink::kEffectNumber, link->getEffectNumber());
    EXPECT_EQ(1, link->isSupported());
    EXPECT_EQ(0, link->setDeviceFlag(true));

    // Its values come from the device memory: the send level's default.
    std::vector<uint8_t> chunk;
    std::string error;
    ASSERT_TRUE(plugin->saveState(chunk, error)) << error;
    // The values, then the effect's own chunk.
    ASSERT_EQ(4u + 4u * testgain::kParameterCount + sizeof testgain::kEffectChunk, chunk.size());
    EXPECT_EQ(0, std::memcmp(chunk.data(), "0000", 4));
    EXPECT_FLOAT_EQ(103.0f / 127.0f, normalizedStateValue(chunk, testgain::kGain));

    destroyPlugin();
    EXPECT_TRUE(deviceMemoriesGivenBack());
}

TEST_F(DeviceLinkTest, AttachedStateIsSavedFromAndRestoredToTheDevice)
{
    createPlugin();
    createMemory();
    // A panel change on the device reaches the memory the host extension attaches.
    ComPtr<ValueWaiter> waiter = lx62::com::make<ValueWaiter>();
    ASSERT_EQ(S_OK, memory->addMemObserver(testlink::kGainDeviceId, 3, waiter.get()));
    device.mustControl("set 12 3 64");
    EXPECT_TRUE(waiter->waitFor(memory.get(), testlink::kGainDeviceId, 3, 64));

    // Attaching refreshes every mapped parameter from the new place: the saved state has it.
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 3, 0));
    std::vector<uint8_t> chunk;
    std::string error;
    ASSERT_TRUE(plugin->saveState(chunk, error)) << error;
    EXPECT_FLOAT_EQ(64.0f / 127.0f, normalizedStateValue(chunk, testgain::kGain));

    // Restoring writes the device values (bypass has no device parameter).
    device.mustControl("log clear");
    ASSERT_TRUE(plugin->loadState(stateChunk({1.0f, 1.0f, 1.0f}), error)) << error;
    EXPECT_TRUE(waiter->waitFor(memory.get(), testlink::kGainDeviceId, 3, 127));
    memory->removeMemObserver(testlink::kGainDeviceId, 3, waiter.get());
    // The device takes messages in order: once a later write of the test has arrived, so have
    // the plug-in's.
    ASSERT_EQ(S_OK, memory->setValue(testlink::kGainDeviceId, 4, 7, 0, 0, true));
    for (int attempt = 0; attempt < 1000 && device.value(testlink::kGainDeviceId, 4) != 7; ++attempt) {
        device.mustControl("status");
    }
    EXPECT_EQ(127, device.value(testlink::kGainDeviceId, 3));
    EXPECT_EQ(1, device.value(testlink::kPolarityDeviceId, 3));
    EXPECT_FALSE(device.log().empty());

    // Detached again, the plug-in is back on its own memory, whose send level is the default.
    ASSERT_EQ(0, link->attachDeviceMemory(nullptr, 0, 0));
    ASSERT_TRUE(plugin->saveState(chunk, error)) << error;
    EXPECT_FLOAT_EQ(103.0f / 127.0f, normalizedStateValue(chunk, testgain::kGain));
}

TEST_F(DeviceLinkTest, AHostEditReachesTheDeviceOnceLinked)
{
    createPlugin();
    createMemory();
    // On the device memory of its own the plug-in works off the device: once a later write of
    // the test has arrived, the edit would have too.
    ASSERT_EQ(kResultOk, plugin->getController()->setParamNormalized(testgain::kGain, 20.0 / 127.0));
    ASSERT_EQ(S_OK, memory->setValue(testlink::kGainDeviceId, 4, 7, 0, 0, true));
    for (int attempt = 0; attempt < 1000 && device.value(testlink::kGainDeviceId, 4) != 7; ++attempt) {
        device.mustControl("status");
    }
    ASSERT_EQ(7, device.value(testlink::kGainDeviceId, 4));
    EXPECT_EQ(103, device.value(testlink::kGainDeviceId, 0));

    // Linked as the host extension links it, the edit reaches the device.
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
    device.mustControl("log clear");
    // Gain is the send level 0..127 of channel 0 once linked.
    ASSERT_EQ(kResultOk, plugin->getController()->setParamNormalized(testgain::kGain, 40.0 / 127.0));
    for (int attempt = 0; attempt < 1000 && device.value(testlink::kGainDeviceId, 0) != 40; ++attempt) {
        device.mustControl("status");
    }
    EXPECT_EQ(40, device.value(testlink::kGainDeviceId, 0));
    EXPECT_FALSE(device.log().empty());
}

TEST_F(DeviceLinkTest, APanelChangeReachesTheControllerAsAnEdit)
{
    createPlugin();
    createMemory();
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 1, 0));
    ComPtr<ValueWaiter> waiter = lx62::com::make<ValueWaiter>();
    ASSERT_EQ(S_OK, memory->addMemObserver(testlink::kGainDeviceId, 1, waiter.get()));
    device.mustControl("set 12 1 50");
    EXPECT_TRUE(waiter->waitFor(memory.get(), testlink::kGainDeviceId, 1, 50));
    memory->removeMemObserver(testlink::kGainDeviceId, 1, waiter.get());

    // The host's user-interface timer, every 20 ms: the change becomes begin and perform at once,
    // the gesture ends once it has been idle for a while.
    IPtr<IControllerTimer> timer = queryInterfaceAs<IControllerTimer>(plugin->getController());
    ASSERT_TRUE(timer);
    const std::vector<std::string> expected = {"beginEdit 0", "performEdit 0 0.393701", "endEdit 0"};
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
    EXPECT_NEAR(50.0 / 127.0, plugin->getController()->getParamNormalized(testgain::kGain), 1e-6);
}

// The host program as a user runs it, in real time on the emulator, with the plug-in linked to the
// device as the host extension links it: it hears the device. The state it restores (gain 0.25,
// the device's 32) is the plug-in's own write and no user gesture; a change on the device's panel
// during the run comes to the host as one: begin, perform, and once idle for a while, end.
TEST_F(DeviceLinkTest, TheHostProgramsLinkedPlugInHearsThePanel)
{
    const std::filesystem::path folder = HostTest::workFolder("hostprogram");
    const std::string state = (folder / "quarter.state").string();
    {
        const std::vector<uint8_t> bytes = stateChunk({0.25f, 0.0f, 0.0f});
        std::ofstream file(state, std::ios::binary);
        file.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    }
    device.mustControl("set 12 0 10");

    lx62::kernel::testing::ChildProcess host;
    ASSERT_TRUE(host.start(LX62_VST3HOST_PROGRAM, {"process", LX62_TEST_LINK_BUNDLE, "--silence", "--seconds",
                                                   "4", "--realtime", "--link", "0", "--state-in", state}));
    std::vector<std::string> lines;
    bool processing = false;
    while (!processing) {
        std::optional<std::string> line = host.readLine(10000);
        ASSERT_TRUE(line) << "the host did not start processing";
        processing = line->rfind("buses:", 0) == 0;
        lines.push_back(*line);
    }
    EXPECT_NE(std::find(lines.begin(), lines.end(), "  link: element 0, device connected"), lines.end())
        << "the plug-in's link is not connected to the device";
    // The restored value has reached the device before the panel moves.
    for (int attempt = 0; attempt < 1000 && device.value(testlink::kGainDeviceId, 0) != 32; ++attempt) {
        device.mustControl("status");
    }
    EXPECT_EQ(32, device.value(testlink::kGainDeviceId, 0));
    device.mustControl("set 12 0 66");

    while (std::optional<std::string> line = host.readLine(15000)) {
        lines.push_back(*line);
    }
    EXPECT_EQ(std::optional<int>(0), host.waitForExit(5000));
    std::vector<std::string> edits;
    for (const std::string& line : lines) {
        if (line.find("Edit ") != std::string::npos) {
            edits.push_back(line.substr(line.find_first_not_of(' ')));
        }
    }
    const std::vector<std::string> expected = {"beginEdit 0", "performEdit 0 0.519685", "endEdit 0"};
    EXPECT_EQ(expected, edits);
}

TEST_F(DeviceLinkTest, MetersReachTheHostAsOutputParameterChanges)
{
    createPlugin();
    createMemory();
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 0, 0));
    std::string error;
    ASSERT_TRUE(plugin->startProcessing(kRate, kBlock, 2, error)) << error;

    ComPtr<IModelService> model;
    ASSERT_EQ(S_OK, memory.as(model));
    ComPtr<MeterWaiter> meters = lx62::com::make<MeterWaiter>();
    ASSERT_EQ(S_OK, model->addMeterObserver(meters.get()));
    ASSERT_EQ(S_OK, model->startMeters());
    EXPECT_TRUE(meters->waitFor(2)) << "no meters from the device";
    model->removeMeterObserver(meters.get());

    ProcessRunner runner(*plugin, ProcessRunner::Options{kBlock, kRate});
    ProcessRunner::Report report;
    const std::vector<std::vector<float>> input(2, std::vector<float>(kBlock, 0.25f));
    const auto output = runner.run(input, kBlock, {}, {}, report);
    EXPECT_EQ(0, report.failedBlocks);
    int meterChanges = 0;
    for (const auto& change : report.outputChanges) {
        if (change.id == 0x10000000u || change.id == 0x10000001u) {
            ++meterChanges;
            EXPECT_GE(change.value, 0.0);
            EXPECT_LE(change.value, 1.0);
            EXPECT_EQ(-static_cast<int32>(kRate / 20.0 + kBlock), change.sampleOffset);
        }
    }
    EXPECT_EQ(2, meterChanges);
}

TEST_F(DeviceLinkTest, ABusArrangementChangeKeepsTheLink)
{
    createPlugin();
    createMemory();
    ASSERT_EQ(S_OK, memory->setValue(testlink::kGainDeviceId, 5, 90, 0, 0, false));
    ASSERT_EQ(0, link->attachDeviceMemory(memory.get(), 5, 0));
    std::string error;
    ASSERT_TRUE(plugin->startProcessing(kRate, kBlock, 2, error)) << error;
    plugin->stopProcessing();
    // The test plug-in follows the host: mono rebuilds its storage.
    ASSERT_TRUE(plugin->startProcessing(kRate, kBlock, 1, error)) << error;
    EXPECT_EQ(1, plugin->getBusLayout().inputChannels);
    plugin->stopProcessing();

    // Still on the attached memory and element: restoring a state writes there.
    ASSERT_TRUE(plugin->loadState(stateChunk({0.0f, 0.0f, 0.0f}), error)) << error;
    int32_t value = -1;
    ASSERT_EQ(S_OK, memory->getValue(testlink::kGainDeviceId, 5, &value, 0));
    EXPECT_EQ(0, value);

    // Rebuilt or not, the plug-in gives back every device memory it was given.
    destroyPlugin();
    memory->disconnect();
    memory.reset();
    EXPECT_TRUE(deviceMemoriesGivenBack());
}

} // namespace
