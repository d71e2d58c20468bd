#include "server/link/UsbBulkDevObserver.h"

#include "server/link/TraceHook.h"
#include "server/link/UsbDeviceLink.h"

namespace lx62::server {

UsbBulkDevObserver::UsbBulkDevObserver(DeviceStatusSink* status, UsbDeviceLink* link)
    : status_(status), link_(link)
{
    traceHook("UsbBulkDevObserver::UsbBulkDevObserver() Constructor called - useCount: 1\n");
}

UsbBulkDevObserver::~UsbBulkDevObserver() = default;

HRESULT UsbBulkDevObserver::notify(uint32_t kind, void*)
{
    if (kind != kUsbNotifyDeviceChanged)
        return E_FAIL;
    UsbDeviceLink* link = link_;
    uint32_t hertz = 0;
    if (link && link->sampleRate(hertz) && status_)
        status_->sampleRateChanged(hertz);
    return S_OK;
}

} // namespace lx62::server
