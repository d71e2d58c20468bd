// The device binding: controllers follow the device and write their own changes, always through
// events on the GUI thread; status reports become the application's events.
#include "mixer/app/binding/AbstractController.h"
#include "mixer/app/binding/AppEvents.h"
#include "mixer/app/binding/NotificationController.h"
#include "mixer/app/binding/StatusObserver.h"
#include "mixer/app/binding/WideText.h"
#include "testsupport/FakeParmlink.h"

#include "platform/com/ComApi.h"
#include "platform/com/ComObject.h"
#include "platform/com/ComPtr.h"

#include <QCoreApplication>
#include <QThread>
#include <QWidget>

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using lx62::com::ComPtr;
using lx62::testsupport::FakeParmlink;

namespace {

class RecordingController : public AbstractController
{
public:
    using AbstractController::AbstractController;

    struct Update
    {
        int32_t value;
        QString text;
        bool onGuiThread;
    };
    std::vector<Update> updates;

protected:
    void updateValue(ParamChangeEvent* event) override
    {
        updates.push_back({event->value(), event->text(), QThread::currentThread() == qApp->thread()});
    }
};

// Collects the application events posted to it.
class EventSink : public QObject
{
public:
    struct Received
    {
        int type;
        uint32_t value;
    };
    std::vector<Received> received;

protected:
    void customEvent(QEvent* event) override
    {
        const auto* status = dynamic_cast<StatusObserverEvent*>(event);
        received.push_back({event->type(), status != nullptr ? status->value() : 0xFFFFFFFFu});
    }
};

class Receiver : public QWidget
{
    Q_OBJECT

public:
    std::vector<uint32_t> values;
    int plainCalls = 0;

public slots:
    void slotValue(UINT32 value) { values.push_back(value); }
    void slotPlain() { ++plainCalls; }
};

class DeviceBinding : public testing::Test
{
protected:
    DeviceBinding() : fake(lx62::com::make<FakeParmlink>()) { fake->setTextPrefix(u"v"); }

    void deliver() { QCoreApplication::sendPostedEvents(); }

    ComPtr<FakeParmlink> fake;
};

} // namespace

TEST_F(DeviceBinding, BoundControlShowsTheDeviceValueOnlyAfterTheEventLoopRan)
{
    fake->poke(12, 2, 77);
    RecordingController control(nullptr);
    control.bind(12, 2, fake.get());

    EXPECT_TRUE(control.updates.empty());
    EXPECT_EQ(fake->observerCount(12, 2), 1);
    deliver();
    ASSERT_EQ(control.updates.size(), 1u);
    EXPECT_EQ(control.updates[0].value, 77);
    EXPECT_EQ(control.updates[0].text, QStringLiteral("v77"));
}

TEST_F(DeviceBinding, ControlFollowsChangesFromTheDeviceThreadOnTheGuiThread)
{
    RecordingController control(nullptr);
    control.bind(30, 0, fake.get());
    deliver();
    control.updates.clear();

    std::thread device([this] {
        fake->deviceChange(30, 0, 5);
        fake->deviceChange(30, 0, 6);
        fake->deviceChange(31, 0, 99); // another parameter: not this control's
    });
    device.join();
    EXPECT_TRUE(control.updates.empty());
    deliver();
    ASSERT_EQ(control.updates.size(), 2u);
    EXPECT_EQ(control.updates[0].value, 5);
    EXPECT_EQ(control.updates[1].value, 6);
    EXPECT_EQ(control.updates[1].text, QStringLiteral("v6"));
    EXPECT_TRUE(control.updates[0].onGuiThread);
    EXPECT_TRUE(control.updates[1].onGuiThread);
}

TEST_F(DeviceBinding, OwnWriteGoesToTheDeviceAndComesBackAsAnEvent)
{
    RecordingController control(nullptr);
    control.bind(12, 3, fake.get());
    deliver();
    control.updates.clear();

    control.setValue(55);
    const auto writes = fake->writes();
    ASSERT_EQ(writes.size(), 1u);
    EXPECT_EQ(writes[0].param, 12);
    EXPECT_EQ(writes[0].element, 3);
    EXPECT_EQ(writes[0].value, 55);
    EXPECT_TRUE(writes[0].send);
    EXPECT_TRUE(control.updates.empty()) << "the display changes only when the change comes back";
    deliver();
    ASSERT_EQ(control.updates.size(), 1u);
    EXPECT_EQ(control.updates[0].value, 55);
}

