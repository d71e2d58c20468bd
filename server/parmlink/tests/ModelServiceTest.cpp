#include "server/parmlink/tests/ParmlinkTestSupport.h"

#include "platform/com/TaskMemory.h"
#include "portability/ThreadRegistry.h"
#include "protocol/ParamIds.h"
#include "protocol/SysExCodec.h"

#include <gtest/gtest.h>

#include <array>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <utility>

using namespace lx62::server;
using namespace lx62::protocol;
using namespace lx62::server::test;
using lx62::com::ComPtr;

namespace {

Bytes meterMessage(const std::vector<uint32_t>& values)
{
    Bytes bytes = {0xF0, kLx62SysExManufacturerId, 0x10, kLx62SysExModel1, kLx62SysExModel2, 0x02, 0x02};
    for (uint32_t value : values) {
        bytes.push_back(static_cast<uint8_t>((value >> 14) & 0x7F));
        bytes.push_back(static_cast<uint8_t>((value >> 7) & 0x7F));
        bytes.push_back(static_cast<uint8_t>(value & 0x7F));
    }
    bytes.push_back(0xF7);
    return bytes;
}

} // namespace

TEST_F(ParmlinkFixture, TheServiceIsPartOfTheObject)
{
    ComPtr<IUnknown> fromLink;
    ComPtr<IUnknown> fromService;
    ASSERT_EQ(S_OK, link.as(fromLink));
    ASSERT_EQ(S_OK, service.as(fromService));
    EXPECT_EQ(fromLink.get(), fromService.get()) << "one identity";
    ComPtr<ILXParmlink> back;
    ASSERT_EQ(S_OK, service.as(back));
    EXPECT_EQ(link.get(), back.get());
    IStatusObserver* other = nullptr;
    EXPECT_EQ(E_NOINTERFACE, service->QueryInterface(IID_IStatusObserver, reinterpret_cast<void**>(&other)));
    EXPECT_EQ(nullptr, other);

    // References taken through the service keep the object alive.
    const ULONG before = link->AddRef();
    EXPECT_EQ(before + 1, service->AddRef());
    service->Release();
    link->Release();
}

TEST_F(ParmlinkFixture, CommandsNeedAnOpenDevice)
{
    EXPECT_EQ(E_FAIL, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
    EXPECT_EQ(E_FAIL, service->stopMeters());
    EXPECT_EQ(S_FALSE, link->isConnected());
    ASSERT_EQ(S_OK, link->connect());
    EXPECT_EQ(S_OK, link->isConnected());
    EXPECT_EQ(S_OK, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
    EXPECT_EQ(S_OK, service->startMeters());
    EXPECT_EQ(E_FAIL, service->sendCommand(ModelCommand::ParamChange, nullptr, 0))
        << "a change needs its record";
    const std::vector<Bytes> messages = sentMessages();
    ASSERT_EQ(2u, messages.size());
    EXPECT_EQ(messageOf(ModelCommand::VersionRequest), messages[0]);
    EXPECT_EQ(messageOf(ModelCommand::MeterStart), messages[1]);
}

TEST_F(ParmlinkFixture, SynchronousCommandsLeaveAfterEverythingQueued)
{
    ASSERT_EQ(S_OK, link->connect());
    for (uint16_t i = 0; i < 20; ++i) {
        const ParamChangeCommand change{param::ChSendMixBus1Level, static_cast<uint16_t>(i % 6), i, 0};
        ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::ParamChange, &change, sizeof change));
    }
    ASSERT_EQ(S_OK, service->sendCommand(ModelCommand::HostMode, nullptr, 1));
    const RecordedWrite last = component.port->writes().back();
    EXPECT_EQ(kUsbWriteSync, last.mode);
    EXPECT_EQ(messageOf(ModelCommand::HostMode, nullptr, 1), last.bytes);
    // Every channel's newest value went out before the host mode.
    std::array<int32_t, 6> newest{};
    newest.fill(-1);
    for (const lx62::server::sysex::ParamReport& change :
         paramChanges(splitMessages(component.port->stream())))
        newest[change.element] = change.value;
    EXPECT_EQ((std::array<int32_t, 6>{18, 19, 14, 15, 16, 17}), newest);

    ASSERT_EQ(S_OK, service->stopMeters());
    EXPECT_EQ(messageOf(ModelCommand::MeterStop), component.port->writes().back().bytes);
}

