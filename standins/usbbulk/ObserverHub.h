// The observers registered on the component's objects, and the thread that notifies them.
//
// Every notification is made on the hub's own thread, in the order posted, never with a lock held.
// Removing an observer waits until a notification of it that is running has returned, unless the
// removal comes from the hub's thread itself (from inside a notification).
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComPtr.h"
#include "platform/com/ModuleThread.h"
#include "standins/usbbulk/ModuleCounter.h"

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

namespace lx62::usbbulk {

enum class ObserverRole
{
    DeviceList, // IUsbBulkObserver on the root
    Device,     // IUsbBulkDevObserver on a device
    Receive,    // IUsbBulkPortObserver on a port, mode 3
    WriteDone,  // IUsbBulkPortObserver on a port, mode 4
};

struct HubEvent
{
    enum class Kind
    {
        DeviceListChanged, // to every DeviceList observer
        DeviceChanged,     // to the Device observers of `generation`
        Received,          // `bytes` to the Receive observers of `generation`
        WriteDone,         // `cookie` and `buffer` to the WriteDone observers of `owner`
    };

    Kind kind = Kind::DeviceListChanged;
    uint64_t generation = 0;
    const void* owner = nullptr;
    std::vector<uint8_t> bytes;
    void* cookie = nullptr;
    void* buffer = nullptr;
};

// Threads: add, remove and post from any thread; notifications on the hub's thread. One mutex
// guards the registrations, the queue and the running notification.
class ObserverHub : public std::enable_shared_from_this<ObserverHub>
{
public:
    static std::shared_ptr<ObserverHub> start();
    // Ends the thread (joined, unless this is the hub's thread, which then ends on its own while the
    // module stays loaded), drops what is queued and lets go of every registration.
    void stop();

    // Holds a reference to the observer until it is removed. `owner` is the object it was added on
    // (a port also passes itself as `port`, the source of its notifications); `generation` the
    // device arrival the owner belongs to.
    void add(ObserverRole role, const void* owner, uint64_t generation, IUnknown* observer,
             IUsbBulkPort* port = nullptr);
    // Removes every registration of `observer` on `owner`; false when there was none.
    bool remove(const void* owner, IUnknown* observer);
    // Removes every registration on `owner` (the object is going away).
    void removeOwner(const void* owner);

    void post(HubEvent event);
    // Posts received bytes (kind Received) in a buffer the hub keeps for reuse, so that a steady
    // stream of input allocates nothing.
    void postReceived(uint64_t generation, std::span<const uint8_t> bytes);

    ObserverHub(const ObserverHub&) = delete;
    ObserverHub& operator=(const ObserverHub&) = delete;
    ObserverHub() = default;

private:
    struct Entry
    {
        uint64_t id;
        ObserverRole role;
        const void* owner;
        uint64_t generation;
        lx62::com::ComPtr<IUnknown> observer; // the registration's reference
        IUsbBulkPort* port;
    };

    // Events queued at once before the queue grows.
    static constexpr size_t kQueueRoom = 32;
    // Buffers of input ready before the first arrives and kept after delivery, one for each event the
    // queue has room for: a notification thread held up by a busy machine meets a backlog of
    // messages without allocating. A burst beyond this many lets the extra buffers go.
    static constexpr size_t kSpareBuffers = kQueueRoom;
    // Room of each spare buffer: more than any message the device streams (a meter report).
    static constexpr size_t kSpareBufferRoom = 512;

    void run();
    void deliver(const HubEvent& event);
    bool matches(const Entry& entry, const HubEvent& event) const;
    // Takes out the entries chosen by `pick` and waits until none of them is being notified; their
    // references go with the returned list, after the lock.
    template <typename Pick> std::vector<lx62::com::ComPtr<IUnknown>> extract(Pick pick);

    std::mutex mutex_;
    std::condition_variable wake_;
    std::condition_variable idle_;
    std::vector<HubEvent> events_; // taken as a whole by the hub's thread, which gives it back empty
    std::vector<std::vector<uint8_t>> spareBuffers_;
    // The hub's thread's own, kept between events: the entries an event goes to, and each observer's
    // copy of received bytes.
    std::vector<uint64_t> targets_;
    std::vector<uint8_t> observerCopy_;
    std::vector<Entry> entries_;
    uint64_t nextId_ = 1;
    uint64_t running_ = 0; // id of the entry being notified, 0 for none
    bool stopping_ = false;
    lx62::com::ModuleThread thread_;
    std::thread::id threadId_; // set by the thread itself, under the mutex
    CountedObject counted_;
};

} // namespace lx62::usbbulk
