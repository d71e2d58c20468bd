// The notification thread: order, references, and removal while a notification runs.
#include "standins/usbbulk/ObserverHub.h"
#include "standins/usbbulk/tests/RecordingObservers.h"

#include "platform/kernel/tests/ChildProcess.h"

#include <gtest/gtest.h>

#include <atomic>
#include <future>
#include <sys/syscall.h>
#include <unistd.h>

namespace lx62::usbbulk {
namespace {

using com::ComPtr;
using testing::DevObserver;
using testing::PortObserver;
using testing::RootObserver;

HubEvent event(HubEvent::Kind kind, uint64_t generation = 0)
{
    HubEvent e;
    e.kind = kind;
    e.generation = generation;
    return e;
}

TEST(ObserverHub, DeliversInOrderToTheMatchingObservers)
{
    auto hub = ObserverHub::start();
    const ComPtr<RootObserver> root = com::make<RootObserver>();
    const ComPtr<DevObserver> current = com::make<DevObserver>();
    const ComPtr<DevObserver> stale = com::make<DevObserver>();
    const ComPtr<PortObserver> receiver = com::make<PortObserver>();
    const ComPtr<PortObserver> completions = com::make<PortObserver>();
    int port = 0;
    auto* source = reinterpret_cast<IUsbBulkPort*>(&port);
    hub->add(ObserverRole::DeviceList, &hub, 0, root.get());
    hub->add(ObserverRole::Device, current.get(), 2, current.get());
    hub->add(ObserverRole::Device, stale.get(), 1, stale.get());
    hub->add(ObserverRole::Receive, &port, 2, receiver.get(), source);
    hub->add(ObserverRole::WriteDone, &port, 2, completions.get(), source);
    EXPECT_EQ(2u, root->references());

    HubEvent received = event(HubEvent::Kind::Received, 2);
    received.bytes = {0xF0, 0xF7};
    HubEvent done = event(HubEvent::Kind::WriteDone);
    done.owner = &port;
    done.cookie = &done;
    done.buffer = &received;
    hub->post(event(HubEvent::Kind::DeviceChanged, 2));
    hub->post(received);
    hub->post(done);
    hub->post(event(HubEvent::Kind::DeviceListChanged));

    EXPECT_EQ(kUsbNotifyDeviceChanged, current->recorder.next()->kind);
    const auto bytes = receiver->recorder.next();
    ASSERT_TRUE(bytes);
    EXPECT_EQ(source, bytes->source);
    EXPECT_EQ((std::vector<uint8_t>{0xF0, 0xF7}), bytes->bytes);
    const auto completion = completions->recorder.next();
    ASSERT_TRUE(completion);
    EXPECT_EQ(kUsbNotifyWriteDone, completion->kind);
    EXPECT_EQ(static_cast<void*>(&done), completion->data);
    EXPECT_EQ(static_cast<void*>(&received), completion->extra);
    EXPECT_EQ(kUsbNotifyDeviceListChanged, root->recorder.next()->kind);
    EXPECT_EQ(0u, stale->recorder.pending()) << "an observer of an earlier arrival was called";
    EXPECT_EQ(0u, receiver->recorder.pending());

    hub->stop();
    EXPECT_EQ(1u, root->references()) << "stop lets go of every registration";
    EXPECT_EQ(1u, completions->references());
}

// The component frees the buffer of a completed write that no observer hears of; the sanitizer
// build reports the buffer as leaked otherwise.
TEST(ObserverHub, CompletionsNobodyHearsOfFreeTheirBuffers)
{
    auto hub = ObserverHub::start();
    RootObserver root;
    int port = 0;
    hub->add(ObserverRole::DeviceList, &hub, 0, &root);
    HubEvent done = event(HubEvent::Kind::WriteDone);
    done.owner = &port;
    done.buffer = CoTaskMemAlloc(19);
    ASSERT_NE(nullptr, done.buffer);
    hub->post(done);
    // Once the next event has arrived, the completion before it has been handled.
    hub->post(event(HubEvent::Kind::DeviceListChanged));
    EXPECT_EQ(kUsbNotifyDeviceListChanged, root.recorder.next()->kind);

    // A completion after the component stopped: nobody can hear of it any more.
    hub->stop();
    done.buffer = CoTaskMemAlloc(19);
    ASSERT_NE(nullptr, done.buffer);
    hub->post(done);
}

TEST(ObserverHub, RemovalWaitsForTheRunningNotification)
{
    auto hub = ObserverHub::start();
    const ComPtr<RootObserver> root = com::make<RootObserver>();
    std::promise<void> entered;
    std::promise<void> release;
    std::atomic<int> order{0};
    int notifyEnded = 0;
    root->onNotify = [&] {
        entered.set_value();
        release.get_future().wait();
        notifyEnded = ++order;
    };
    hub->add(ObserverRole::DeviceList, &hub, 0, root.get());
    hub->post(event(HubEvent::Kind::DeviceListChanged));
    ASSERT_EQ(std::future_status::ready, entered.get_future().wait_for(std::chrono::seconds(5)));

    std::atomic<pid_t> removerTid{0};
    int removeEnded = 0;
    std::thread remover([&] {
        removerTid = static_cast<pid_t>(::syscall(SYS_gettid));
        EXPECT_TRUE(hub->remove(&hub, root.get()));
        removeEnded = ++order;
    });
    while (removerTid == 0)
        std::this_thread::yield();
    EXPECT_TRUE(kernel::testing::waitUntilInFutex(removerTid, 5000));
    release.set_value();
    remover.join();
    EXPECT_LT(notifyEnded, removeEnded) << "removal returned while its observer was being called";
    EXPECT_EQ(1u, root->references());
    hub->stop();
}

TEST(ObserverHub, AnObserverMayRemoveItselfFromItsNotification)
{
    auto hub = ObserverHub::start();
    const ComPtr<RootObserver> root = com::make<RootObserver>();
    const ComPtr<RootObserver> sentinel = com::make<RootObserver>();
    bool removed = false;
    root->onNotify = [&] { removed = hub->remove(&hub, root.get()); };
    hub->add(ObserverRole::DeviceList, &hub, 0, root.get());
    hub->add(ObserverRole::DeviceList, &hub, 0, sentinel.get());
    hub->post(event(HubEvent::Kind::DeviceListChanged));
    hub->post(event(HubEvent::Kind::DeviceListChanged));
    ASSERT_TRUE(sentinel->recorder.next());
    ASSERT_TRUE(sentinel->recorder.next());
    EXPECT_TRUE(removed);
    EXPECT_TRUE(root->recorder.next(0));
    EXPECT_EQ(0u, root->recorder.pending()) << "a removed observer was called";
    EXPECT_EQ(1u, root->references());
    hub->stop();
}

} // namespace
} // namespace lx62::usbbulk