TEST_F(ParmlinkFixture, MeterObserversListedTwiceAreCalledTwice)
{
    ASSERT_EQ(S_OK, link->connect());
    const ComPtr<RecordingMeterObserver> meters = make<RecordingMeterObserver>();
    const ComPtr<RecordingMeterObserver> other = make<RecordingMeterObserver>();
    ASSERT_EQ(S_OK, service->addMeterObserver(meters.get()));
    ASSERT_EQ(S_OK, service->addMeterObserver(meters.get()));
    ASSERT_EQ(S_OK, service->addMeterObserver(other.get()));
    EXPECT_EQ(1u, meters->references()) << "the list holds plain pointers";
    EXPECT_EQ(E_POINTER, service->addMeterObserver(nullptr));

    ASSERT_EQ(S_OK, component.port->deliver(meterMessage({1, 8169, 40000})));
    ASSERT_TRUE(other->calls.waitFor(1));
    ASSERT_EQ(2u, meters->calls.size());
    EXPECT_EQ((std::vector<int32_t>{1, 8169, 40000}), meters->calls.calls()[0]);

    ASSERT_EQ(S_OK, service->removeMeterObserver(meters.get()));
    ASSERT_EQ(S_OK, service->removeMeterObserver(meters.get())) << "not listed any more";
    ASSERT_EQ(S_OK, component.port->deliver(meterMessage({2})));
    ASSERT_TRUE(other->calls.waitFor(2));
    EXPECT_EQ(2u, meters->calls.size()) << "one remove took both listings";
    service->removeMeterObserver(other.get());
}

TEST_F(ParmlinkFixture, AMeterObserverMayRemoveItselfWhileNotified)
{
    ASSERT_EQ(S_OK, link->connect());
    const ComPtr<RecordingMeterObserver> leaving = make<RecordingMeterObserver>();
    const ComPtr<RecordingMeterObserver> staying = make<RecordingMeterObserver>();
    leaving->reaction = [&] { service->removeMeterObserver(leaving.get()); };
    service->addMeterObserver(leaving.get());
    service->addMeterObserver(staying.get());
    ASSERT_EQ(S_OK, component.port->deliver(meterMessage({1})));
    ASSERT_EQ(S_OK, component.port->deliver(meterMessage({2})));
    ASSERT_TRUE(staying->calls.waitFor(2));
    EXPECT_EQ(1u, leaving->calls.size());
    service->removeMeterObserver(staying.get());
}

TEST_F(ParmlinkFixture, StatusReachesStatusObservers)
{
    const ComPtr<RecordingStatusObserver> status = make<RecordingStatusObserver>();
    ASSERT_EQ(S_OK, service->addStatusObserver(status.get()));
    ASSERT_EQ(S_OK, link->connect());

    ASSERT_EQ(S_OK, component.root->notifyListChanged());
    ASSERT_EQ(S_OK, component.device->notifyChanged());
    Bytes version = {
        0xF0, kLx62SysExManufacturerId, 0x10, kLx62SysExModel1, kLx62SysExModel2, 0x00, 0x70, 0x02, 0x00};
    for (const char* text : {"V1.00", "V2.10"}) {
        version.insert(version.end(), 8, 0);
        Bytes field(8, 0);
        std::copy(text, text + 5, field.begin());
        version.insert(version.end(), field.begin(), field.end());
    }
    version.push_back(0xF7);
    ASSERT_EQ(S_OK, component.port->deliver(version));
    const Bytes done = {0xF0,
                        kLx62SysExManufacturerId,
                        0x10,
                        kLx62SysExModel1,
                        kLx62SysExModel2,
                        0x03,
                        0x02,
                        0x01,
                        0x00,
                        0x00,
                        0x05,
                        0xF7};
    ASSERT_EQ(S_OK, component.port->deliver(done));
    ASSERT_TRUE(status->calls.waitFor(4));

    const std::vector<StatusCall> calls = status->calls.calls();
    EXPECT_EQ(static_cast<uint32_t>(StatusKind::DevicePresence), calls[0].kind);
    EXPECT_EQ(1u, calls[0].second);
    EXPECT_EQ(static_cast<uint32_t>(StatusKind::SampleRate), calls[1].kind);
    EXPECT_EQ(48000u, calls[1].second);
    EXPECT_EQ(static_cast<uint32_t>(StatusKind::VersionInfo), calls[2].kind);
    EXPECT_EQ(24u, calls[2].second);
    EXPECT_EQ((std::vector<std::u16string>{u"V1.00", u"V2.10", u"(none)"}), calls[2].texts);
    EXPECT_EQ(static_cast<uint32_t>(StatusKind::OperationDone), calls[3].kind);
    EXPECT_EQ(0u, calls[3].first);
    EXPECT_EQ(5u, calls[3].second);

    component.root->clear();
    ASSERT_EQ(S_OK, component.root->notifyListChanged());
    ASSERT_TRUE(status->calls.waitFor(5));
    EXPECT_EQ(0u, status->calls.calls()[4].second) << "gone";
    service->removeStatusObserver(status.get());
}

