// The component end to end, in the client's process: self-registration of Parmlink_LX62 and of
// the USB bulk component into a temporary registry, creation by class id, and a real lx62-device
// process on a temporary socket playing the LX62.
#include "framework/core/tests/AllocationCounter.h"
#include "interfaces/ILXParmlink.h"
#include "interfaces/IModelService.h"
#include "platform/com/Com.h"
#include "platform/com/InprocServer.h"
#include "platform/com/ServerRegistration.h"
#include "platform/com/TaskMemory.h"
#include "server/link/SysExEncoder.h"
#include "standins/device/HexText.h"
#include "standins/device/tests/DeviceProcess.h"
#include "testsupport/RecordingObservers.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <mutex>
#include <string>
#include <thread>

using namespace lx62::server;
using namespace lx62::testsupport;
using lx62::com::ComPtr;
using lx62::device::testing::DeviceProcess;

namespace {

using Bytes = std::vector<uint8_t>;

HRESULT callExport(const char* module, const char* name)
{
    return lx62::com::callModuleExport(module, name);
}

// DllCanUnloadNow of the copy of the module that COM loaded.
HRESULT callModuleCanUnloadNow()
{
    void* handle = ::dlopen(LX62_PARMLINK_MODULE, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return E_FAIL;
    const auto function = reinterpret_cast<DllCanUnloadNowFunction>(::dlsym(handle, "DllCanUnloadNow"));
    const HRESULT hr = function ? function() : E_FAIL;
    ::dlclose(handle);
    return hr;
}

bool isLoaded(const char* module)
{
    void* handle = ::dlopen(module, RTLD_NOW | RTLD_NOLOAD);
    if (!handle)
        return false;
    ::dlclose(handle);
    return true;
}

std::string hexOf(ModelCommand type, const void* payload = nullptr, uint32_t length = 0)
{
    Bytes bytes;
    SysExEncoder::build(type, payload, length, bytes);
    return lx62::device::toHexText(bytes);
}

// The chunk behind a foreign section of `foreign` bytes, which readers pass over.
Bytes behindForeignSection(const Bytes& chunk, size_t foreign)
{
    constexpr size_t kHeaderSize = 32;
    Bytes joined(kHeaderSize + foreign + chunk.size());
    uint8_t* out = joined.data();
    std::memset(out, 0, kHeaderSize);
    std::memcpy(out, "Foreign", 7);
    out[28] = static_cast<uint8_t>(foreign);
    out[29] = static_cast<uint8_t>(foreign >> 8);
    out[30] = static_cast<uint8_t>(foreign >> 16);
    std::memset(out + kHeaderSize, 0xEE, foreign);
    std::memcpy(out + kHeaderSize + foreign, chunk.data(), chunk.size());
    return joined;
}

bool isStatus(const StatusCall& call, StatusKind kind)
{
    return call.kind == static_cast<uint32_t>(kind);
}

// Counts meter messages and keeps nothing, so that it allocates nothing itself.
class CountingMeterObserver final : public CountedTestObject<IMeterObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(const int32_t* values, uint32_t count) override
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            ++messages_;
            valuesSeen_ = values && count > 0;
        }
        arrived_.notify_all();
        return S_OK;
    }
    // Whether `count` messages with values have arrived, within a bound.
    bool waitFor(size_t count)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::seconds(10),
                                 [&] { return messages_ >= count && valuesSeen_; });
    }

private:
    std::mutex mutex_;
    std::condition_variable arrived_;
    size_t messages_ = 0;
    bool valuesSeen_ = false;
};

