// The 13 effect wrappers in the stand-in brand host with the real plug-in modules, linked to a
// device memory on the device emulator: what the device reports re-links them at the next idle
// call, and values pass both ways between the device and the hosted plug-ins.
#include "extension/DeviceMemory.h"
#include "extension/EffectRecords.h"
#include "extension/EffectWrappers.h"
#include "extension/EmbeddedObserver.h"
#include "extension/ValueRouter.h"
#include "interfaces/IControllerTimer.h"
#include "interfaces/IMemObserver.h"
#include "platform/com/Com.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ServerRegistration.h"
#include "standins/dawhost/DawHost.h"
#include "standins/device/tests/DeviceProcess.h"
#include "standins/vst3host/MemoryStream.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <string>
#include <thread>
#include <vector>

namespace {

using namespace Korvat;
using namespace lx62::extension;
using lx62::dawhost::DawHost;
using lx62::dawhost::DawHostOptions;
using lx62::device::testing::DeviceProcess;

constexpr auto kWait = std::chrono::seconds(10);

const char* const kBundles[] = {
    LX62_HALL_BUNDLE,  LX62_ROOM_BUNDLE,   LX62_PLATE_BUNDLE, LX62_STRIP_M_BUNDLE, LX62_STRIP_S_BUNDLE,
    LX62_CLEAN_BUNDLE, LX62_CRUNCH_BUNDLE, LX62_LEAD_BUNDLE,  LX62_DRIVE_BUNDLE,
};

bool waitUntil(const std::function<bool()>& condition)
{
    const auto deadline = std::chrono::steady_clock::now() + kWait;
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) {
            return true;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return condition();
}

// The service object's memory observer: records into the router on the server's thread.
class RouterObserver final : public EmbeddedObserver<IMemObserver>
{
public:
    explicit RouterObserver(ValueRouter& router) : router(router) {}
    HRESULT STDMETHODCALLTYPE notify(uint16_t param, uint16_t element, int32_t value, LPCOLESTR) override
    {
        return router.record(param, element, value) ? S_OK : S_FALSE;
    }

private:
    ValueRouter& router;
};

class Windows : public RouterTarget
{
public:
    bool isReverbWindowOpen() override { return reverbOpen; }
    void closeReverbWindow() override { ++reverbCloses; }
    bool isInsertWindowOpen(int pane) override { return pane == openInsertPane; }

    bool reverbOpen = false;
    int reverbCloses = 0;
    int openInsertPane = -1;
};

class WrappersOnTheDevice : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        const std::string socket = lx62::device::testing::testSocketPath("wrappers");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket)) << "lx62-device did not start";
        for (const char* module : {LX62_USBBULK_MODULE, LX62_PARMLINK_MODULE}) {
            ASSERT_EQ(S_OK, lx62::com::registerServer(module));
            registered.push_back(module);
        }
        // No ASIO driver selected: the extension serves the plug-ins but does not take the device
        // over (its take-over would load the default scene into the device at an idle call).
        DawHostOptions options;
        options.driver = "";
        host = std::make_unique<DawHost>(options);
        std::string error;
        // The extension's service gives the plug-ins their device link.
        ASSERT_TRUE(host->loadExtension(LX62_EXTENSION_MODULE, error)) << error;
        ASSERT_EQ(kResultOk, host->startExtension(error)) << error;
        for (const char* bundle : kBundles) {
            ASSERT_TRUE(host->loadPluginModule(bundle, error)) << error;
        }
        ASSERT_TRUE(createParmlink(memory.put()));
        ASSERT_EQ(S_OK, memory->connect());
        ASSERT_TRUE(waitUntil([&] { return memory->isConnected() == S_OK; }));
        for (uint16_t param : {kFxRevType, kGtrFxType, kFxRevTime}) {
            ASSERT_EQ(S_OK, memory->addMemObserver(param, 0, &observer));
        }
        for (uint16_t input = 0; input < 6; ++input) {
            for (uint16_t param :
                 {kChFxInsPrePatch, kChFxInsPostPatch, kChGtrFxInsPrePatch, kChGtrFxInsPostPatch}) {
                ASSERT_EQ(S_OK, memory->addMemObserver(param, input, &observer));
            }
        }
    }
    void TearDown() override
    {
        // The observers go before the wrappers, so no report can reach a wrapper on its way out.
        if (memory) {
            for (const auto& [param, element] : listed()) {
                memory->removeMemObserver(param, element, &observer);
            }
        }
        router.clear();
        wrappers.release();
        if (memory) {
            memory->disconnect();
        }
        memory.reset();
        host.reset();
        for (const char* module : registered) {
            lx62::com::unregisterServer(module);
        }
        CoUninitialize();
        device.stop();
    }
    std::vector<std::pair<uint16_t, uint16_t>> listed() const
    {
        std::vector<std::pair<uint16_t, uint16_t>> result = {
            {kFxRevType, 0}, {kGtrFxType, 0}, {kFxRevTime, 0}};
        for (uint16_t input = 0; input < 6; ++input) {
            for (uint16_t param :
                 {kChFxInsPrePatch, kChFxInsPostPatch, kChGtrFxInsPrePatch, kChGtrFxInsPostPatch}) {
                result.emplace_back(param, input);
            }
        }
        return result;
    }

    int32_t deviceValue(uint16_t param, uint16_t element)
    {
        return std::atoi(
            device.mustControl("get " + std::to_string(param) + " " + std::to_string(element)).c_str());
    }
    // The device reports a change; it is recorded, and applied only by the next idle call. Other
    // reports may come first (a linked plug-in writes its values back), so the test waits for this
    // one.
    void deviceSets(uint16_t param, uint16_t element, int32_t value)
    {
        device.mustControl("set " + std::to_string(param) + " " + std::to_string(element) + " " +
                           std::to_string(value));
        const DeviceChange wanted{param, element, value};
        ASSERT_TRUE(waitUntil([&] {
            for (const DeviceChange& change : router.take()) {
                recorded.push_back(change);
            }
            return std::find(recorded.begin(), recorded.end(), wanted) != recorded.end();
        })) << "no report of "
            << param;
    }
    // The idle call's share: everything recorded, in order.
    void idle()
    {
        for (const DeviceChange& change : router.take()) {
            recorded.push_back(change);
        }
        for (const DeviceChange& change : recorded) {
            router.route(change, memory.get(), wrappers, windows);
        }
        recorded.clear();
    }
    std::vector<int32_t> marks() const
    {
        std::vector<int32_t> result;
        for (int slot = 0; slot < kWrapperSlotCount; ++slot) {
            result.push_back(wrappers.at(slot) ? wrappers.at(slot)->mark() : -99);
        }
        return result;
    }

    DeviceProcess device;
    std::vector<const char*> registered;
    std::unique_ptr<DawHost> host;
    lx62::com::ComPtr<ILXParmlink> memory;
    ServiceFlags flags;
    ValueRouter router{flags};
    RouterObserver observer{router};
    EffectWrappers wrappers;
    Windows windows;
    std::vector<DeviceChange> recorded;
};

