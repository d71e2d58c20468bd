#include "server/link/UsbDeviceLink.h"

#include "server/link/tests/FakeUsbBulk.h"

#include <gtest/gtest.h>

#include <mutex>

using namespace lx62::server;
using namespace lx62::server::test;

namespace {

struct Received
{
    std::mutex mutex;
    std::vector<uint8_t> bytes;
    bool destroyed = false;
};

class RecordingReceiver final : public MidiReceiver
{
public:
    explicit RecordingReceiver(std::shared_ptr<Received> received) : received_(std::move(received)) {}
    ~RecordingReceiver() override { received_->destroyed = true; }
    void append(const uint8_t* bytes, uint32_t count) override
    {
        std::lock_guard<std::mutex> guard(received_->mutex);
        received_->bytes.insert(received_->bytes.end(), bytes, bytes + count);
    }

private:
    std::shared_ptr<Received> received_;
};

class RecordingStatus final : public DeviceStatusSink
{
public:
    void devicePresenceChanged(bool present) override { presence.push_back(present); }
    void sampleRateChanged(uint32_t hertz) override { rates.push_back(hertz); }

    std::vector<bool> presence;
    std::vector<uint32_t> rates;
};

// A device with the given ports (null: a port that does not open); the device keeps the ports.
FakeDevice* deviceWith(std::vector<FakePort*> ports)
{
    auto* device = new FakeDevice;
    device->ports = std::move(ports);
    return device;
}

class UsbDeviceLinkTest : public ::testing::Test
{
protected:
    ~UsbDeviceLinkTest() override
    {
        link.reset();
        root->Release();
    }

    void makeLink(IUsbBulk* component)
    {
        link = std::make_unique<UsbDeviceLink>(component, std::make_unique<RecordingReceiver>(received),
                                               &status);
    }

    FakeRoot* root = new FakeRoot;
    std::shared_ptr<Received> received = std::make_shared<Received>();
    RecordingStatus status;
    std::unique_ptr<UsbDeviceLink> link;
};

} // namespace

TEST_F(UsbDeviceLinkTest, WithoutMatchingDeviceNothingIsHeld)
{
    root->add(0x1234, kLx62UsbProductId1, deviceWith({new FakePort}));
    root->add(kLx62UsbVendorId, 0x7777, deviceWith({new FakePort}));
    makeLink(root);
    EXPECT_TRUE(root->hasObserver());
    EXPECT_FALSE(link->isPresent());
    EXPECT_FALSE(link->openDevice());
    EXPECT_FALSE(link->device());
    EXPECT_FALSE(link->port());
    EXPECT_TRUE(root->opened().empty());
}

TEST_F(UsbDeviceLinkTest, DeviceWithoutUsablePortIsPassedOver)
{
    FakeDevice* portless = deviceWith({nullptr, nullptr});
    FakePort* port = new FakePort;
    FakeDevice* usable = deviceWith({nullptr, port});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, portless);
    root->add(kLx62UsbVendorId, kLx62UsbProductId2, usable);
    makeLink(root);

    ASSERT_TRUE(link->openDevice());
    EXPECT_EQ(root->opened(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(link->port().get(), port);
    EXPECT_EQ(link->device().get(), usable);
    EXPECT_EQ(portless->references(), 1u); // released again
    EXPECT_TRUE(usable->hasObserver());
    IUsbBulkPortObserver* receiver = port->receiveObserver();
    ASSERT_NE(receiver, nullptr);
    receiver->Release();
}

TEST_F(UsbDeviceLinkTest, MatchingDeviceThatDoesNotOpenEndsTheScan)
{
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, nullptr);
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, deviceWith({new FakePort}));
    makeLink(root);
    EXPECT_TRUE(link->isPresent());
    EXPECT_FALSE(link->openDevice());
    EXPECT_FALSE(link->port());
}

TEST_F(UsbDeviceLinkTest, CloseRemovesObserversAndKeepsFollowingArrival)
{
    FakePort* port = new FakePort;
    FakeDevice* device = deviceWith({port});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    makeLink(root);
    ASSERT_TRUE(link->openDevice());
    ASSERT_TRUE(link->openDevice()); // reopening releases the first opening
    EXPECT_EQ(port->references(), 2u);

    link->closeDevice();
    EXPECT_FALSE(link->port());
    EXPECT_FALSE(device->hasObserver());
    EXPECT_EQ(port->receiveObserver(), nullptr);
    EXPECT_EQ(port->references(), 1u);
    EXPECT_TRUE(root->hasObserver());
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    EXPECT_EQ(status.presence, (std::vector<bool>{true}));
}