class ParmlinkEndToEnd : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        ASSERT_EQ(S_OK, callExport(LX62_PARMLINK_MODULE, "DllRegisterServer"));
        ASSERT_EQ(S_OK, callExport(LX62_USBBULK_MODULE, "DllRegisterServer"));
    }

    void SetUp() override
    {
        ASSERT_TRUE(SUCCEEDED(CoInitialize(nullptr)));
        const std::string socket = lx62::device::testing::testSocketPath("parmlink");
        ::setenv("LX62_DEVICE_SOCKET", socket.c_str(), 1);
        ASSERT_TRUE(device.start(socket)) << "lx62-device did not start";
    }

    void TearDown() override
    {
        if (service) {
            service->removeStatusObserver(status.get());
            service->removeMeterObserver(meters.get());
        }
        if (link) {
            link->removeMemObserver(kLevel, kChannel, level.get());
            link->disconnect();
        }
        service.reset();
        link.reset();
        // The last uninitialise unloads both modules: each test loads them afresh.
        CoUninitialize();
        EXPECT_FALSE(isLoaded(LX62_PARMLINK_MODULE)) << "the module did not let itself be unloaded";
        device.stop();
    }

    void createAndConnect()
    {
        ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                         link.putVoid()));
        ASSERT_EQ(S_OK, link->initialize());
        ASSERT_EQ(S_OK, link.as(service));
        ASSERT_EQ(S_OK, service->addStatusObserver(status.get()));
        ASSERT_EQ(S_OK, service->addMeterObserver(meters.get()));
        ASSERT_EQ(S_OK, link->addMemObserver(kLevel, kChannel, level.get()));
        ASSERT_EQ(S_OK, service->isDevicePresent());
        ASSERT_EQ(S_OK, link->connect());
    }

    // The mixer's hand-shake.
    void handShake()
    {
        static const char kEditor[] = "EDITOR\n2.1.1";
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::HostMode, nullptr, 0));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::EditorInfo, kEditor, sizeof kEditor));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0));
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
        ++versionRequests;
        ASSERT_EQ(S_OK, service->startMeters());
    }

    // The next report of the device's presence (1) or absence (0).
    void waitForPresence(uint32_t present)
    {
        const size_t count = ++presenceReports[present];
        ASSERT_TRUE(status->calls.waitForMatches(
            [present](const StatusCall& call) {
                return isStatus(call, StatusKind::DevicePresence) && call.second == present;
            },
            count))
            << (present ? "no arrival" : "no removal");
    }

    int32_t imageValue(uint16_t param = kLevel, uint16_t element = kChannel)
    {
        int32_t value = 0;
        EXPECT_EQ(S_OK, link->getValue(param, element, &value, 0));
        return value;
    }

    // The device answers in order: once the reply to this version request is here, it has taken
    // everything sent before.
    void roundTrip()
    {
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
        ++versionRequests;
        ASSERT_TRUE(status->calls.waitForMatches(
            [](const StatusCall& call) { return isStatus(call, StatusKind::VersionInfo); }, versionRequests))
            << "no version reply";
    }

    // What the image and the device's whole memory hold differently, one readable line each.
    std::vector<std::string> imageUnlikeDevice()
    {
        std::vector<std::string> differences;
        for (const auto& [address, held] : device.memory()) {
            int32_t value = 0;
            if (FAILED(link->getValue(address.param, address.element, &value, address.index)) ||
                value != held.value) {
                differences.push_back(held.name + " " + std::to_string(address.param) + " element " +
                                      std::to_string(address.element) + " index " +
                                      std::to_string(address.index) + ": device " +
                                      std::to_string(held.value) + ", image " + std::to_string(value));
            }
        }
        return differences;
    }

    // Waits (at most 10 s) until the image holds the device's whole memory, each look after a round
    // trip; what still differs then.
    std::vector<std::string> settledDifferences()
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        std::vector<std::string> differences;
        do {
            roundTrip();
            differences = imageUnlikeDevice();
        } while (!differences.empty() && std::chrono::steady_clock::now() < deadline);
        return differences;
    }

    // The number of whole-memory reads the device has received.
    size_t readsReceived()
    {
        const std::vector<std::string> log = device.log();
        return static_cast<size_t>(std::count(log.begin(), log.end(), hexOf(ModelCommand::DumpRequest3)));
    }

    // Waits (at most 10 s) until the device has received `count` whole-memory reads.
    bool waitForReads(size_t count)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (readsReceived() < count) {
            if (std::chrono::steady_clock::now() >= deadline)
                return false;
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        return true;
    }

    static constexpr uint16_t kLevel = 12; // ChSendMixBus1Level
    static constexpr uint16_t kChannel = 2;

    size_t versionRequests = 0;
    size_t presenceReports[2] = {0, 0};
    DeviceProcess device;
    ComPtr<ILXParmlink> link;
    ComPtr<IModelService> service;
    const ComPtr<RecordingStatusObserver> status = make<RecordingStatusObserver>();
    const ComPtr<RecordingMeterObserver> meters = make<RecordingMeterObserver>();
    const ComPtr<RecordingMemObserver> level = make<RecordingMemObserver>();
};

} // namespace

