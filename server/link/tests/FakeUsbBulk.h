// In-memory stand-ins for the driver's USB bulk component, for unit tests of the link and the
// output thread.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "interfaces/LX62DeviceIds.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <vector>

namespace lx62::server::test {

template <typename Interface> class FakeObject : public Interface
{
public:
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID iid, void** object) override
    {
        if (iid == IID_IUnknown || iid == lx62::com::iidOf<Interface>()) {
            *object = this;
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }
    ULONG STDMETHODCALLTYPE AddRef() override { return ++refs_; }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG count = --refs_;
        if (count == 0)
            delete this;
        return count;
    }
    ULONG references() const { return refs_; }

protected:
    virtual ~FakeObject() = default;

private:
    std::atomic<ULONG> refs_{1};
};

// The one observer a fake device or root keeps: adding replaces it, removing needs the same one.
template <typename Observer> void adviseSingle(Observer*& slot, uint32_t on, Observer* observer)
{
    if (on == kUsbAdviseAdd) {
        observer->AddRef();
        if (slot)
            slot->Release();
        slot = observer;
    } else if (slot == observer) {
        slot->Release();
        slot = nullptr;
    }
}

struct RecordedWrite
{
    uint32_t mode;
    std::vector<uint8_t> bytes;
    void* cookie;
};

// Records writes. Asynchronous writes complete at once on the writing thread (autoComplete) or
// when the test calls completeAll().
class FakePort final : public FakeObject<IUsbBulkPort>
{
public:
    std::atomic<HRESULT> writeResult{S_OK};
    std::atomic<bool> autoComplete{true};

    HRESULT STDMETHODCALLTYPE advise(uint32_t mode, IUsbBulkPortObserver* observer) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        IUsbBulkPortObserver** slot = nullptr;
        if (mode == kUsbPortAdviseReceive)
            slot = &receiver_;
        else if (mode == kUsbPortAdviseWriteDone)
            slot = &writeDone_;
        if (slot) {
            observer->AddRef();
            if (*slot)
                (*slot)->Release();
            *slot = observer;
            return S_OK;
        }
        if (mode != kUsbPortAdviseRemove)
            return E_INVALIDARG;
        for (IUsbBulkPortObserver** held : {&receiver_, &writeDone_}) {
            if (*held == observer) {
                (*held)->Release();
                *held = nullptr;
            }
        }
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE write(uint32_t mode, uint32_t length, uint8_t* bytes, void* cookie) override
    {
        const HRESULT result = writeResult;
        const bool accepted = SUCCEEDED(result) || result == E_PENDING;
        IUsbBulkPortObserver* completion = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            writes_.push_back(RecordedWrite{mode, std::vector<uint8_t>(bytes, bytes + length), cookie});
            if (mode == kUsbWriteAsync && accepted) {
                if (autoComplete && writeDone_) {
                    completion = writeDone_;
                    completion->AddRef();
                } else {
                    inFlight_.push_back({cookie, bytes});
                }
            }
        }
        changed_.notify_all();
        if (completion) {
            completion->notify(this, kUsbNotifyWriteDone, cookie, bytes);
            completion->Release();
        } else if (mode == kUsbWriteAsync && accepted && autoComplete) {
            freeInFlight();
        }
        return result;
    }

    // Completes every write still in flight, as the driver does.
    void completeAll()
    {
        std::vector<std::pair<void*, uint8_t*>> done;
        IUsbBulkPortObserver* completion = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            done.swap(inFlight_);
            completion = writeDone_;
            if (completion)
                completion->AddRef();
        }
        for (auto& [cookie, bytes] : done) {
            if (completion)
                completion->notify(this, kUsbNotifyWriteDone, cookie, bytes);
            else
                CoTaskMemFree(bytes);
        }
        if (completion)
            completion->Release();
    }

    HRESULT deliver(std::vector<uint8_t> bytes)
    {
        IUsbBulkPortObserver* receiver = receiveObserver();
        if (!receiver)
            return E_FAIL;
        UsbPortData data{static_cast<uint32_t>(bytes.size()), bytes.data()};
        const HRESULT hr = receiver->notify(this, kUsbNotifyReceived, &data, nullptr);
        receiver->Release();
        return hr;
    }

    // A referenced observer, or null.
    IUsbBulkPortObserver* receiveObserver()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        if (receiver_)
            receiver_->AddRef();
        return receiver_;
    }
    bool hasWriteDoneObserver()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return writeDone_ != nullptr;
    }

    bool waitForWrites(size_t count, std::chrono::milliseconds limit = std::chrono::seconds(5))
    {
        std::unique_lock<std::mutex> lock(mutex_);
        return changed_.wait_for(lock, limit, [&] { return writes_.size() >= count; });
    }
    std::vector<RecordedWrite> writes()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return writes_;
    }
    // Every byte written, in order.
    std::vector<uint8_t> stream()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        std::vector<uint8_t> all;
        for (const RecordedWrite& write : writes_)
            all.insert(all.end(), write.bytes.begin(), write.bytes.end());
        return all;
    }

