#include "standins/usbbulk/ObserverHub.h"

#include <algorithm>
#include <pthread.h>

namespace lx62::usbbulk {

namespace {

// A completed write nobody hears of: its buffer is the component's to free, as a driver frees a
// transfer whose client stopped listening.
void dropUndelivered(const HubEvent& event)
{
    if (event.kind == HubEvent::Kind::WriteDone && event.buffer)
        CoTaskMemFree(event.buffer);
}

} // namespace

std::shared_ptr<ObserverHub> ObserverHub::start()
{
    auto hub = std::make_shared<ObserverHub>();
    std::lock_guard<std::mutex> guard(hub->mutex_);
    hub->events_.reserve(kQueueRoom);
    hub->spareBuffers_.resize(kSpareBuffers);
    for (std::vector<uint8_t>& buffer : hub->spareBuffers_)
        buffer.reserve(kSpareBufferRoom);
    // The thread shares the hub, so a stop from inside a notification leaves it nothing dangling.
    hub->thread_ = lx62::com::ModuleThread([self = hub] {
        ::pthread_setname_np(::pthread_self(), "usb-notify");
        self->run();
    });
    if (!hub->thread_.started())
        return nullptr;
    return hub;
}

void ObserverHub::stop()
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        stopping_ = true;
        for (const HubEvent& event : events_)
            dropUndelivered(event);
        events_.clear();
    }
    wake_.notify_all();
    if (thread_.isCurrent())
        thread_.release();
    else
        thread_.join();
    extract([](const Entry&) { return true; });
}

void ObserverHub::add(ObserverRole role, const void* owner, uint64_t generation, IUnknown* observer,
                      IUsbBulkPort* port)
{
    lx62::com::ComPtr<IUnknown> held(observer);
    std::lock_guard<std::mutex> guard(mutex_);
    entries_.push_back({nextId_++, role, owner, generation, std::move(held), port});
}

template <typename Pick> std::vector<lx62::com::ComPtr<IUnknown>> ObserverHub::extract(Pick pick)
{
    std::vector<lx62::com::ComPtr<IUnknown>> taken;
    std::vector<uint64_t> ids;
    std::unique_lock<std::mutex> lock(mutex_);
    auto kept =
        std::stable_partition(entries_.begin(), entries_.end(), [&](const Entry& e) { return !pick(e); });
    for (auto it = kept; it != entries_.end(); ++it) {
        taken.push_back(std::move(it->observer));
        ids.push_back(it->id);
    }
    entries_.erase(kept, entries_.end());
    if (std::this_thread::get_id() != threadId_) {
        idle_.wait(lock, [&] { return std::find(ids.begin(), ids.end(), running_) == ids.end(); });
    }
    return taken;
}

bool ObserverHub::remove(const void* owner, IUnknown* observer)
{
    return !extract([&](const Entry& e) { return e.owner == owner && e.observer.get() == observer; }).empty();
}

void ObserverHub::removeOwner(const void* owner)
{
    extract([&](const Entry& e) { return e.owner == owner; });
}

void ObserverHub::post(HubEvent event)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopping_) {
            dropUndelivered(event);
            return;
        }
        events_.push_back(std::move(event));
    }
    wake_.notify_all();
}

void ObserverHub::postReceived(uint64_t generation, std::span<const uint8_t> bytes)
{
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (stopping_)
            return;
        HubEvent event;
        event.kind = HubEvent::Kind::Received;
        event.generation = generation;
        if (!spareBuffers_.empty()) {
            event.bytes = std::move(spareBuffers_.back());
            spareBuffers_.pop_back();
        }
        event.bytes.assign(bytes.begin(), bytes.end());
        events_.push_back(std::move(event));
    }
    wake_.notify_all();
}

void ObserverHub::run()
{
    std::vector<HubEvent> batch;
    batch.reserve(kQueueRoom);
    std::unique_lock<std::mutex> lock(mutex_);
    threadId_ = std::this_thread::get_id();
    while (true) {
        wake_.wait(lock, [&] { return stopping_ || !events_.empty(); });
        if (stopping_)
            return;
        batch.swap(events_);
        lock.unlock();
        // In the order posted; after a stop, deliver() drops what is left.
        for (const HubEvent& event : batch)
            deliver(event);
        lock.lock();
        for (HubEvent& event : batch) {
            if (event.kind == HubEvent::Kind::Received && spareBuffers_.size() < kSpareBuffers)
                spareBuffers_.push_back(std::move(event.bytes));
        }
        batch.clear();
    }
}

bool ObserverHub::matches(const Entry& entry, const HubEvent& event) const
{
    switch (event.kind) {
    case HubEvent::Kind::DeviceListChanged:
        return entry.role == ObserverRole::DeviceList;
    case HubEvent::Kind::DeviceChanged:
        return entry.role == ObserverRole::Device && entry.generation == event.generation;
    case HubEvent::Kind::Received:
        return entry.role == ObserverRole::Receive && entry.generation == event.generation;
    case HubEvent::Kind::WriteDone:
        return entry.role == ObserverRole::WriteDone && entry.owner == event.owner;
    }
    return false;
}

void ObserverHub::deliver(const HubEvent& event)
{
    targets_.clear();
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (const Entry& entry : entries_) {
            if (matches(entry, event))
                targets_.push_back(entry.id);
        }
    }
    bool delivered = false;
    for (const uint64_t id : targets_) {
        IUnknown* observer = nullptr;
        IUsbBulkPort* port = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            if (stopping_)
                break;
            const auto found =
                std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.id == id; });
            if (found == entries_.end())
                continue; // removed meanwhile
            observer = found->observer.get();
            port = found->port;
            running_ = id;
        }
        // The registration's reference keeps the observer alive: removal waits for this call.
        switch (event.kind) {
        case HubEvent::Kind::DeviceListChanged:
            static_cast<IUsbBulkObserver*>(observer)->notify(kUsbNotifyDeviceListChanged, nullptr);
            break;
        case HubEvent::Kind::DeviceChanged:
            static_cast<IUsbBulkDevObserver*>(observer)->notify(kUsbNotifyDeviceChanged, nullptr);
            break;
        case HubEvent::Kind::Received: {
            // Each observer gets its own copy: it may change the bytes it is handed.
            observerCopy_.assign(event.bytes.begin(), event.bytes.end());
            UsbPortData data{static_cast<uint32_t>(observerCopy_.size()), observerCopy_.data()};
            static_cast<IUsbBulkPortObserver*>(observer)->notify(port, kUsbNotifyReceived, &data, nullptr);
            break;
        }
        case HubEvent::Kind::WriteDone:
            static_cast<IUsbBulkPortObserver*>(observer)->notify(port, kUsbNotifyWriteDone, event.cookie,
                                                                 event.buffer);
            break;
        }
        delivered = true;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            running_ = 0;
        }
        idle_.notify_all();
    }
    if (!delivered)
        dropUndelivered(event);
}

} // namespace lx62::usbbulk