// Every allocation of the process counts, on every thread: the emulator's socket, the driver
// component's threads, the receive thread and the fan-out to the observer.
TEST_F(ParmlinkEndToEnd, ASteadyMeterStreamAllocatesNothing)
{
    createAndConnect();
    ASSERT_EQ(S_OK, service->removeMeterObserver(meters.get()));
    const ComPtr<CountingMeterObserver> counting = make<CountingMeterObserver>();
    ASSERT_EQ(S_OK, service->addMeterObserver(counting.get()));
    ASSERT_EQ(S_OK, service->startMeters());
    // The first messages give the buffers along the way their size.
    ASSERT_TRUE(counting->waitFor(5)) << "no meters";
    AllocationCounter::arm();
    const bool arrived = counting->waitFor(15);
    const int64_t allocations = AllocationCounter::disarm();
    ASSERT_TRUE(arrived) << "the meters stopped";
    EXPECT_EQ(0, allocations) << "allocations over ten meter messages";
    EXPECT_EQ(S_OK, service->removeMeterObserver(counting.get()));
}

TEST_F(ParmlinkEndToEnd, TheComponentWorksTheDevice)
{
    createAndConnect();
    handShake();

    // The version reply (after the dump of the whole memory) and meters come back.
    ASSERT_TRUE(status->calls.waitForMatches([](const StatusCall& call) {
        return isStatus(call, StatusKind::VersionInfo);
    })) << "no version reply";
    const auto versions = status->calls.calls();
    const auto version = std::find_if(versions.begin(), versions.end(), [](const StatusCall& call) {
        return isStatus(call, StatusKind::VersionInfo);
    });
    EXPECT_EQ((std::vector<std::u16string>{u"V1.00", u"V1.10", u"V1.01"}), version->texts);
    EXPECT_EQ(24u, version->second);
    ASSERT_TRUE(meters->calls.waitFor(1)) << "no meters";
    EXPECT_FALSE(meters->calls.calls()[0].empty());

    // The device got the connection messages in order.
    const std::vector<std::string> log = device.log();
    static const char kEditor[] = "EDITOR\n2.1.1";
    const std::vector<std::string> expected = {
        hexOf(ModelCommand::HostMode, nullptr, 0), hexOf(ModelCommand::EditorInfo, kEditor, sizeof kEditor),
        hexOf(ModelCommand::DumpRequest3), hexOf(ModelCommand::VersionRequest),
        hexOf(ModelCommand::MeterStart)};
    auto at = log.begin();
    for (const std::string& message : expected) {
        at = std::find(at, log.end(), message);
        ASSERT_NE(log.end(), at) << "the device never got " << message;
    }

    // A value written here arrives at the device.
    ASSERT_EQ(S_OK, link->setValue(kLevel, kChannel, 91, 0, 0, true));
    roundTrip();
    EXPECT_EQ("91", device.mustControl("get 12 2"));
    EXPECT_EQ(91, level->calls.calls().back().value);

    // A knob turned at the device reaches the observer with its display text.
    level->calls.clear();
    device.mustControl("set 12 2 50");
    ASSERT_TRUE(level->calls.waitFor(1)) << "the panel change never arrived";
    EXPECT_EQ(50, level->calls.calls()[0].value);
    EXPECT_EQ(u"-16.50", level->calls.calls()[0].text);
    int32_t value = 0;
    ASSERT_EQ(S_OK, link->getValue(kLevel, kChannel, &value, 0));
    EXPECT_EQ(50, value);
}

