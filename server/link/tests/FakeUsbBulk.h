// In-memory stand-ins for the driver's USB bulk component, for unit tests of the link and the
// output thread.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "interfaces/LX62DeviceIds.h"
#include "platform/com/ComObject.h"
#include "platform/com/TaskMemory.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <utility>
#include <vector>

namespace lx62::server::test {

using lx62::com::ComPtr;
using lx62::com::make;

// Made with make<>() and held by ComPtr; the count shows the references the code under test holds.
template <typename Interface> class FakeObject : public lx62::com::ComObject<Interface>
{
public:
    ULONG references()
    {
        this->AddRef();
        return this->Release();
    }
};

// The one observer a fake device or root keeps: adding replaces it, removing needs the same one.
template <typename Observer> void adviseSingle(ComPtr<Observer>& slot, uint32_t on, Observer* observer)
{
    if (on == kUsbAdviseAdd)
        slot = ComPtr<Observer>(observer);
    else if (slot.get() == observer)
        slot = nullptr;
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
        ComPtr<IUsbBulkPortObserver> dropped[2]; // released after the lock
        std::lock_guard<std::mutex> guard(mutex_);
        if (mode == kUsbPortAdviseReceive || mode == kUsbPortAdviseWriteDone) {
            ComPtr<IUsbBulkPortObserver>& slot = mode == kUsbPortAdviseReceive ? receiver_ : writeDone_;
            dropped[0] = std::exchange(slot, ComPtr<IUsbBulkPortObserver>(observer));
            return S_OK;
        }
        if (mode != kUsbPortAdviseRemove)
            return E_INVALIDARG;
        if (receiver_.get() == observer)
            dropped[0] = std::move(receiver_);
        if (writeDone_.get() == observer)
            dropped[1] = std::move(writeDone_);
        return S_OK;
    }

    HRESULT STDMETHODCALLTYPE write(uint32_t mode, uint32_t length, uint8_t* bytes, void* cookie) override
    {
        const HRESULT result = writeResult;
        const bool accepted = SUCCEEDED(result) || result == E_PENDING;
        ComPtr<IUsbBulkPortObserver> completion;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            writes_.push_back(RecordedWrite{mode, std::vector<uint8_t>(bytes, bytes + length), cookie});
            if (mode == kUsbWriteAsync && accepted) {
                if (autoComplete && writeDone_)
                    completion = writeDone_;
                else
                    inFlight_.push_back({cookie, bytes});
            }
        }
        changed_.notify_all();
        if (completion)
            completion->notify(this, kUsbNotifyWriteDone, cookie, bytes);
        else if (mode == kUsbWriteAsync && accepted && autoComplete)
            freeInFlight();
        return result;
    }

    // Completes every write still in flight, as the driver does.
    void completeAll()
    {
        std::vector<std::pair<void*, uint8_t*>> done;
        ComPtr<IUsbBulkPortObserver> completion;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            done.swap(inFlight_);
            completion = writeDone_;
        }
        for (auto& [cookie, bytes] : done) {
            lx62::com::TaskMemory<uint8_t> block(bytes);
            if (completion)
                completion->notify(this, kUsbNotifyWriteDone, cookie, block.release());
        }
    }

    HRESULT deliver(std::vector<uint8_t> bytes)
    {
        const ComPtr<IUsbBulkPortObserver> receiver = receiveObserver();
        if (!receiver)
            return E_FAIL;
        UsbPortData data{static_cast<uint32_t>(bytes.size()), bytes.data()};
        return receiver->notify(this, kUsbNotifyReceived, &data, nullptr);
    }

    ComPtr<IUsbBulkPortObserver> receiveObserver()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return receiver_;
    }
    bool hasWriteDoneObserver()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return static_cast<bool>(writeDone_);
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

    ~FakePort() override { freeInFlight(); }

