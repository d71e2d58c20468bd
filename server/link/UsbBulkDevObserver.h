// The device's observer: reports the device's sample rate when its state changes.
#pragma once

#include "interfaces/IUsbBulk.h"
#include "platform/com/ComObject.h"
#include "server/link/DeviceStatusSink.h"

#include <atomic>

namespace lx62::server {

class UsbDeviceLink;

// notify() on the component's notification thread; detach() by the link before it goes.
class UsbBulkDevObserver final : public lx62::com::ComObject<IUsbBulkDevObserver>
{
public:
    UsbBulkDevObserver(DeviceStatusSink* status, UsbDeviceLink* link);
    void detach() { link_ = nullptr; }

    HRESULT STDMETHODCALLTYPE notify(uint32_t kind, void* data) override;

private:
    ~UsbBulkDevObserver() override;

    DeviceStatusSink* status_;
    std::atomic<UsbDeviceLink*> link_;
};

} // namespace lx62::server
