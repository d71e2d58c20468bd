#include "server/link/UsbDeviceLink.h"

#include "server/link/tests/FakeUsbBulk.h"

#include <gtest/gtest.h>

#include <mutex>
#include <string>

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
    void devicePresenceChanged(bool present) override
    {
        presence.push_back(present);
        reports.push_back(present ? "present" : "absent");
    }
    void sampleRateChanged(uint32_t hertz) override { rates.push_back(hertz); }
    void openDeviceLost() override { reports.push_back("lost"); }

    std::vector<bool> presence;
    std::vector<uint32_t> rates;
    std::vector<std::string> reports; // presence and loss, in order
};

// A device with the given ports (null: a port that does not open); the device keeps the ports.
ComPtr<FakeDevice> deviceWith(std::vector<ComPtr<FakePort>> ports)
{
    ComPtr<FakeDevice> device = make<FakeDevice>();
    device->ports = std::move(ports);
    return device;
}

class UsbDeviceLinkTest : public ::testing::Test
{
protected:
    ~UsbDeviceLinkTest() override { link.reset(); }

    void makeLink(IUsbBulk* component)
    {
        link = std::make_unique<UsbDeviceLink>(component, std::make_unique<RecordingReceiver>(received),
                                               &status);
    }

    const ComPtr<FakeRoot> root = make<FakeRoot>();
    std::shared_ptr<Received> received = std::make_shared<Received>();
    RecordingStatus status;
    std::unique_ptr<UsbDeviceLink> link;
};

} // namespace

TEST_F(UsbDeviceLinkTest, WithoutMatchingDeviceNothingIsHeld)
{
    root->add(0x1234, kLx62UsbProductId1, deviceWith({make<FakePort>()}));
    root->add(kLx62UsbVendorId, 0x7777, deviceWith({make<FakePort>()}));
    makeLink(root.get());
    EXPECT_TRUE(root->hasObserver());
    EXPECT_FALSE(link->isPresent());
    EXPECT_FALSE(link->openDevice());
    EXPECT_FALSE(link->device());
    EXPECT_FALSE(link->port());
    EXPECT_TRUE(root->opened().empty());
}

TEST_F(UsbDeviceLinkTest, DeviceWithoutUsablePortIsPassedOver)
{
    const ComPtr<FakeDevice> portless = deviceWith({nullptr, nullptr});
    const ComPtr<FakePort> port = make<FakePort>();
    const ComPtr<FakeDevice> usable = deviceWith({nullptr, port});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, portless);
    root->add(kLx62UsbVendorId, kLx62UsbProductId2, usable);
    makeLink(root.get());

    ASSERT_TRUE(link->openDevice());
    EXPECT_EQ(root->opened(), (std::vector<uint32_t>{0, 1}));
    EXPECT_EQ(link->port().get(), port.get());
    EXPECT_EQ(link->device().get(), usable.get());
    EXPECT_EQ(portless->references(), 2u); // the test's and the root's: the link released it again
    EXPECT_TRUE(usable->hasObserver());
    EXPECT_TRUE(port->receiveObserver());
}

TEST_F(UsbDeviceLinkTest, MatchingDeviceThatDoesNotOpenEndsTheScan)
{
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, nullptr);
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, deviceWith({make<FakePort>()}));
    makeLink(root.get());
    EXPECT_TRUE(link->isPresent());
    EXPECT_FALSE(link->openDevice());
    EXPECT_FALSE(link->port());
}

TEST_F(UsbDeviceLinkTest, CloseRemovesObserversAndKeepsFollowingArrival)
{
    const ComPtr<FakePort> port = make<FakePort>();
    const ComPtr<FakeDevice> device = deviceWith({port});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    makeLink(root.get());
    ASSERT_TRUE(link->openDevice());
    ASSERT_TRUE(link->openDevice());   // reopening releases the first opening
    EXPECT_EQ(port->references(), 3u); // the test's, the device's and the link's

    link->closeDevice();
    EXPECT_FALSE(link->port());
    EXPECT_FALSE(device->hasObserver());
    EXPECT_FALSE(port->receiveObserver());
    EXPECT_EQ(port->references(), 2u);
    EXPECT_TRUE(root->hasObserver());
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    EXPECT_EQ(status.presence, (std::vector<bool>{true}));
}