TEST_F(ParmlinkFixture, SampleRateAndPresence)
{
    int32_t rate = 0;
    EXPECT_EQ(E_POINTER, service->getSampleRate(nullptr));
    EXPECT_EQ(E_FAIL, service->getSampleRate(&rate)) << "no open device";
    EXPECT_EQ(S_OK, service->isDevicePresent());
    ASSERT_EQ(S_OK, link->connect());
    component.device->sampleRateHz = 96000;
    ASSERT_EQ(S_OK, service->getSampleRate(&rate));
    EXPECT_EQ(96000, rate);

    component.root->clear();
    EXPECT_EQ(S_FALSE, service->isDevicePresent());
    component.root->add(kLx62UsbVendorId, 0x1234, nullptr);
    EXPECT_EQ(S_FALSE, service->isDevicePresent()) << "another product of the same maker";
    EXPECT_EQ(E_FAIL, link->connect());
    EXPECT_EQ(S_FALSE, link->isConnected());
}

TEST(ModelServiceWithoutDriver, ReportsNoDevice)
{
    const ComPtr<Parmlink> object = make<Parmlink>();
    const ComPtr<ILXParmlink> link = object;
    ASSERT_EQ(S_OK, object->initializeWithComponent(nullptr));
    ComPtr<IModelService> service;
    ASSERT_EQ(S_OK, link.as(service));
    EXPECT_EQ(S_FALSE, service->isDevicePresent());
    EXPECT_EQ(E_FAIL, link->connect());
    EXPECT_EQ(S_OK, link->disconnect());
}

TEST_F(ParmlinkFixture, AReconnectStartsAFreshSession)
{
    ASSERT_EQ(S_OK, link->connect());
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 10, 0, 0, true));
    ASSERT_EQ(1u, paramChanges(sentMessages()).size());
    const size_t threads = ThreadRegistry::instance().size();

    ASSERT_EQ(S_OK, link->disconnect());
    EXPECT_EQ(S_FALSE, link->isConnected());
    EXPECT_EQ(E_FAIL, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0)) << "the device is away";
    ASSERT_EQ(kParmlinkNotSent, link->setValue(param::ChSendMixBus1Level, 0, 20, 0, 0, true));
    EXPECT_EQ(20, value(param::ChSendMixBus1Level)) << "the image still takes edits";
    EXPECT_FALSE(component.device->hasObserver());

    for (int round = 0; round < 3; ++round) {
        ASSERT_EQ(S_OK, link->connect());
        ASSERT_EQ(S_OK, link->connect()) << "opening again replaces the session";
        ASSERT_EQ(S_OK, link->disconnect());
    }
    ASSERT_EQ(S_OK, link->connect());
    EXPECT_EQ(threads, ThreadRegistry::instance().size()) << "no thread left behind";
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 30, 0, 0, true));
    const auto changes = paramChanges(sentMessages());
    ASSERT_EQ(2u, changes.size()) << "the edit made while away was not replayed";
    EXPECT_EQ(10, changes[0].value);
    EXPECT_EQ(30, changes[1].value);
}

