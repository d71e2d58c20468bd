// One opened LX62: its port, its information (the sample rate) and its state observers. A device
// object belongs to one arrival; after the device was unplugged it stays stale, and the client
// opens the device again when it comes back.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"
#include "standins/usbbulk/ConnectionLease.h"
#include "standins/usbbulk/ModuleCounter.h"

#include <memory>
#include <mutex>

namespace lx62::usbbulk {

// Any thread. Its mutex guards the port object.
class UsbBulkDevice final : public lx62::com::ComObject<IUsbBulkDevice>
{
public:
    UsbBulkDevice(std::shared_ptr<ConnectionLease> lease, uint64_t generation, const UsbDeviceRecord& record);

    uint32_t STDMETHODCALLTYPE getPortCount() override;
    HRESULT STDMETHODCALLTYPE getPort(uint32_t index, IUsbBulkPort** port) override;
    HRESULT STDMETHODCALLTYPE getRecord(UsbDeviceRecord* record) override;
    HRESULT STDMETHODCALLTYPE getInfo(UsbDeviceInfo* info) override;
    HRESULT STDMETHODCALLTYPE advise(uint32_t on, IUsbBulkDevObserver* observer) override;

private:
    ~UsbBulkDevice() override;

    std::shared_ptr<ConnectionLease> lease_;
    const uint64_t generation_;
    const UsbDeviceRecord record_;
    std::mutex mutex_;
    lx62::com::ComPtr<IUsbBulkPort> port_;
    CountedObject counted_;
};

} // namespace lx62::usbbulk