TEST_F(UsbDeviceLinkTest, ReportsArrivalAndRemoval)
{
    makeLink(root.get());
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    root->add(kLx62UsbVendorId, kLx62UsbProductId2, deviceWith({make<FakePort>()}));
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    root->clear();
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    EXPECT_EQ(root->notifyListChanged(2), E_FAIL);
    EXPECT_EQ(status.presence, (std::vector<bool>{false, true, false}));
}

TEST_F(UsbDeviceLinkTest, ReportsTheLossOfTheOpenDeviceBeforeItsAbsence)
{
    const ComPtr<FakeDevice> device = deviceWith({make<FakePort>()});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    makeLink(root.get());
    EXPECT_EQ(root->notifyListChanged(), S_OK); // nothing open: nothing to lose
    ASSERT_TRUE(link->openDevice());
    EXPECT_FALSE(link->heldDeviceGone());
    EXPECT_EQ(root->notifyListChanged(), S_OK); // another device came or went: ours is still there

    // Unplugged: the component no longer serves the device object.
    device->infoFails = true;
    root->clear();
    EXPECT_TRUE(link->heldDeviceGone());
    EXPECT_EQ(root->notifyListChanged(), S_OK);
    EXPECT_EQ(status.reports, (std::vector<std::string>{"present", "present", "lost", "absent"}));

    link->closeDevice();
    EXPECT_FALSE(link->heldDeviceGone());
}

TEST_F(UsbDeviceLinkTest, ReportsTheSampleRateOfTheOpenDevice)
{
    const ComPtr<FakeDevice> device = deviceWith({make<FakePort>()});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    makeLink(root.get());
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
    const ComPtr<FakePort> port = make<FakePort>();
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, deviceWith({port}));
    makeLink(root.get());
    ASSERT_TRUE(link->openDevice());
    EXPECT_EQ(port->deliver({0xF0, 0x01, 0x02}), S_OK);
    EXPECT_EQ(port->deliver({0x03, 0xF7}), S_OK);
    EXPECT_EQ(received->bytes, (std::vector<uint8_t>{0xF0, 0x01, 0x02, 0x03, 0xF7}));

    const ComPtr<IUsbBulkPortObserver> observer = port->receiveObserver();
    ASSERT_TRUE(observer);
    UsbPortData noBytes{4, nullptr};
    uint8_t byte = 0;
    EXPECT_EQ(observer->notify(port.get(), kUsbNotifyReceived, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(observer->notify(port.get(), kUsbNotifyReceived, &noBytes, nullptr), E_FAIL);
    EXPECT_EQ(observer->notify(port.get(), kUsbNotifyWriteDone, &byte, &byte), S_OK);
    EXPECT_EQ(observer->notify(port.get(), 2, nullptr, nullptr), E_FAIL);
    EXPECT_EQ(received->bytes.size(), 5u);

    ComPtr<IUsbBulkPortObserver> asked;
    EXPECT_EQ(observer.as(asked), S_OK);
    EXPECT_EQ(asked.get(), observer.get());
    ComPtr<IUsbBulkObserver> other;
    EXPECT_EQ(observer.as(other), E_NOINTERFACE);
    EXPECT_FALSE(other);
}

TEST_F(UsbDeviceLinkTest, DestructionWithdrawsEveryObserverAndEndsTheReceiver)
{
    const ComPtr<FakePort> port = make<FakePort>();
    const ComPtr<FakeDevice> device = deviceWith({port});
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, device);
    makeLink(root.get());
    ASSERT_TRUE(link->openDevice());
    link.reset();
    EXPECT_FALSE(root->hasObserver());
    EXPECT_FALSE(device->hasObserver());
    EXPECT_FALSE(port->receiveObserver());
    EXPECT_TRUE(received->destroyed);
    EXPECT_EQ(root->references(), 1u);
}

TEST_F(UsbDeviceLinkTest, FailingEnumerationMeansAbsent)
{
    root->add(kLx62UsbVendorId, kLx62UsbProductId1, deviceWith({make<FakePort>()}));
    root->enumerateFails = true;
    makeLink(root.get());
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
