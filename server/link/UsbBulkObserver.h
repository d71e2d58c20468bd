// The component's root observer: when the device list changes, reports the loss of the open
// device (if it went) and whether a matching device is attached.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"
#include "server/link/DeviceStatusSink.h"

#include <atomic>

namespace lx62::server {

class UsbDeviceLink;

// notify() on the component's notification thread; detach() by the link before it goes.
class UsbBulkObserver final : public lx62::com::ComObject<IUsbBulkObserver>
{
public:
    UsbBulkObserver(DeviceStatusSink* status, UsbDeviceLink* link);
    void detach() { link_ = nullptr; }

    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, void* data) override;

private:
    ~UsbBulkObserver() override;

    DeviceStatusSink* status_;
    std::atomic<UsbDeviceLink*> link_;
};

} // namespace lx62::server