private:
    ~FakePort() override
    {
        freeInFlight();
        for (IUsbBulkPortObserver* held : {receiver_, writeDone_}) {
            if (held)
                held->Release();
        }
    }
    void freeInFlight()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& [cookie, bytes] : inFlight_)
            CoTaskMemFree(bytes);
        inFlight_.clear();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RecordedWrite> writes_;
    std::vector<std::pair<void*, uint8_t*>> inFlight_;
    IUsbBulkPortObserver* receiver_ = nullptr;
    IUsbBulkPortObserver* writeDone_ = nullptr;
};

class FakeDevice final : public FakeObject<IUsbBulkDevice>
{
public:
    // Null entries are ports that do not open.
    std::vector<FakePort*> ports;
    std::atomic<uint32_t> sampleRateHz{48000};
    std::atomic<bool> infoFails{false};

    uint32_t STDMETHODCALLTYPE getPortCount() override { return static_cast<uint32_t>(ports.size()); }
    HRESULT STDMETHODCALLTYPE getPort(uint32_t index, IUsbBulkPort** port) override
    {
        *port = nullptr;
        if (index >= ports.size() || !ports[index])
            return E_FAIL;
        ports[index]->AddRef();
        *port = ports[index];
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE getRecord(UsbDeviceRecord*) override { return E_NOTIMPL; }
    HRESULT STDMETHODCALLTYPE getInfo(UsbDeviceInfo* info) override
    {
        if (infoFails)
            return E_FAIL;
        std::memset(info, 0, sizeof *info);
        info->state = 1;
        info->sampleRate = sampleRateHz;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE advise(uint32_t on, IUsbBulkDevObserver* observer) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        adviseSingle(observer_, on, observer);
        return S_OK;
    }
    bool hasObserver()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return observer_ != nullptr;
    }
    HRESULT notifyChanged()
    {
        IUsbBulkDevObserver* observer = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            observer = observer_;
            if (observer)
                observer->AddRef();
        }
        if (!observer)
            return E_FAIL;
        const HRESULT hr = observer->notify(kUsbNotifyDeviceChanged, nullptr);
        observer->Release();
        return hr;
    }

private:
    ~FakeDevice() override
    {
        for (FakePort* port : ports) {
            if (port)
                port->Release();
        }
        if (observer_)
            observer_->Release();
    }

    std::mutex mutex_;
    IUsbBulkDevObserver* observer_ = nullptr;
};

struct FakeEntry
{
    uint16_t vendorId;
    uint16_t productId;
    FakeDevice* device; // null: openDevice fails
};

class FakeRoot final : public FakeObject<IUsbBulk>
{
public:
    std::atomic<bool> enumerateFails{false};

    // Takes the device reference.
    void add(uint16_t vendorId, uint16_t productId, FakeDevice* device)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        entries_.push_back({vendorId, productId, device});
    }
    void clear()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        releaseEntries();
    }

    HRESULT STDMETHODCALLTYPE enumerate(UsbDeviceList* list) override
    {
        if (enumerateFails)
            return E_FAIL;
        std::lock_guard<std::mutex> guard(mutex_);
        list->count = static_cast<uint32_t>(entries_.size());
        list->items = nullptr;
        if (entries_.empty())
            return S_FALSE;
        list->items =
            static_cast<UsbDeviceRecord*>(CoTaskMemAlloc(sizeof(UsbDeviceRecord) * entries_.size()));
        for (size_t i = 0; i < entries_.size(); ++i) {
            std::memset(&list->items[i], 0, sizeof(UsbDeviceRecord));
            list->items[i].state = 1;
            list->items[i].vendorId = entries_[i].vendorId;
            list->items[i].productId = entries_[i].productId;
        }
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE openDevice(uint32_t index, IUsbBulkDevice** device) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        *device = nullptr;
        opened_.push_back(index);
        if (index >= entries_.size() || !entries_[index].device)
            return E_INVALIDARG;
        entries_[index].device->AddRef();
        *device = entries_[index].device;
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE advise(uint32_t on, IUsbBulkObserver* observer) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        adviseSingle(observer_, on, observer);
        return S_OK;
    }
    bool hasObserver()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return observer_ != nullptr;
    }
    std::vector<uint32_t> opened()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return opened_;
    }
    HRESULT notifyListChanged(uint32_t kind = kUsbNotifyDeviceListChanged)
    {
        IUsbBulkObserver* observer = nullptr;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            observer = observer_;
            if (observer)
                observer->AddRef();
        }
        if (!observer)
            return E_FAIL;
        const HRESULT hr = observer->notify(kind, nullptr);
        observer->Release();
        return hr;
    }

private:
    ~FakeRoot() override
    {
        releaseEntries();
        if (observer_)
            observer_->Release();
    }
    void releaseEntries()
    {
        for (FakeEntry& entry : entries_) {
            if (entry.device)
                entry.device->Release();
        }
        entries_.clear();
    }

    std::mutex mutex_;
    std::vector<FakeEntry> entries_;
    std::vector<uint32_t> opened_;
    IUsbBulkObserver* observer_ = nullptr;
};

} // namespace lx62::server::test
