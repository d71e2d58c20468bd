// The component's root: lists the LX62 while its emulator is there, opens it, and reports arrival
// and removal to its IUsbBulkObserver clients.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"
#include "standins/usbbulk/ConnectionLease.h"
#include "standins/usbbulk/ModuleCounter.h"

#include <memory>
#include <mutex>
#include <optional>

namespace lx62::usbbulk {

// Any thread. Its mutex guards only the last enumeration.
class UsbBulk final : public lx62::com::ComObject<IUsbBulk>
{
public:
    // How long creation waits for the emulator to tell whether the device is there.
    static constexpr std::chrono::milliseconds kFirstContact{2000};

    // Null when the connection cannot be set up.
    static lx62::com::ComPtr<UsbBulk> create();
    explicit UsbBulk(std::shared_ptr<ConnectionLease> lease) : lease_(std::move(lease)) {}

    HRESULT STDMETHODCALLTYPE enumerate(UsbDeviceList* list) override;
    HRESULT STDMETHODCALLTYPE openDevice(uint32_t index, IUsbBulkDevice** device) override;
    HRESULT STDMETHODCALLTYPE advise(uint32_t on, IUsbBulkObserver* observer) override;

private:
    ~UsbBulk() override;

    std::shared_ptr<ConnectionLease> lease_;
    std::mutex mutex_;
    std::optional<DeviceConnection::Status> listed_; // the device of the last enumeration
    CountedObject counted_;
};

// The record a device is enumerated with.
UsbDeviceRecord makeDeviceRecord(const DeviceConnection::Status& status);

} // namespace lx62::usbbulk