// The device's panel changes values while the device says nothing (a stall), then the whole memory
// is read: the image holds what the device holds, also where the panel turned a value that one of
// the device's rules had derived before (a compressor value after the unit's morph position, which
// the memory holds after it). Each row from device values unlike the defaults.
TEST_F(ParmlinkEndToEnd, AReadOfTheWholeMemoryLeavesTheImageAtTheDevicesMemory)
{
    struct Row
    {
        const char* what;
        std::vector<std::string> panel;
    };
    const Row rows[] = {
        {"morph, then the ratio it moved", {"set 54 0 114", "set 47 0 51"}},
        {"morph, then two values it moved, on the second unit", {"set 54 1 37", "set 45 1 200", "set 53 1 3"}},
        {"a value it moves, then morph", {"set 47 0 51", "set 54 0 90"}},
        {"reverb type, then its time; amp type, then its gain",
         {"set 65 0 2", "set 66 0 40", "set 102 0 1", "set 121 0 7"}},
    };
    createAndConnect();
    handShake();
    roundTrip();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        device.mustControl("set 54 0 60");
        device.mustControl("set 54 1 75");
        device.mustControl("set 47 0 92");
        roundTrip();
        device.mustControl("silent on");
        for (const std::string& command : row.panel)
            device.mustControl(command);
        device.mustControl("silent off");
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0));
        roundTrip();
        const std::vector<std::string> differences = imageUnlikeDevice();
        EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
    }
}

// Every kind of value the server writes, its write crossing a report of the device's panel on the
// same value (the device reads the host late, `hold`): whichever of the two the device took last,
// the image, what a client heard and the device's whole memory end alike.
TEST_F(ParmlinkEndToEnd, EveryKindOfValueWrittenEndsAtTheDevicesMemoryWhenAPanelReportCrossesIt)
{
    struct Row
    {
        const char* what;
        uint16_t param;
        uint16_t element;
        int32_t start; // set on the panel first, unlike the default where it can be
        int32_t written;
        int32_t panel;
    };
    const Row rows[] = {
        {"a channel value (high-pass frequency)", 4, 1, 1, 4, 3},
        {"a send (mix bus 1 level)", 12, 2, 20, 91, 33},
        {"an FX unit's value (compressor drive)", 44, 1, 60, 130, 25},
        {"pairing", 0, 2, 0, 1, 0},
        {"fader link", 1, 4, 0, 1, 0},
        {"Morph", 54, 0, 60, 100, 30},
        {"reverb type", 65, 0, 0, 2, 1},
        {"amp type", 102, 0, 0, 3, 1},
        {"solo", 7, 3, 0, 1, 0},
        {"sample rate", 38, 0, 1, 2, 3},
    };
    createAndConnect();
    handShake();
    roundTrip();
    for (const Row& row : rows) {
        for (const bool panelFirst : {true, false}) {
            SCOPED_TRACE(std::string(row.what) + (panelFirst ? ", the panel's change taken first"
                                                             : ", the written value taken first"));
            const std::string panel = "set " + std::to_string(row.param) + " " + std::to_string(row.element);
            device.mustControl(panel + " " + std::to_string(row.start));
            ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0));
            std::vector<std::string> differences = settledDifferences();
            ASSERT_TRUE(differences.empty()) << "before: " << ::testing::PrintToString(differences);
            const ComPtr<RecordingMemObserver> heard = make<RecordingMemObserver>();
            ASSERT_EQ(S_OK, link->addMemObserver(row.param, row.element, heard.get()));

            device.mustControl("hold on");
            if (panelFirst)
                device.mustControl(panel + " " + std::to_string(row.panel));
            ASSERT_EQ(S_OK, link->setValue(row.param, row.element, row.written, 0, 0, true));
            ASSERT_TRUE(device.waitForValue(row.param, row.element, row.written)) << "the write never arrived";
            if (!panelFirst)
                device.mustControl(panel + " " + std::to_string(row.panel));
            device.mustControl("hold off");

            differences = settledDifferences();
            EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
            const int32_t holds = device.value(row.param, row.element);
            EXPECT_EQ(panelFirst ? row.written : row.panel, holds);
            ASSERT_FALSE(heard->calls.calls().empty());
            EXPECT_EQ(holds, heard->calls.calls().back().value) << "what the client heard last";
            link->removeMemObserver(row.param, row.element, heard.get());
        }
    }
}

