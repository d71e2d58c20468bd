// Observers for the tests: each notification is recorded, and a test waits for the one it
// expects with a bounded time-out.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <optional>
#include <vector>

namespace lx62::usbbulk::testing {

struct Notification
{
    uint32_t kind = 0;
    void* data = nullptr;
    void* extra = nullptr;
    IUsbBulkPort* source = nullptr;
    std::vector<uint8_t> bytes; // a copy of received bytes
};

// Notifications from the component's thread, taken by the test thread.
class Recorder
{
public:
    void push(Notification notification)
    {
        {
            std::lock_guard<std::mutex> guard(mutex_);
            received_.push_back(std::move(notification));
        }
        changed_.notify_all();
    }

    // The oldest notification, within `timeoutMs`.
    std::optional<Notification> next(int timeoutMs = 5000)
    {
        std::unique_lock<std::mutex> lock(mutex_);
        if (!changed_.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [&] { return !received_.empty(); }))
            return std::nullopt;
        Notification notification = std::move(received_.front());
        received_.pop_front();
        return notification;
    }

    // Received bytes, joined, until `count` bytes arrived (within `timeoutMs`).
    std::optional<std::vector<uint8_t>> bytes(size_t count, int timeoutMs = 5000)
    {
        std::vector<uint8_t> joined;
        while (joined.size() < count) {
            std::optional<Notification> notification = next(timeoutMs);
            if (!notification)
                return std::nullopt;
            joined.insert(joined.end(), notification->bytes.begin(), notification->bytes.end());
        }
        return joined;
    }

    size_t pending()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return received_.size();
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<Notification> received_;
};

// Made with com::make and held by a ComPtr; the count shows the references the component holds.
template <typename Interface> class CountedObserver : public com::ComObject<Interface>
{
public:
    ULONG references()
    {
        this->AddRef();
        return this->Release();
    }

    Recorder recorder;
};

// Root and device observers; `onNotify` runs inside the notification (on the component's thread).
template <typename Interface> class StateObserver final : public CountedObserver<Interface>
{
public:
    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, void* data) override
    {
        if (onNotify)
            onNotify();
        this->recorder.push({kind, data, nullptr, nullptr, {}});
        return S_OK;
    }
    std::function<void()> onNotify;
};

using RootObserver = StateObserver<IUsbBulkObserver>;
using DevObserver = StateObserver<IUsbBulkDevObserver>;

class PortObserver final : public CountedObserver<IUsbBulkPortObserver>
{
public:
    HRESULT STDMETHODCALLTYPE notify(IUsbBulkPort* source, uint32_t kind, void* data, void* extra) override
    {
        if (onNotify)
            onNotify();
        Notification notification{kind, data, extra, source, {}};
        if (kind == kUsbNotifyReceived && data) {
            const auto* portData = static_cast<const UsbPortData*>(data);
            notification.bytes.assign(portData->bytes, portData->bytes + portData->count);
            notification.data = nullptr; // valid only during the call
        }
        recorder.push(std::move(notification));
        return S_OK;
    }
    std::function<void()> onNotify;
};

} // namespace lx62::usbbulk::testing