TEST_F(WrappersOnTheDevice, ThirteenWrappersAreBoundAndTheDevicesReverbIsLinked)
{
    const int32_t reverbType = deviceValue(kFxRevType, 0);
    ASSERT_EQ(kWrapperSlotCount, wrappers.build(host->context(), memory.get()));
    for (int slot = 0; slot < kWrapperSlotCount; ++slot) {
        CustomPaneVstPlugin* wrapper = wrappers.at(slot);
        ASSERT_NE(nullptr, wrapper) << slot;
        EXPECT_TRUE(wrapper->processor()) << slot;
        EXPECT_TRUE(wrapper->controller()) << slot;
        EXPECT_STREQ(effectRecordForSlot(slot)->displayName, wrapper->displayName());
        EXPECT_EQ(slot == reverbType ? CustomPaneVstPlugin::kMarkReverb : CustomPaneVstPlugin::kMarkFree,
                  wrapper->mark())
            << slot;
    }
    // Four mono and two stereo channel strips are instances of their own.
    EXPECT_NE(wrappers.at(3)->component(), wrappers.at(4)->component());
    EXPECT_EQ(2 * kWrapperSlotCount, host->outstandingInstances()) << "component and controller per slot";

    wrappers.release();
    EXPECT_EQ(0, wrappers.count());
    EXPECT_EQ(0, host->outstandingInstances());
}

TEST_F(WrappersOnTheDevice, InsertingAnEffectOnTheDeviceLinksAWrapperAtTheNextIdle)
{
    ASSERT_EQ(kWrapperSlotCount, wrappers.build(host->context(), memory.get()));
    flags.deviceIdentified = true;
    const std::vector<int32_t> before = marks();

    deviceSets(kChFxInsPrePatch, 4, 2);
    EXPECT_EQ(before, marks()) << "nothing re-linked on the server's thread";
    idle();
    EXPECT_EQ(4, wrappers.at(3)->mark()) << "the first free mono channel strip, for pane 4";
    for (int slot = 4; slot <= 8; ++slot) {
        EXPECT_EQ(CustomPaneVstPlugin::kMarkFree, wrappers.at(slot)->mark()) << slot;
    }

    // Taken out again: unlinked, and its open editor is asked to close.
    windows.openInsertPane = 4;
    deviceSets(kChFxInsPrePatch, 4, 0);
    idle();
    EXPECT_EQ(CustomPaneVstPlugin::kMarkFree, wrappers.at(3)->mark());
    EXPECT_TRUE(flags.toggleInsertWindow[4].load());
}

TEST_F(WrappersOnTheDevice, AnInsertBeforeTheDeviceIsIdentifiedLinksNothing)
{
    ASSERT_EQ(kWrapperSlotCount, wrappers.build(host->context(), memory.get()));
    deviceSets(kChFxInsPostPatch, 1, 1);
    idle();
    for (int slot = 3; slot <= 8; ++slot) {
        EXPECT_EQ(CustomPaneVstPlugin::kMarkFree, wrappers.at(slot)->mark()) << slot;
    }
}