TEST_F(ParmlinkFixture, AnUnpluggedDeviceEndsTheSessionAndEverySendingCallSaysSo)
{
    const ComPtr<RecordingStatusObserver> status = make<RecordingStatusObserver>();
    bool connectedWhenTold = true;
    status->reaction = [&] { connectedWhenTold = link->isConnected() == S_OK; };
    ASSERT_EQ(S_OK, service->addStatusObserver(status.get()));
    ASSERT_EQ(S_OK, link->connect());
    ASSERT_EQ(S_OK, link->isConnected());

    // The driver reports the removal on its thread; the device object it gave is dead.
    component.device->infoFails = true;
    component.root->clear();
    std::thread([&] { EXPECT_EQ(S_OK, component.root->notifyListChanged()); }).join();
    ASSERT_EQ(1u, status->calls.size());
    EXPECT_EQ(0u, status->calls.calls()[0].second) << "absent";
    EXPECT_FALSE(connectedWhenTold) << "the client told of the removal found the session open";
    EXPECT_EQ(S_FALSE, link->isConnected());
    EXPECT_FALSE(component.device->hasObserver());

    // Every call that sends answers that it did not reach the device; the image takes the change.
    const Bytes scene = [&] {
        uint8_t* chunk = nullptr;
        uint32_t size = 0;
        EXPECT_EQ(S_OK, link->getCurrentScene(&chunk, &size, false));
        return Bytes(lx62::com::TaskMemory<uint8_t>(chunk).get(), chunk + size);
    }();
    const ParamValueRecord records[] = {{param::ChSendMixBus1Level, 1, 11, 0, 0}};
    const MorphTableRecord table[] = {{param::MorphSystemName, 0, 'Y', 1, 0}, {kMorphTableEnd, 0, 0, 0, 0}};
    const struct
    {
        const char* call;
        std::function<HRESULT()> send;
    } calls[] = {
        {"setCurrentScene",
         [&] { return link->setCurrentScene(scene.data(), static_cast<uint32_t>(scene.size()), 1); }},
        {"setValue", [&] { return link->setValue(param::ChSendMixBus1Level, 0, 20, 0, 0, true); }},
        {"setValueAllElements", [&] { return link->setValueAllElements(param::ChSendMixBus1Pan, 3, true); }},
        {"setValuePair", [&] { return link->setValuePair(param::ChSendMixBus1Level, 4, 30, true); }},
        {"setValues", [&] { return link->setValues(records, 1); }},
        {"setValueImmediate",
         [&] { return link->setValueImmediate(param::ChSendMixBus1Level, 5, 50, 0, 0); }},
        {"setMorphingTable", [&] { return link->setMorphingTable(table); }},
        {"assignEffect", [&] { return link->assignEffect(0, 0, 0); }},
        {"releaseEffect", [&] { return link->releaseEffect(0, 0); }},
    };
    for (const auto& call : calls)
        EXPECT_EQ(kParmlinkNotSent, call.send()) << call.call;
    EXPECT_EQ(20, value(param::ChSendMixBus1Level, 0));
    EXPECT_EQ(11, value(param::ChSendMixBus1Level, 1));
    EXPECT_EQ(E_FAIL, service->sendCommand(ModelCommand::VersionRequest, nullptr, 0));
    EXPECT_EQ(E_FAIL, service->startMeters());
    EXPECT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 21, 0, 0, false)) << "nothing to send";

    // Back: the client connects again, and nothing of the outage is replayed.
    component.device->infoFails = false;
    component.root->add(kLx62UsbVendorId, kLx62UsbProductId1, component.device);
    ASSERT_EQ(S_OK, link->connect());
    EXPECT_EQ(S_OK, link->isConnected());
    EXPECT_TRUE(component.port->writes().empty());
    ASSERT_EQ(S_OK, link->setValue(param::ChSendMixBus1Level, 0, 22, 0, 0, true));
    const auto changes = paramChanges(sentMessages());
    ASSERT_EQ(1u, changes.size());
    EXPECT_EQ(22, changes[0].value);
    service->removeStatusObserver(status.get());
}

TEST_F(ParmlinkFixture, TheLastReferenceMayGoFromInsideAPresenceCallback)
{
    // A status observer drops the only reference when the driver reports presence (the test thread
    // plays the driver's thread); a memory observer shows when the object is gone.
    class ReleasingObserver final : public CountedTestObject<IStatusObserver>
    {
    public:
        ILXParmlink* held = nullptr;
        HRESULT STDMETHODCALLTYPE notify(uint32_t, uintptr_t, uint32_t) override
        {
            if (ILXParmlink* last = std::exchange(held, nullptr))
                last->Release();
            return S_OK;
        }
    };
    const ComPtr<ReleasingObserver> releasing = make<ReleasingObserver>();
    const ComPtr<RecordingMemObserver> witness = make<RecordingMemObserver>();
    std::mutex mutex;
    std::condition_variable gone;
    bool released = false;
    witness->onRelease([&](ULONG left) {
        if (left == 1) {
            std::lock_guard<std::mutex> guard(mutex);
            released = true;
            gone.notify_all();
        }
    });
    ASSERT_EQ(S_OK, link->addMemObserver(12, 0, witness.get()));
    ASSERT_EQ(S_OK, service->addStatusObserver(releasing.get()));
    ASSERT_EQ(S_OK, link->QueryInterface(IID_ILXParmlink, reinterpret_cast<void**>(&releasing->held)));
    service.reset();
    link.reset();

    ASSERT_EQ(S_OK, component.root->notifyListChanged());
    std::unique_lock<std::mutex> lock(mutex);
    EXPECT_TRUE(gone.wait_for(lock, std::chrono::seconds(10), [&] { return released; }))
        << "the object was not torn down";
    lock.unlock();
    EXPECT_TRUE(teardownThreadsEnded());
}