TEST_F(UsbDeviceLinkTest, ReportsArrivalAndRemoval)
{
    makeLink(root);
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    root->add(kLx62UsbVendorId, kLx62UsbProductId2, deviceWith({new FakePort}));
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    root->clear();
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    EXPECT_EQ(root->notifyListChanged(2), E_FAIL);
    EXPECT_EQ(status.presence, (std::vector<bool>{false, true, false}));
}

TEST_F(UsbDeviceLinkTest, ReportsTheSampleRateOfTheOpenDevice)
{
    FakeDevice* device = deviceWith({new FakePort});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    makeLink(root);
    ASSERT_TRUE(link->openDevice());
    EXPECT_EQ(device->notifyChanged(), S_OK);
    device->sampleRateHz = 96000;
    EXPECT_EQ(device->notifyChanged(), S_OK);
    device->infoFails = true;
    EXPECT_EQ(device->notifyChanged(), S_OK);
    EXPECT_EQ(status.rates, (std::vector<uint32_t>{48000, 96000}));
    uint32_t hertz = 0;
    EXPECT_FALSE(link->sampleRate(hertz));
}

TEST_F(UsbDeviceLinkTest, HandsReceivedBytesToTheReceiver)
{
    FakePort* port = new FakePort;
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, deviceWith({port}));
    makeLink(root);
    ASSERT_TRUE(link->openDevice());
    EXPECT_EQ(port->deliver({0xF0, 0x01, 0x02}), S_OK);
    EXPECT_EQ(port->deliver({0x03, 0xF7}), S_OK);
    EXPECT_EQ(received->bytes, (std::vector<uint8_t>{0xF0, 0x01, 0x02, 0x03, 0xF7}));

    IUsbBulkPortObserver* observer = port->receiveObserver();
    ASSERT_NE(observer, nullptr);
    UsbPortData noBytes{4, nullptr};
    uint8_t byte = 0;
    EXPECT_EQ(observer->notify(port, kUsbNotifyReceived, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(observer->notify(port, kUsbNotifyReceived, &noBytes, nullptr), E_FAIL);
    EXPECT_EQ(observer->notify(port, kUsbNotifyWriteDone, &byte, &byte), S_OK);
    EXPECT_EQ(observer->notify(port, 2, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(received->bytes.size(), 5u);

    void* asked = nullptr;
    EXPECT_EQ(observer->QueryInterface(IID_IUsbBulkPortObserver, &asked), S_OK);
    EXPECT_EQ(asked, observer);
    observer->Release();
    EXPECT_EQ(observer->QueryInterface(IID_IUsbBulkObserver, &asked), E_NOINTERFACE);
    EXPECT_EQ(asked, nullptr);
    observer->Release();
}

TEST_F(UsbDeviceLinkTest, DestructionWithdrawsEveryObserverAndEndsTheReceiver)
{
    FakePort* port = new FakePort;
    FakeDevice* device = deviceWith({port});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    makeLink(root);
    ASSERT_TRUE(link->openDevice());
    link.reset();
    EXPECT_FALSE(root->hasObserver());
    EXPECT_FALSE(device->hasObserver());
    EXPECT_EQ(port->receiveObserver(), nullptr);
    EXPECT_TRUE(received->destroyed);
    EXPECT_EQ(root->references(), 1u);
}

TEST_F(UsbDeviceLinkTest, FailingEnumerationMeansAbsent)
{
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, deviceWith({new FakePort}));
    root->enumerateFails = true;
    makeLink(root);
    EXPECT_FALSE(link->isPresent());
    EXPECT_FALSE(link->openDevice());
}

TEST(UsbDeviceLink, MissingComponentLeavesTheLinkInert)
{
    // The test's registry is empty: the component is not registered.
    RecordingStatus status;
    auto received = std::make_shared<Received>();
    UsbDeviceLink link(std::make_unique<RecordingReceiver>(received), &status);
    EXPECT_FALSE(link.hasComponent());
    EXPECT_FALSE(link.isPresent());
    EXPECT_FALSE(link.openDevice());
    link.closeDevice();

    UsbDeviceLink none(nullptr, std::make_unique<RecordingReceiver>(received), &status);
    EXPECT_FALSE(none.openDevice());
}