TEST_F(DeviceBinding, RebindingReplacesTheObserverAndUnbindingLetsTheProviderGo)
{
    const ULONG before = fake->references();
    {
        RecordingController control(nullptr);
        control.bind(12, 0, fake.get());
        EXPECT_EQ(fake->references(), before + 1);
        control.bind(13, 0, fake.get());
        EXPECT_EQ(fake->observerCount(12, 0), 0);
        EXPECT_EQ(fake->observerCount(13, 0), 1);
        EXPECT_EQ(fake->references(), before + 1) << "the same provider is held once";
        deliver();
        control.updates.clear();

        fake->deviceChange(12, 0, 1);
        deliver();
        EXPECT_TRUE(control.updates.empty());

        control.bind(14, 0, nullptr);
        EXPECT_FALSE(control.isBound());
        EXPECT_EQ(fake->observerCount(), 0);
        EXPECT_EQ(fake->references(), before);
        control.setValue(3);
        EXPECT_TRUE(fake->writes().empty());

        control.bind(15, 1, fake.get());
        EXPECT_EQ(fake->observerCount(15, 1), 1);
    }
    EXPECT_EQ(fake->observerCount(), 0) << "the destructor unregisters";
    EXPECT_EQ(fake->references(), before);
}

TEST_F(DeviceBinding, EventsPendingForADestroyedControlAreDropped)
{
    auto control = std::make_unique<RecordingController>(nullptr);
    control->bind(12, 0, fake.get());
    fake->deviceChange(12, 0, 4);
    control.reset();
    deliver(); // must not reach the deleted control
    EXPECT_EQ(fake->observerCount(), 0);
}

TEST_F(DeviceBinding, RangeAndDefaultNeedABindingAndTheServersAnswer)
{
    RecordingController control(nullptr);
    int32_t minimum = 0;
    int32_t maximum = 0;
    bool isSigned = false;
    EXPECT_FALSE(control.getRange(&minimum, &maximum, &isSigned));
    EXPECT_FALSE(control.getDefault(&minimum, &isSigned));

    control.bind(15, 0, fake.get());
    EXPECT_FALSE(control.getRange(&minimum, &maximum, nullptr)) << "the server refused";
    fake->setRange(15, -64, 63, true);
    EXPECT_TRUE(control.getRange(&minimum, &maximum, &isSigned));
    EXPECT_EQ(minimum, -64);
    EXPECT_EQ(maximum, 63);
    EXPECT_TRUE(isSigned);
    EXPECT_TRUE(control.getRange(&minimum, &maximum, nullptr));
    int32_t value = 0;
    EXPECT_TRUE(control.getDefault(&value, nullptr));
    EXPECT_EQ(value, -64);
}

TEST_F(DeviceBinding, ChangeWithoutTextGivesAnEmptyTextAndUnboundControlsPostNothing)
{
    RecordingController control(nullptr);
    control.postParamChange(1, u"ignored");
    deliver();
    EXPECT_TRUE(control.updates.empty());

    control.bind(12, 0, fake.get());
    deliver();
    control.updates.clear();
    control.postParamChange(9, nullptr);
    deliver();
    ASSERT_EQ(control.updates.size(), 1u);
    EXPECT_TRUE(control.updates[0].text.isEmpty());
}

TEST(WideText, ConvertsBothWays)
{
    EXPECT_TRUE(fromWideText(nullptr).isEmpty());
    EXPECT_EQ(fromWideText(u"ANLG \u00e9"), QStringLiteral("ANLG \u00e9"));
    LPOLESTR copy = toCoTaskMemString(QStringLiteral("-12.5dB"));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(std::u16string(copy), u"-12.5dB");
    CoTaskMemFree(copy);
    copy = toCoTaskMemString(QString());
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy[0], u'\0');
    CoTaskMemFree(copy);
}

struct StatusCase
{
    StatusKind kind;
    uint32_t value;
    HRESULT result;
    int eventType; // 0: nothing posted
    uint32_t eventValue;
};

