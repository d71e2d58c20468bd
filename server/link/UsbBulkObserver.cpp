#include "server/link/UsbBulkObserver.h"

#include "server/link/TraceHook.h"
#include "server/link/UsbDeviceLink.h"

namespace lx62::server {

UsbBulkObserver::UsbBulkObserver(DeviceStatusSink* status, UsbDeviceLink* link) : status_(status), link_(link)
{
    traceHook("UsbBulkObserver::UsbBulkObserver() Constructor called - useCount: 1\n");
}

UsbBulkObserver::~UsbBulkObserver() = default;

HRESULT UsbBulkObserver::notify(uint32_t kind, void*)
{
    if (kind != kUsbNotifyDeviceListChanged)
        return E_FAIL;
    UsbDeviceLink* link = link_;
    if (link && status_) {
        const bool present = link->isPresent();
        // First the session ends, so that a client told of the removal finds it ended.
        if (link->heldDeviceGone())
            status_->openDeviceLost();
        status_->devicePresenceChanged(present);
    }
    return S_OK;
}

} // namespace lx62::server