TEST_F(WrappersOnTheDevice, ReverbAndAmpTypeChangesMoveTheLinkAtTheNextIdle)
{
    ASSERT_EQ(kWrapperSlotCount, wrappers.build(host->context(), memory.get()));
    flags.deviceIdentified = true;
    const int32_t type = deviceValue(kFxRevType, 0);
    const int32_t next = (type + 1) % 3;
    windows.reverbOpen = true;
    deviceSets(kFxRevType, 0, next);
    EXPECT_EQ(CustomPaneVstPlugin::kMarkReverb, wrappers.at(type)->mark()) << "not before the idle call";
    idle();
    for (int slot = 0; slot < 3; ++slot) {
        EXPECT_EQ(slot == next ? CustomPaneVstPlugin::kMarkReverb : CustomPaneVstPlugin::kMarkFree,
                  wrappers.at(slot)->mark())
            << slot;
    }
    EXPECT_EQ(1, windows.reverbCloses);
    EXPECT_TRUE(flags.reopenReverbWindow.load());
    EXPECT_EQ(next, deviceValue(kFxRevType, 0)) << "the linked reverb keeps the device's type";

    // An amp before the patch point of input 0, then another amp type.
    const int32_t ampType = deviceValue(kGtrFxType, 0);
    deviceSets(kChGtrFxInsPrePatch, 0, 1);
    idle();
    EXPECT_EQ(0, wrappers.at(kFirstAmpSlot + ampType)->mark());
    const int32_t otherAmp = (ampType + 2) % 4;
    deviceSets(kGtrFxType, 0, otherAmp);
    idle();
    for (int slot = kFirstAmpSlot; slot < kFirstAmpSlot + 4; ++slot) {
        EXPECT_EQ(slot == kFirstAmpSlot + otherAmp ? 0 : CustomPaneVstPlugin::kMarkFree,
                  wrappers.at(slot)->mark())
            << slot;
    }
}

TEST_F(WrappersOnTheDevice, ADeviceChangeReachesTheHostedPluginAndAnEditReachesTheDevice)
{
    ASSERT_EQ(kWrapperSlotCount, wrappers.build(host->context(), memory.get()));
    const int32_t type = deviceValue(kFxRevType, 0);
    CustomPaneVstPlugin* reverb = wrappers.at(type);
    ASSERT_NE(nullptr, reverb);
    IPtr<IControllerTimer> timer = queryInterfaceAs<IControllerTimer>(reverb->controller());
    ASSERT_TRUE(timer);
    constexpr Vst::ParamID kReverbTime = 0;

    device.mustControl("set 66 0 40");
    EXPECT_TRUE(waitUntil([&] {
        timer->onTimer();
        return std::abs(reverb->controller()->getParamNormalized(kReverbTime) - 40.0 / 69.0) < 1e-6;
    })) << reverb->controller()->getParamNormalized(kReverbTime);

    // An unlinked reverb does not follow the device.
    CustomPaneVstPlugin* other = wrappers.at((type + 1) % 3);
    IPtr<IControllerTimer> otherTimer = queryInterfaceAs<IControllerTimer>(other->controller());
    otherTimer->onTimer();
    EXPECT_GT(std::abs(other->controller()->getParamNormalized(kReverbTime) - 40.0 / 69.0), 1e-3);

    // The device-linked processor leaves the input changes of its zero-sample calls alone: the
    // handler's edit alone, flushed at the host's idle, does not reach the device.
    ASSERT_EQ(kResultOk, reverb->handler()->performEdit(kReverbTime, 10.0 / 69.0));
    host->idle();
    EXPECT_EQ(0, reverb->handler()->queuedCount());
    // An editor's edit of the room size, made after it, reaches the device: by then the reverb time
    // would have arrived too.
    constexpr Vst::ParamID kRoomSize = 3;
    const int32_t roomSize = deviceValue(kFxRevRoomSize, 0);
    const double otherRoomSize = reverb->controller()->getParamNormalized(kRoomSize) < 0.5 ? 1.0 : 0.0;
    ASSERT_EQ(kResultOk, reverb->controller()->setParamNormalized(kRoomSize, otherRoomSize));
    ASSERT_EQ(kResultOk, reverb->handler()->performEdit(kRoomSize, otherRoomSize));
    host->idle();
    ASSERT_TRUE(waitUntil([&] { return deviceValue(kFxRevRoomSize, 0) != roomSize; })) << roomSize;
    EXPECT_EQ(40, deviceValue(kFxRevTime, 0));

    // The editor's edit: the controller's value (its storage is the device link) and the
    // handler's edit.
    ASSERT_EQ(kResultOk, reverb->controller()->setParamNormalized(kReverbTime, 20.0 / 69.0));
    ASSERT_EQ(kResultOk, reverb->handler()->performEdit(kReverbTime, 20.0 / 69.0));
    host->idle();
    EXPECT_EQ(0, reverb->handler()->queuedCount());
    EXPECT_TRUE(waitUntil([&] { return deviceValue(kFxRevTime, 0) == 20; })) << deviceValue(kFxRevTime, 0);
}

} // namespace