// A client writes two values, then the device's panel sets both back, its reports going out
// together: the first report's read of its value is still on its way when the second comes, and
// that one's value is read after it. The image, what a client heard and the device's whole memory
// end alike, whichever value the panel set first.
TEST_F(ParmlinkEndToEnd, PanelReportsOfOldValuesCrossingTwoWritesEachEndAtTheDevicesValue)
{
    struct Value
    {
        uint16_t param;
        uint16_t element;
        int32_t start;
        int32_t written;
    };
    const Value level{kLevel, kChannel, 20, 91};
    const Value drive{44, 0, 60, 130};
    createAndConnect();
    handShake();
    roundTrip();
    for (const bool levelFirst : {true, false}) {
        SCOPED_TRACE(levelFirst ? "the level set back first" : "the drive set back first");
        const Value order[] = {levelFirst ? level : drive, levelFirst ? drive : level};
        std::vector<ComPtr<RecordingMemObserver>> heard;
        for (const Value& value : order) {
            device.mustControl("set " + std::to_string(value.param) + " " + std::to_string(value.element) + " " +
                               std::to_string(value.start));
            heard.push_back(make<RecordingMemObserver>());
            ASSERT_EQ(S_OK, link->addMemObserver(value.param, value.element, heard.back().get()));
        }
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0));
        std::vector<std::string> differences = settledDifferences();
        ASSERT_TRUE(differences.empty()) << "before: " << ::testing::PrintToString(differences);

        for (const Value& value : order) {
            ASSERT_EQ(S_OK, link->setValue(value.param, value.element, value.written, 0, 0, true));
            ASSERT_TRUE(device.waitForValue(value.param, value.element, value.written)) << "the write never arrived";
        }
        device.mustControl("hold on");
        for (const Value& value : order)
            device.mustControl("set " + std::to_string(value.param) + " " + std::to_string(value.element) + " " +
                               std::to_string(value.start));
        device.mustControl("hold off");

        differences = settledDifferences();
        EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);
        for (size_t i = 0; i < heard.size(); ++i) {
            EXPECT_EQ(order[i].start, device.value(order[i].param, order[i].element)) << "the panel's value";
            ASSERT_FALSE(heard[i]->calls.calls().empty());
            EXPECT_EQ(order[i].start, heard[i]->calls.calls().back().value)
                << "what the client heard last of " << order[i].param;
            link->removeMemObserver(order[i].param, order[i].element, heard[i].get());
        }
    }
}

