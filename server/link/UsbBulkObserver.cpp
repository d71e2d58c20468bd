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
    if (link && status_)
        status_->devicePresenceChanged(link->isPresent());
    return S_OK;
}

} // namespace lx62::server