class StatusEvents : public testing::TestWithParam<StatusCase>
{
};

TEST_P(StatusEvents, BecomeTheApplicationsEvents)
{
    const StatusCase& c = GetParam();
    EventSink sink;
    StatusObserver observer(&sink);
    EXPECT_EQ(observer.notify(static_cast<uint32_t>(c.kind), 0, c.value), c.result);
    QCoreApplication::sendPostedEvents();
    if (c.eventType == 0) {
        EXPECT_TRUE(sink.received.empty());
        return;
    }
    ASSERT_EQ(sink.received.size(), 1u);
    EXPECT_EQ(sink.received[0].type, c.eventType);
    EXPECT_EQ(sink.received[0].value, c.eventValue);
}

INSTANTIATE_TEST_SUITE_P(Kinds, StatusEvents,
                         testing::Values(StatusCase{StatusKind::OperationDone, 5, S_OK, 1007, 5},
                                         StatusCase{StatusKind::VersionInfo, 24, S_OK, 1010, 24},
                                         StatusCase{StatusKind::DevicePresence, 0, S_OK, 1012, 0},
                                         StatusCase{StatusKind::DevicePresence, 1, S_OK, 1012, 1},
                                         StatusCase{StatusKind::SampleRate, 44100, S_OK, 1013, 0},
                                         StatusCase{StatusKind::SampleRate, 96000, S_OK, 1013, 3},
                                         StatusCase{StatusKind::SampleRate, 192000, S_OK, 1013, 5},
                                         StatusCase{StatusKind::SampleRate, 32000, E_FAIL, 0, 0},
                                         StatusCase{static_cast<StatusKind>(7), 1, S_OK, 0, 0}));

TEST(StatusEventsFromThreads, ArePostedNotDelivered)
{
    EventSink sink;
    StatusObserver observer(&sink);
    std::thread driver(
        [&observer] { observer.notify(static_cast<uint32_t>(StatusKind::DevicePresence), 0, 1); });
    driver.join();
    EXPECT_TRUE(sink.received.empty());
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(sink.received.size(), 1u);

    StatusObserver orphan(nullptr);
    EXPECT_EQ(orphan.notify(0, 0, 0), E_FAIL);
    void* object = &orphan;
    EXPECT_EQ(orphan.QueryInterface(IID_IStatusObserver, &object), E_FAIL);
    EXPECT_EQ(object, nullptr);
}

TEST_F(DeviceBinding, NotificationControllerDeliversTheValueToAUint32Slot)
{
    Receiver receiver;
    fake->poke(102, 0, 2);
    auto* controller = new NotificationController(fake.get(), &receiver, 102, 0, SLOT(slotValue(UINT32)),
                                                  Qt::AutoConnection);
    EXPECT_FALSE(controller->isVisible());
    deliver();
    ASSERT_EQ(receiver.values.size(), 1u);
    EXPECT_EQ(receiver.values[0], 2u);

    fake->deviceChange(102, 0, 3);
    deliver();
    ASSERT_EQ(receiver.values.size(), 2u);
    EXPECT_EQ(receiver.values[1], 3u);
    EXPECT_EQ(receiver.plainCalls, 0);
}

TEST_F(DeviceBinding, NotificationControllerConnectsOnlyThePlainSignalForOtherSlots)
{
    Receiver receiver;
    new NotificationController(fake.get(), &receiver, 40, 1, SLOT(slotPlain()), Qt::AutoConnection);
    deliver();
    EXPECT_EQ(receiver.plainCalls, 1);
    fake->deviceChange(40, 1, 1);
    deliver();
    EXPECT_EQ(receiver.plainCalls, 2);
    EXPECT_TRUE(receiver.values.empty());
}

TEST_F(DeviceBinding, NotificationControllerWithoutProviderStaysUnbound)
{
    Receiver receiver;
    auto* controller =
        new NotificationController(nullptr, &receiver, 40, 1, SLOT(slotPlain()), Qt::AutoConnection);
    EXPECT_FALSE(controller->isBound());
    controller->postParamChange(1, nullptr);
    deliver();
    EXPECT_EQ(receiver.plainCalls, 0);
    EXPECT_EQ(fake->observerCount(), 0);
}

#include "DeviceBindingTest.moc"