// The device hangs (it takes what it is sent and answers nothing) while a read of its whole memory
// is on its way, and the person and the panel change a value during the hang. The read that went
// unanswered is given up: the next answer is taken for the read it answers, the person's change is
// not made again over the panel's later value, and the image, what a client heard and the device's
// whole memory agree; a client writing the image back after a replug changes nothing on the device.
TEST_F(ParmlinkEndToEnd, AReadTheDeviceNeverAnswersIsGivenUpAndTheImageEndsAtTheDevicesMemory)
{
    constexpr uint16_t kDrive = 44; // FxCompDrive
    struct Row
    {
        const char* what;
        // "read": a client reads the whole memory; "lost": the device has received one more read
        // (given up, the server asks again); "person V": the client writes Drive V; otherwise a
        // control command of the device.
        std::vector<std::string> steps;
        int32_t deviceEnds; // Drive after the steps, as the panel left it
    };
    const Row rows[] = {
        {"one hang, the person and the panel during it",
         {"silent on", "read", "lost", "person 150", "set 44 0 90", "silent off"}, 90},
        {"two stalls in a row, the read after the first lost in the second",
         {"silent on", "read", "lost", "silent off", "silent on", "lost", "person 150", "set 44 0 90",
          "silent off"},
         90},
        {"repeated stalls with no action, the panel turning in each",
         {"person 140", "silent on", "read", "lost", "set 44 0 81", "silent off", "silent on", "lost",
          "set 44 0 82", "set 12 2 33", "silent off", "silent on", "lost", "set 44 0 83", "silent off"},
         83},
    };
    const ComPtr<RecordingMemObserver> drive = make<RecordingMemObserver>();
    createAndConnect();
    ASSERT_EQ(S_OK, link->addMemObserver(kDrive, 0, drive.get()));
    handShake();
    roundTrip();
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        device.mustControl("set 12 2 71");
        device.mustControl("set 44 0 60");
        ASSERT_EQ(S_OK, link->setValue(kDrive, 0, 120, 0, 0, true));
        roundTrip();
        size_t reads = readsReceived();
        for (const std::string& step : row.steps) {
            SCOPED_TRACE(step);
            if (step == "read") {
                ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::DumpRequest3, nullptr, 0));
            } else if (step == "lost") {
                ASSERT_TRUE(waitForReads(++reads)) << "no read reached the device";
            } else if (step.starts_with("person ")) {
                const int32_t value = std::stoi(step.substr(7));
                ASSERT_EQ(S_OK, link->setValue(kDrive, 0, value, 0, 0, true));
                ASSERT_TRUE(device.waitForValue(kDrive, 0, value));
            } else {
                device.mustControl(step);
            }
        }
        // The device answers once more within the time it answers in.
        const auto settled = [&] {
            return imageValue(kDrive, 0) == row.deviceEnds && device.value(kDrive, 0) == row.deviceEnds;
        };
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        while (!settled() && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        roundTrip();
        EXPECT_EQ(row.deviceEnds, device.value(kDrive, 0)) << "the panel's value stays on the device";
        EXPECT_EQ(row.deviceEnds, imageValue(kDrive, 0)) << "the image";
        ASSERT_FALSE(drive->calls.calls().empty());
        EXPECT_EQ(row.deviceEnds, drive->calls.calls().back().value) << "what the client heard last";
        std::vector<std::string> differences = imageUnlikeDevice();
        EXPECT_TRUE(differences.empty()) << ::testing::PrintToString(differences);

        // The panel goes on, and is shown.
        device.mustControl("set 44 0 70");
        ASSERT_TRUE(drive->calls.waitForMatches([](const MemCall& call) { return call.value == 70; }))
            << "a later panel turn is not shown";
        roundTrip();
        EXPECT_EQ(70, imageValue(kDrive, 0));

        // A client that keeps the image writes it back after a replug: the device's memory stays.
        uint8_t* chunk = nullptr;
        uint32_t size = 0;
        ASSERT_EQ(S_OK, link->getCurrentScene(&chunk, &size, false));
        const lx62::com::TaskMemory<uint8_t> kept(chunk);
        const auto before = device.memory();
        device.mustControl("unplug");
        waitForPresence(0);
        ASSERT_EQ(S_OK, link->disconnect());
        device.mustControl("plug");
        waitForPresence(1);
        ASSERT_EQ(S_OK, link->connect());
        handShake();
        ASSERT_EQ(S_OK, link->setCurrentScene(chunk, size, 2));
        roundTrip();
        differences = lx62::device::testing::memoryDifferences(before, device.memory());
        EXPECT_TRUE(differences.empty()) << "the replug wrote " << ::testing::PrintToString(differences);
    }
    link->removeMemObserver(kDrive, 0, drive.get());
}