private:
    // Blocks of writes that will never be completed.
    void freeInFlight()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        for (auto& [cookie, bytes] : inFlight_) {
            lx62::com::TaskMemory<uint8_t> unreported(bytes);
        }
        inFlight_.clear();
    }

    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<RecordedWrite> writes_;
    std::vector<std::pair<void*, uint8_t*>> inFlight_;
    ComPtr<IUsbBulkPortObserver> receiver_;
    ComPtr<IUsbBulkPortObserver> writeDone_;
};

class FakeDevice final : public FakeObject<IUsbBulkDevice>
{
public:
    // Null entries are ports that do not open.
    std::vector<ComPtr<FakePort>> ports;
    std::atomic<uint32_t> sampleRateHz{48000};
    std::atomic<bool> infoFails{false};

    uint32_t STDMETHODCALLTYPE getPortCount() override { return static_cast<uint32_t>(ports.size()); }
    HRESULT STDMETHODCALLTYPE getPort(uint32_t index, IUsbBulkPort** port) override
    {
        *port = nullptr;
        if (index >= ports.size() || !ports[index])
            return E_FAIL;
        *port = ComPtr<IUsbBulkPort>(ports[index]).detach();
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
        return static_cast<bool>(observer_);
    }
    HRESULT notifyChanged()
    {
        ComPtr<IUsbBulkDevObserver> observer;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            observer = observer_;
        }
        return observer ? observer->notify(kUsbNotifyDeviceChanged, nullptr) : E_FAIL;
    }

private:
    std::mutex mutex_;
    ComPtr<IUsbBulkDevObserver> observer_;
};

struct FakeEntry
{
    uint16_t vendorId;
    uint16_t productId;
    ComPtr<FakeDevice> device; // null: openDevice fails
};

class FakeRoot final : public FakeObject<IUsbBulk>
{
public:
    std::atomic<bool> enumerateFails{false};

    void add(uint16_t vendorId, uint16_t productId, ComPtr<FakeDevice> device)
    {
        std::lock_guard<std::mutex> guard(mutex_);
        entries_.push_back({vendorId, productId, std::move(device)});
    }
    void clear()
    {
        std::vector<FakeEntry> gone;
        std::lock_guard<std::mutex> guard(mutex_);
        gone.swap(entries_);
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
        lx62::com::TaskMemory<UsbDeviceRecord> items(
            static_cast<UsbDeviceRecord*>(CoTaskMemAlloc(sizeof(UsbDeviceRecord) * entries_.size())));
        for (size_t i = 0; i < entries_.size(); ++i) {
            UsbDeviceRecord& record = items.get()[i];
            std::memset(&record, 0, sizeof(UsbDeviceRecord));
            record.state = 1;
            record.vendorId = entries_[i].vendorId;
            record.productId = entries_[i].productId;
        }
        list->items = items.release(); // the caller frees it
        return S_OK;
    }
    HRESULT STDMETHODCALLTYPE openDevice(uint32_t index, IUsbBulkDevice** device) override
    {
        std::lock_guard<std::mutex> guard(mutex_);
        *device = nullptr;
        opened_.push_back(index);
        if (index >= entries_.size() || !entries_[index].device)
            return E_INVALIDARG;
        *device = ComPtr<IUsbBulkDevice>(entries_[index].device).detach();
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
        return static_cast<bool>(observer_);
    }
    std::vector<uint32_t> opened()
    {
        std::lock_guard<std::mutex> guard(mutex_);
        return opened_;
    }
    HRESULT notifyListChanged(uint32_t kind = kUsbNotifyDeviceListChanged)
    {
        ComPtr<IUsbBulkObserver> observer;
        {
            std::lock_guard<std::mutex> guard(mutex_);
            observer = observer_;
        }
        return observer ? observer->notify(kind, nullptr) : E_FAIL;
    }

private:
    std::mutex mutex_;
    std::vector<FakeEntry> entries_;
    std::vector<uint32_t> opened_;
    ComPtr<IUsbBulkObserver> observer_;
};

} // namespace lx62::server::test