TEST_F(ParmlinkEndToEnd, AfterAnUnplugEveryEditSaysItWasNotSentUntilTheClientConnectsAgain)
{
    createAndConnect();
    handShake();
    roundTrip();

    device.mustControl("unplug");
    waitForPresence(0);
    EXPECT_EQ(S_FALSE, link->isConnected()) << "the device is gone";
    EXPECT_EQ(S_FALSE, service->isDevicePresent());
    EXPECT_EQ(kParmlinkNotSent, link->setValue(kLevel, kChannel, 33, 0, 0, true));
    EXPECT_EQ(33, imageValue()) << "the image takes the edit all the same";
    EXPECT_EQ(kParmlinkNotSent, link->setValueAllElements(kLevel, 34, true));
    EXPECT_EQ(kParmlinkNotSent, link->assignEffect(0, 0, 0));
    EXPECT_EQ(E_FAIL, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
    EXPECT_EQ(S_OK, link->disconnect()) << "what the mixer does when the device goes";

    device.mustControl("plug");
    waitForPresence(1);
    EXPECT_EQ(S_FALSE, link->isConnected()) << "back, but not connected until the client connects";
    EXPECT_EQ(kParmlinkNotSent, link->setValue(kLevel, kChannel, 35, 0, 0, true));
    ASSERT_EQ(S_OK, link->connect());
    EXPECT_EQ(S_OK, link->isConnected());
    handShake();
    roundTrip();
    EXPECT_EQ("103", device.mustControl("get 12 2")) << "an edit made while away was replayed";

    const size_t metersBefore = meters->calls.size();
    ASSERT_EQ(S_OK, link->setValue(kLevel, kChannel, 77, 0, 0, true));
    roundTrip();
    EXPECT_EQ("77", device.mustControl("get 12 2"));
    EXPECT_TRUE(meters->calls.waitFor(metersBefore + 1)) << "meters run again";
    int32_t rate = 0;
    ASSERT_EQ(S_OK, service->getSampleRate(&rate));
    EXPECT_EQ(48000, rate);
}

TEST_F(ParmlinkEndToEnd, ADeviceThatStopsIsGoneUntilItRunsAgainAndTheClientConnects)
{
    createAndConnect();
    handShake();
    roundTrip();

    // The emulator goes away without an unplug: its socket just closes.
    ASSERT_TRUE(device.stop());
    waitForPresence(0);
    EXPECT_EQ(S_FALSE, link->isConnected());
    EXPECT_EQ(kParmlinkNotSent, link->setValue(kLevel, kChannel, 44, 0, 0, true));
    EXPECT_EQ(E_FAIL, service->startMeters());

    ASSERT_TRUE(device.start(device.socketPath())) << "lx62-device did not start again";
    waitForPresence(1);
    ASSERT_EQ(S_OK, link->connect());
    handShake();
    roundTrip();
    ASSERT_EQ(S_OK, link->setValue(kLevel, kChannel, 45, 0, 0, true));
    roundTrip();
    EXPECT_EQ("45", device.mustControl("get 12 2"));
}

TEST_F(ParmlinkEndToEnd, ASceneTooLargeForOneBulkDumpIsNeitherSentNorStored)
{
    createAndConnect();
    handShake();
    ASSERT_EQ(S_OK, link->setValue(kLevel, kChannel, 60, 0, 0, true));
    roundTrip();

    // A valid scene with another level, behind a foreign section that makes it too large.
    ASSERT_EQ(S_OK, link->setValue(kLevel, kChannel, 20, 0, 0, false));
    uint8_t* chunk = nullptr;
    uint32_t size = 0;
    ASSERT_EQ(S_OK, link->getCurrentScene(&chunk, &size, false));
    const lx62::com::TaskMemory<uint8_t> scene(chunk);
    const Bytes large = behindForeignSection(Bytes(chunk, chunk + size), 14000);
    ASSERT_EQ(S_OK, link->setValue(kLevel, kChannel, 60, 0, 0, false));
    ASSERT_EQ(S_OK, link->isModified());

    device.mustControl("log clear");
    EXPECT_EQ(E_FAIL, link->setCurrentScene(large.data(), static_cast<uint32_t>(large.size()), 1));
    EXPECT_EQ(60, imageValue()) << "the image is untouched";
    EXPECT_EQ(S_OK, link->isModified()) << "the edit is still marked as unsaved";
    roundTrip();
    const std::vector<std::string> log = device.log();
    EXPECT_EQ(log.end(), std::find(log.begin(), log.end(), hexOf(ModelCommand::StoreRequest1)))
        << "the device was told to store a scene it never got";
    EXPECT_EQ((std::vector<std::string>{hexOf(ModelCommand::VersionRequest)}), log) << "only the round trip";
    EXPECT_EQ("60", device.mustControl("get 12 2"));
}

TEST_F(ParmlinkEndToEnd, AnUnregisteredComponentCannotBeCreated)
{
    ASSERT_EQ(S_OK, callExport(LX62_PARMLINK_MODULE, "DllUnregisterServer"));
    EXPECT_EQ(SELFREG_E_CLASS, callExport(LX62_PARMLINK_MODULE, "DllUnregisterServer"));
    EXPECT_EQ(REGDB_E_CLASSNOTREG, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER,
                                                    IID_ILXParmlink, link.putVoid()));
    ASSERT_EQ(S_OK, callExport(LX62_PARMLINK_MODULE, "DllRegisterServer"));
    ASSERT_EQ(S_OK, CoCreateInstance(PARMLINK_CLSID, nullptr, CLSCTX_INPROC_SERVER, IID_ILXParmlink,
                                     link.putVoid()));
    EXPECT_EQ(S_FALSE, callModuleCanUnloadNow()) << "an object is alive";
}
